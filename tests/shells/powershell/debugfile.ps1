# The debug file named by BASH_COMP_DEBUG_FILE: written when it is a regular
# file (links followed) or a new file in an existing folder; anything else is
# skipped without an error and without blocking. A FIFO without a reader
# would block the open forever, so this file runs under a time limit.
param(
    [Parameter(Mandatory)][string]$Vo,
    [Parameter(Mandatory)][string]$FakeDir
)

. (Join-Path $PSScriptRoot 'common.ps1')
Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'

$work = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-pwsh-debugfile-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $work | Out-Null
Set-Location -LiteralPath $work
Use-BuiltProgram $Vo
vo completion powershell | Out-String | Invoke-Expression
Import-Module PSReadLine
Set-TabMode 'MenuComplete'
Use-FakeProgram $FakeDir
$env:FAKE_VO_REPLY = "alpha`nbeta`n:4`n"

$fifo = Join-Path $work 'fifo'
mkfifo $fifo
New-Item -ItemType SymbolicLink -Path (Join-Path $work 'to-fifo') -Target $fifo | Out-Null
New-Item -ItemType File -Path (Join-Path $work 'target.log') | Out-Null
New-Item -ItemType SymbolicLink -Path (Join-Path $work 'to-file') -Target (Join-Path $work 'target.log') | Out-Null
New-Item -ItemType Directory -Path (Join-Path $work 'folder') | Out-Null

$cases = @(
    # Written is the file that must have received the log, if any.
    @{ Name = 'a regular file'; File = (Join-Path $work 'target.log'); Written = (Join-Path $work 'target.log') }
    @{ Name = 'a new file in an existing folder'; File = (Join-Path $work 'new.log'); Written = (Join-Path $work 'new.log') }
    @{ Name = 'a link to a regular file'; File = (Join-Path $work 'to-file'); Written = (Join-Path $work 'target.log') }
    @{ Name = 'a FIFO without a reader'; File = $fifo; Written = $null }
    @{ Name = 'a link to a FIFO'; File = (Join-Path $work 'to-fifo'); Written = $null }
    @{ Name = 'a folder'; File = (Join-Path $work 'folder'); Written = $null }
    @{ Name = 'a missing folder'; File = (Join-Path $work 'missing/x.log'); Written = $null }
    @{ Name = 'a device that refuses writes'; File = '/dev/full'; Written = $null }
)
foreach ($case in $cases) {
    Test-Case $case.Name {
        Remove-Item -LiteralPath (Join-Path $work 'new.log') -ErrorAction Ignore
        Clear-Content -LiteralPath (Join-Path $work 'target.log')
        $env:BASH_COMP_DEBUG_FILE = $case.File
        $errorsBefore = $Error.Count
        Assert-Lines "$($case.Name): completions" @('[alpha ][alpha]ParameterValue[ ]', '[beta ][beta]ParameterValue[ ]') (Get-Completions 'vo x ')
        Assert-True "$($case.Name): no error recorded" ($Error.Count -eq $errorsBefore) "$($Error | Select-Object -First ($Error.Count - $errorsBefore))"
        if ($case.Written) {
            $log = @(Get-Content -LiteralPath $case.Written)
            Assert-True "$($case.Name): the log is written" ($log -contains 'Calling vo __complete x ""') ($log -join "`n")
        } else {
            Assert-True "$($case.Name): nothing created beside it" (-not (Test-Path -LiteralPath (Join-Path $work 'missing'))) 'a folder was created'
        }
    }
}
Remove-Item Env:BASH_COMP_DEBUG_FILE

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion with every kind of debug file'
