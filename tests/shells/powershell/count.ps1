# The TAB presses whose processes count.sh counts, between two marker runs
# of /bin/true. The script is loaded before the first marker.
param(
    [Parameter(Mandatory)][string]$Vo
)

. (Join-Path $PSScriptRoot 'common.ps1')
Use-BuiltProgram $Vo
vo completion powershell | Out-String | Invoke-Expression
Import-Module PSReadLine
$global:TypedValue = 'completion'

/bin/true tab-count-begin
# Words handed over directly, words the shell resolves, and the debug log on.
$lines = 'vo completion ', 'vo $TypedValue b', 'vo completion --h'
foreach ($line in $lines) {
    $null = TabExpansion2 -inputScript $line -cursorColumn $line.Length
}
$env:BASH_COMP_DEBUG_FILE = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-pwsh-count-" + [guid]::NewGuid())
$null = TabExpansion2 -inputScript 'vo ' -cursorColumn 3
/bin/true tab-count-end
Remove-Item -LiteralPath $env:BASH_COMP_DEBUG_FILE -ErrorAction Ignore
