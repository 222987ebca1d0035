# The PowerShell side of bench/tab-powershell.sh: one loaded pwsh with
# PSReadLine and Tab bound to Complete asks TabExpansion2 for five lines, in
# interleaved rounds, each through vo's script and through the floor: a
# minimal completer that runs the do-nothing program once and hands the same
# candidate lines to PowerShell as results.
#
# Prints one line per press, "CASE WHICH MICROSECONDS"; in -Count mode it
# presses each line once between marker runs of /bin/true instead, for strace.
param(
    [Parameter(Mandatory)][string]$VoBin,
    [Parameter(Mandatory)][string]$AnswerBin,
    [Parameter(Mandatory)][string]$Noop,
    [Parameter(Mandatory)][string]$AnswerFile,
    [Parameter(Mandatory)][string]$PlainAnswerFile,
    [Parameter(Mandatory)][int]$Presses,
    [switch]$Count,
    # The first press of a session instead: one press of this case, by
    # -Side, after a press of another completer has loaded the machinery
    # that every completer shares.
    [string]$First,
    [ValidateSet('ours', 'floor')][string]$Side = 'ours'
)
$ErrorActionPreference = 'Stop'

$basePath = $env:PATH
$env:PATH = $VoBin + [System.IO.Path]::PathSeparator + $basePath
# TAB_POWERSHELL_SCRIPT names another script to measure, such as an older one.
if ($env:TAB_POWERSHELL_SCRIPT) {
    Get-Content -Raw -LiteralPath $env:TAB_POWERSHELL_SCRIPT | Invoke-Expression
} else {
    vo completion powershell | Out-String | Invoke-Expression
}
Import-Module PSReadLine
Set-PSReadLineKeyHandler -Key Tab -Function Complete

# The floor's answers: the lines that vo (or the answer program) prints for
# the same request, without the directive line.
$completionLines = @(vo __complete completion '' 2>$null | Select-Object -SkipLast 1)
$answerLines = @(Get-Content -LiteralPath $AnswerFile | Select-Object -SkipLast 1)
$plainAnswerLines = @(Get-Content -LiteralPath $PlainAnswerFile | Select-Object -SkipLast 1)

# The floor's results, made here before any press: what the script's
# results must be under Complete, so that the floor's presses do no more than
# a completer must. Several candidates show as a column: each value padded to
# the widest, then its description in parentheses; a lone one goes in with
# its blank. A missing description is one blank, as a result needs a text.
function Get-FloorEntries([string[]]$Lines) {
    $split = [System.Collections.Generic.List[object]]::new()
    $longest = 0
    foreach ($line in $Lines) {
        $split.Add($line.Split("`t", 2))
        $longest = [Math]::Max($longest, $split[-1][0].Length)
    }
    $entries = [System.Collections.Generic.List[object]]::new()
    foreach ($pair in $split) {
        $value = $pair[0]
        $description = if ($pair.Count -gt 1 -and $pair[1]) { $pair[1] } else { ' ' }
        if ($Lines.Count -eq 1) {
            $entries.Add(@("$value ", $value, $description))
        } else {
            $shown = $value.PadRight($longest)
            if ($description -ne ' ') { $shown += "  ($description)" }
            $entries.Add(@($value, $shown, $description))
        }
    }
    , $entries.ToArray()
}

# The floor: runs the do-nothing program once and makes one result per entry.
$global:FloorEntries = @()
$global:FloorNoop = $Noop
Register-ArgumentCompleter -CommandName 'floor' -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)
    & $global:FloorNoop
    foreach ($entry in $global:FloorEntries) {
        [System.Management.Automation.CompletionResult]::new($entry[0], $entry[1], 'ParameterValue', $entry[2])
    }
}

# Path completion for an empty answer: an empty folder keeps it small.
$empty = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-bench-pwsh-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $empty | Out-Null
Set-Location -LiteralPath $empty

$cases = @(
    @{ Name = 'vo-completion'; Line = 'vo completion '; Floor = 'floor completion '; Lines = $completionLines; Path = $VoBin; Answer = '' }
    @{ Name = 'vo'; Line = 'vo '; Floor = 'floor '; Lines = @(); Path = $VoBin; Answer = '' }
    @{ Name = 'one-candidate'; Line = 'vo completion p'; Floor = 'floor completion p'; Lines = @($completionLines -like 'p*'); Path = $VoBin; Answer = '' }
    @{ Name = 'answer-10000'; Line = 'vo x '; Floor = 'floor x '; Lines = $answerLines; Path = $AnswerBin; Answer = $AnswerFile }
    @{ Name = 'answer-10000-plain'; Line = 'vo x '; Floor = 'floor x '; Lines = $plainAnswerLines; Path = $AnswerBin; Answer = $PlainAnswerFile }
)

function Invoke-Press($Case, [string]$Line) {
    $env:PATH = $Case.Path + [System.IO.Path]::PathSeparator + $basePath
    $env:VO_BENCH_ANSWER = $Case.Answer
    $global:FloorEntries = $Case.Entries
    $start = [System.Diagnostics.Stopwatch]::GetTimestamp()
    $result = TabExpansion2 -inputScript $Line -cursorColumn $Line.Length
    $end = [System.Diagnostics.Stopwatch]::GetTimestamp()
    , @($result, [long](($end - $start) * 1000000 / [System.Diagnostics.Stopwatch]::Frequency))
}

foreach ($case in $cases) {
    $case.Entries = Get-FloorEntries $case.Lines
}

if ($First) {
    Register-ArgumentCompleter -CommandName 'warm' -ScriptBlock {
        [System.Management.Automation.CompletionResult]::new('w', 'w', 'ParameterValue', 'w')
    }
    $null = TabExpansion2 -inputScript 'warm ' -cursorColumn 5
    $case = $cases | Where-Object { $_.Name -eq $First }
    "$First-first $Side $((Invoke-Press $case $(if ($Side -eq 'ours') { $case.Line } else { $case.Floor }))[1])"
    Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
    Remove-Item -LiteralPath $empty -Recurse -Force
    exit
}

# Both sides must give the same results, or the comparison means nothing.
# This also makes every press timed below a warm one: each completer has run.
function Get-ResultText($Result) {
    foreach ($match in $Result.CompletionMatches) { $match.CompletionText, $match.ListItemText, $match.ToolTip -join "`t" }
}
foreach ($case in $cases) {
    $ours = @(Get-ResultText (Invoke-Press $case $case.Line)[0])
    $floor = @(Get-ResultText (Invoke-Press $case $case.Floor)[0])
    $differ = Compare-Object $ours $floor -SyncWindow 0 -CaseSensitive | Select-Object -First 1
    if ($ours.Count -ne $floor.Count -or $differ) {
        throw "tab-powershell: case $($case.Name): the script gave $($ours.Count) results, the floor $($floor.Count); first difference: $($differ.InputObject)"
    }
}

if ($Count) {
    foreach ($case in $cases) {
        foreach ($which in 'ours', 'floor') {
            /bin/true "count-begin $($case.Name) $which"
            $null = Invoke-Press $case $(if ($which -eq 'ours') { $case.Line } else { $case.Floor })
            /bin/true "count-end"
        }
    }
} else {
    # The big answer takes far longer per press: fewer rounds of it.
    $bigRounds = [Math]::Max(3, [int][Math]::Ceiling($Presses / 10))
    for ($round = 0; $round -lt $Presses; $round++) {
        foreach ($case in $cases) {
            if ($case.Name -like 'answer-*' -and $round -ge $bigRounds) { continue }
            # Alternate which side goes first, so that neither always runs
            # on a warmer machine.
            $order = if ($round % 2) { 'floor', 'ours' } else { 'ours', 'floor' }
            foreach ($which in $order) {
                $line = if ($which -eq 'ours') { $case.Line } else { $case.Floor }
                # An untimed press first: the collector's work that a press
                # leaves behind falls on a press of the same side, not on
                # the other side's timed one.
                $null = Invoke-Press $case $line
                "$($case.Name) $which $((Invoke-Press $case $line)[1])"
            }
        }
    }
}

# Running the request as the script does for a program found on its own,
# started directly with its output read whole, against the shell's call
# that the script makes otherwise, its output sent to a file of its own and
# read back: for the small answer of `vo completion ⇥` and for the
# 10,000-candidate answer.
function Invoke-Direct([string]$Program) {
    $start = [System.Diagnostics.ProcessStartInfo]::new($Program)
    foreach ($word in '__complete', 'x', '') { $start.ArgumentList.Add($word) }
    $start.UseShellExecute = $false
    $start.RedirectStandardOutput = $true
    $start.RedirectStandardError = $true
    $start.StandardOutputEncoding = [System.Text.UTF8Encoding]::new($false)
    $process = [System.Diagnostics.Process]::Start($start)
    $null = $process.StandardError.ReadToEndAsync()
    $null = $process.StandardOutput.ReadToEnd()
    $process.WaitForExit()
    $process.Dispose()
}
function Invoke-Shell([string]$Program) {
    $file = (New-TemporaryFile).FullName
    & $Program __complete x '' 2>$null > $file
    $null = Get-Content -LiteralPath $file -Raw -Encoding utf8
    Remove-Item -LiteralPath $file -Force
}
if (-not $Count) {
    foreach ($run in @(@{ Name = 'start-small'; Program = (Join-Path $VoBin 'vo'); Answer = '' }
            @{ Name = 'start-10000'; Program = (Join-Path $AnswerBin 'vo'); Answer = $AnswerFile })) {
        $env:VO_BENCH_ANSWER = $run.Answer
        for ($round = 0; $round -lt $Presses; $round++) {
            $frequency = [System.Diagnostics.Stopwatch]::Frequency
            $start = [System.Diagnostics.Stopwatch]::GetTimestamp()
            Invoke-Shell $run.Program
            $middle = [System.Diagnostics.Stopwatch]::GetTimestamp()
            Invoke-Direct $run.Program
            $end = [System.Diagnostics.Stopwatch]::GetTimestamp()
            "$($run.Name) ours $([long](($middle - $start) * 1000000 / $frequency))"
            "$($run.Name) floor $([long](($end - $middle) * 1000000 / $frequency))"
        }
    }
}

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $empty -Recurse -Force
