# Where a PowerShell TAB's time goes: a copy of vo's script with a
# timestamp at each of its step headings ("# --- ..."), pressed through
# TabExpansion2 after `vo x ` with Tab bound to Complete, the answer coming
# from ANSWER (bench/answer.c) printing ANSWER_FILE. Prints the median
# milliseconds of each step over the warm presses, then of the first press
# of this session (after a press of another completer has loaded what every
# completer shares). "before the completer" is TabExpansion2's own work up
# to the first step; "after the completer" is the rest, the results' trip
# back included. The completer runs inside a wrapper that marks its end.
#
# Usage: pwsh -NoProfile -File bench/steps-powershell.ps1 -Vo VO -Answer ANSWER -AnswerFile FILE [-Rounds N]
#   FILE  an answer from bench/make-answer.sh, such as 10,000 described candidates
param(
    [Parameter(Mandatory)][string]$Vo,
    [Parameter(Mandatory)][string]$Answer,
    [Parameter(Mandatory)][string]$AnswerFile,
    [int]$Rounds = 30
)
$ErrorActionPreference = 'Stop'

# The script runs the program by the name typed: `vo` must be ANSWER.
$bin = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-steps-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $bin | Out-Null
New-Item -ItemType SymbolicLink -Path (Join-Path $bin 'vo') -Target (Resolve-Path $Answer).Path | Out-Null
$env:PATH = $bin + [System.IO.Path]::PathSeparator + $env:PATH
$env:VO_BENCH_ANSWER = (Resolve-Path $AnswerFile).Path

$global:Marks = [System.Collections.Generic.List[object]]::new()
# The completer is registered inside a wrapper that marks its end.
$marked = foreach ($line in (& $Vo completion powershell)) {
    if ($line -match '^\s+# --- (.*?) -*$') {
        "[void]`$global:Marks.Add(@('$($Matches[1])', [System.Diagnostics.Stopwatch]::GetTimestamp()))"
    }
    if ($line -like 'Register-ArgumentCompleter *') {
        'Register-ArgumentCompleter -CommandName vo -ScriptBlock {'
        '    & ${__voCompleterBlock} @args'
        '    [void]$global:Marks.Add(@(''after the completer'', [System.Diagnostics.Stopwatch]::GetTimestamp()))'
        '}'
        continue
    }
    $line
}
$marked -join "`n" | Invoke-Expression
Import-Module PSReadLine
Set-PSReadLineKeyHandler -Key Tab -Function Complete
Set-Location -LiteralPath $bin

function Measure-Press {
    $global:Marks.Clear()
    $global:Marks.Add(@('before the completer', [System.Diagnostics.Stopwatch]::GetTimestamp()))
    $null = TabExpansion2 -inputScript 'vo x ' -cursorColumn 5
    $global:Marks.Add(@('end', [System.Diagnostics.Stopwatch]::GetTimestamp()))
    # The time from each mark to the next, named by the first; the last
    # step's mark is followed by the end of TabExpansion2.
    $steps = [ordered]@{}
    for ($i = 0; $i -lt $global:Marks.Count - 1; $i++) {
        $name = $global:Marks[$i][0]
        $ms = ($global:Marks[$i + 1][1] - $global:Marks[$i][1]) * 1000.0 / [System.Diagnostics.Stopwatch]::Frequency
        $steps[$name] = $ms + $(if ($steps.Contains($name)) { $steps[$name] } else { 0 })
    }
    $steps
}

function Write-Steps([string]$Title, [object[]]$Presses) {
    "$Title"
    $total = 0
    foreach ($name in $Presses[0].Keys) {
        $values = @($Presses | ForEach-Object { $_[$name] } | Sort-Object)
        $median = $values[[int][Math]::Floor($values.Count / 2)]
        $total += $median
        "  {0,8:N2} ms  {1}" -f $median, $name
    }
    "  {0,8:N2} ms  in all (sum of the medians)" -f $total
}

Register-ArgumentCompleter -CommandName 'warm' -ScriptBlock {
    [System.Management.Automation.CompletionResult]::new('w', 'w', 'ParameterValue', 'w')
}
$null = TabExpansion2 -inputScript 'warm ' -cursorColumn 5
$first = Measure-Press
$collections = @(0, 1, 2 | ForEach-Object { [GC]::CollectionCount($_) })
$warm = @(for ($round = 0; $round -lt $Rounds; $round++) { Measure-Press })
$collections = @(0, 1, 2 | ForEach-Object { [GC]::CollectionCount($_) - $collections[$_] })
Write-Steps "warm presses ($Rounds; collections of generations 0, 1, 2: $($collections -join ', '))" $warm
Write-Steps 'the first press of the session' @($first)

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $bin -Recurse -Force
