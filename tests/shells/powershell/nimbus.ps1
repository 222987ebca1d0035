# Completion of the example program's tree, with the built nimbus answering
# and the script loaded as a user loads it: subcommands and aliases, own and
# inherited flags, flag values in every form, "--", the completer that reads
# the instance list, active help and each directive bit as PowerShell
# applies it; then the script made by --no-descriptions.
param(
    [Parameter(Mandatory)][string]$Nimbus,
    [Parameter(Mandatory)][string]$Instances
)

. (Join-Path $PSScriptRoot 'common.ps1')
$Instances = (Resolve-Path -LiteralPath $Instances).Path

# A folder for the cases that fall back to paths: three files, two folders.
$work = Join-Path ([System.IO.Path]::GetTempPath()) ("nimbus-pwsh-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $work | Out-Null
foreach ($name in 'a.json', 'b.yaml', 'c.txt') {
    New-Item -ItemType File -Path (Join-Path $work $name) | Out-Null
}
foreach ($name in 'logs.d', 'sub') {
    New-Item -ItemType Directory -Path (Join-Path $work $name) | Out-Null
}
$allPaths = @('a.json', 'b.yaml', 'c.txt', 'logs.d', 'sub')
Set-Location -LiteralPath $work
Import-Module PSReadLine
Use-BuiltProgram $Nimbus
$env:NIMBUS_DATA = $Instances
Remove-Item Env:NIMBUS_ACTIVE_HELP, Env:NIMBUS_COMPLETION_DESCRIPTIONS -ErrorAction Ignore

nimbus completion powershell | Out-String | Invoke-Expression

# A match as Tab in MenuComplete mode gives it: the value and a blank (none
# under NoSpace), listed as the value, the description as tooltip.
function Menu([string]$Value, [string]$Description = ' ', [string]$After = ' ') {
    "[$Value$After][$Value]ParameterValue[$Description]"
}

# What a line offers: its matches, or "paths: NAME..." when PowerShell fell
# back to the paths of the folder, or nothing. An answer of one empty text,
# which keeps PowerShell from offering paths, counts as nothing.
function Get-Offers([string]$Line) {
    $found = try { Get-Completions $Line } catch {
        if ($_.Exception.Message -like '*completionText*') { , @() } else { throw }
    }
    $paths = @($found | Where-Object { $_ -match '\]Provider(Item|Container)\[' })
    if ($paths.Count -gt 0 -and $paths.Count -eq $found.Count) {
        $names = $paths | ForEach-Object { ($_ -split '\]\[', 3)[1] -replace '\].*$', '' }
        return , @('paths: ' + (($names | Sort-Object) -join ' '))
    }
    , @($found)
}

# -KnownFault REASON: a fault of the script that is not mended yet. The case
# runs and says what it got, but does not fail the test.
function Assert-Offers([string]$Line, [object[]]$Expected, [switch]$Sorted, [string]$KnownFault) {
    $name = "MenuComplete: '$Line'"
    Test-Case $name {
        $got = Get-Offers $Line
        if ($Sorted) {
            $got = [string[]]$got
            [Array]::Sort($got, [StringComparer]::Ordinal)
            $Expected = [string[]]$Expected
            [Array]::Sort($Expected, [StringComparer]::Ordinal)
        }
        if (-not $KnownFault) {
            Assert-Lines $name $Expected $got
        } elseif ((@($Expected) -join "`n") -ceq (@($got) -join "`n") -and @($Expected).Count -eq @($got).Count) {
            Write-Host "NOTE: $name passes now: drop its known-fault mark"
        } else {
            Write-Host "SKIP: $name got <$(@($got) -join '> <')>, a known fault: $KnownFault"
        }
    }
}

Set-TabMode 'MenuComplete'
$nothing = @()
$paths = @("paths: $($allPaths -join ' ')")

# --- commands: names, aliases, the hidden one ------------------------------
Assert-Offers 'nimbus ' @(
    (Menu 'completion' 'Generate the autocompletion script for the specified shell')
    (Menu 'config' 'Read and write settings')
    (Menu 'instance' 'Manage instances')
    (Menu 'storage' 'Manage storage')
    (Menu 'version' 'Print the version'))
Assert-Offers 'nimbus in' @(Menu 'instance' 'Manage instances')
# debug is hidden: nothing, and no paths either.
Assert-Offers 'nimbus de' $nothing
Assert-Offers 'nimbus vm ' @(
    (Menu 'list' 'List instances'), (Menu 'start' 'Start instances'), (Menu 'stop' 'Stop instances'))
Assert-Offers 'nimbus inst l' @(Menu 'list' 'List instances')
Assert-Offers 'nimbus st ' @((Menu 'download' 'Download into a folder'), (Menu 'upload' 'Upload files'))

# --- flag names, inherited and own ------------------------------------------
$listFlags = @(
    (Menu '--region' 'the region to work in'), (Menu '-r' 'the region to work in')
    (Menu '--all' 'include stopped instances'), (Menu '-a' 'include stopped instances')
    (Menu '--help' 'help for list'), (Menu '-h' 'help for list')
    (Menu '--limit' 'the most instances to list'), (Menu '-l' 'the most instances to list')
    (Menu '--tag' 'only instances with these tags'), (Menu '-t' 'only instances with these tags'))
Assert-Offers 'nimbus instance list -' $listFlags -Sorted
Assert-Offers 'nimbus vm ls --r' @(Menu '--region' 'the region to work in')
Assert-Offers 'nimbus instance list -a --region us-west-2 -' @($listFlags | Select-Object -Skip 4) -Sorted

# --- flag values in every form ---------------------------------------------
$regions = 'eu-west-1', 'us-east-1', 'us-west-2'
foreach ($line in 'nimbus instance list --region ', 'nimbus instance list -r ', 'nimbus --region ') {
    Assert-Offers $line @($regions | ForEach-Object { Menu $_ 'region' })
}
# The "=" forms replace the whole word: the flag stays in front.
Assert-Offers 'nimbus instance list --region=' @($regions | ForEach-Object { Menu "--region=$_" 'region' })
Assert-Offers 'nimbus instance list --region=us' @((Menu '--region=us-east-1' 'region'), (Menu '--region=us-west-2' 'region'))
Assert-Offers 'nimbus instance list -r=' @($regions | ForEach-Object { Menu "-r=$_" 'region' })
Assert-Offers 'nimbus instance list -r=e' @(Menu '-r=eu-west-1' 'region')
# --limit has no completer: PowerShell offers paths.
Assert-Offers 'nimbus instance list --limit ' $paths
Assert-Offers 'nimbus instance list --tag ' @((Menu 'dev'), (Menu 'prod'), (Menu 'web'))
Assert-Offers 'nimbus instance list --tag dev -t p' @(Menu 'prod')

# --- after "--" a word with "-" is positional --------------------------------
Assert-Offers 'nimbus instance start -- -' $nothing

# --- the instance list named by NIMBUS_DATA -------------------------------
Assert-Offers 'nimbus instance start ' @(
    (Menu 'db-1' 'database'), (Menu 'web-1' 'web server, running'), (Menu 'web-2' 'web server, stopped'))
Assert-Offers 'nimbus instance start -r eu-west-1 ' @(Menu 'eu-web-1' 'web server in Europe')
Assert-Offers 'nimbus --region eu-west-1 vm stop ' @(Menu 'eu-web-1' 'web server in Europe')
Assert-Offers 'nimbus vm start web-1 db-1 ' @(Menu 'web-2' 'web server, stopped')

# --- active help: PowerShell shows none, and offers no paths -----------------
foreach ($data in '', (Join-Path $work 'no-such-file')) {
    $env:NIMBUS_DATA = $data
    Assert-Offers 'nimbus instance start ' $nothing
}
$env:NIMBUS_DATA = $Instances

# --- directives ---------------------------------------------------------------
# NoSpace: no blank after the value.
Assert-Offers 'nimbus storage upload --bucket ' @('backups/', 'logs/', 'media/' | ForEach-Object { Menu $_ ' ' '' })
Assert-Offers 'nimbus st upload -b l' @(Menu 'logs/' ' ' '')
# KeepOrder: the completer's order.
Assert-Offers 'nimbus config get ' @((Menu 'region'), (Menu 'profile'), (Menu 'output'))
Assert-Offers 'nimbus config set ' @((Menu 'output'), (Menu 'profile'), (Menu 'region'))
Assert-Offers 'nimbus config set region ' $nothing
# PowerShell applies neither file filter: all paths are offered.
Assert-Offers 'nimbus storage upload ' $paths
Assert-Offers 'nimbus storage download ' $paths

# --- Complete mode: a column of values and descriptions ----------------------
Test-Case "Complete: 'nimbus vm '" {
    Set-TabMode 'Complete'
    Assert-Lines "Complete: 'nimbus vm '" @(
        '[list][list   (List instances)]ParameterValue[List instances]'
        '[start][start  (Start instances)]ParameterValue[Start instances]'
        '[stop][stop   (Stop instances)]ParameterValue[Stop instances]') (Get-Completions 'nimbus vm ')
    Set-TabMode 'MenuComplete'
}

# --- the script without descriptions ----------------------------------------
nimbus completion powershell --no-descriptions | Out-String | Invoke-Expression
Assert-Offers 'nimbus ' @('completion', 'config', 'instance', 'storage', 'version' | ForEach-Object { Menu $_ })
Assert-Offers 'nimbus instance list --region=' @($regions | ForEach-Object { Menu "--region=$_" })

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion of nimbus'
