# Helpers shared by the PowerShell completion tests: putting vo or the
# fixture on PATH, asking for completions the way the line editor does, and
# reporting failures. Dot-source it; every test file runs in one pwsh process,
# loads the script at its top level as a user does, and ends with
# Complete-Tests.

$script:Failures = 0
$script:PathSeparator = [System.IO.Path]::PathSeparator
$script:BasePath = $env:PATH

# The built program first on PATH, so that `vo` is what a user would run.
function Use-BuiltProgram([string]$VoBinary) {
    $env:PATH = (Split-Path -Parent $VoBinary) + $script:PathSeparator + $script:BasePath
}

# The canned-answer fixture first on PATH instead.
function Use-FakeProgram([string]$FakeDir) {
    $env:PATH = $FakeDir + $script:PathSeparator + $script:BasePath
}

function Set-TabMode([string]$Mode) {
    if ($Mode) {
        Set-PSReadLineKeyHandler -Key Tab -Function $Mode
    } else {
        Remove-PSReadLineKeyHandler -Key Tab
    }
}

# Asks for completions of $Line with the cursor at $Column (the end of the
# line by default), as Tab does. Each match is one text:
# [completion text][list item text]ResultType[tooltip]
function Get-Completions([string]$Line, [int]$Column = -1) {
    if ($Column -lt 0) { $Column = $Line.Length }
    $result = TabExpansion2 -inputScript $Line -cursorColumn $Column
    , @($result.CompletionMatches | ForEach-Object { Format-Match $_ })
}

# Calls the registered completer block itself, as PowerShell would for $Line
# with the cursor at its end, and returns what the block returned.
function Invoke-Completer([string]$Line, [string]$Word) {
    $tokens = $null
    $errors = $null
    $ast = [System.Management.Automation.Language.Parser]::ParseInput($Line, [ref]$tokens, [ref]$errors)
    $command = $ast.Find({ $args[0] -is [System.Management.Automation.Language.CommandAst] }, $true)
    , @(& ${__voCompleterBlock} $Word $command $Line.Length)
}

# The calls that the fixture logged since the last Clear-ArgLog, each as the
# list of its "arg[N]=value" lines.
function Read-ArgLog {
    $calls = @()
    $current = @()
    if (Test-Path -LiteralPath $env:FAKE_VO_LOG) {
        # Lines end at LF alone: a CR belongs to the argument it is in.
        foreach ($line in (Get-Content -LiteralPath $env:FAKE_VO_LOG -Raw).TrimEnd("`n").Split("`n")) {
            if ($line -ceq '--end--') {
                $calls += , $current
                $current = @()
            } else {
                $current += $line
            }
        }
    }
    , $calls
}

function Clear-ArgLog {
    Remove-Item -LiteralPath $env:FAKE_VO_LOG -ErrorAction Ignore
}

# Exactly one call of the program, with exactly these arguments.
function Assert-OneCall([string]$Case, [string[]]$Arguments) {
    $calls = Read-ArgLog
    $expected = @()
    for ($i = 0; $i -lt $Arguments.Count; $i++) {
        $expected += "arg[$i]=$($Arguments[$i])"
    }
    if ($calls.Count -ne 1) {
        Write-Failure $Case "expected one call of the program, got $($calls.Count)"
        return
    }
    Assert-Lines "$Case (program arguments)" $expected $calls[0]
}

function Format-Match($Match) {
    "[{0}][{1}]{2}[{3}]" -f $Match.CompletionText, $Match.ListItemText, $Match.ResultType, $Match.ToolTip
}

function Write-Failure([string]$Case, [string]$Message) {
    $script:Failures++
    Write-Host "FAIL: $Case"
    foreach ($line in ($Message -split "`n")) {
        Write-Host "    $line"
    }
}

# Compares two lists of texts element by element.
function Assert-Lines([string]$Case, [object[]]$Expected, [object[]]$Actual) {
    $expectedText = ($Expected | ForEach-Object { "<$_>" }) -join "`n"
    $actualText = ($Actual | ForEach-Object { "<$_>" }) -join "`n"
    if (@($Expected).Count -ne @($Actual).Count -or $expectedText -cne $actualText) {
        # A fall-back to paths can list a whole folder: show its start.
        $shown = @($Actual | Select-Object -First 20 | ForEach-Object { "<$_>" })
        if (@($Actual).Count -gt 20) { $shown += "... $(@($Actual).Count) in all" }
        Write-Failure $Case ("expected:`n" + $expectedText + "`nactual:`n" + ($shown -join "`n"))
    }
}

function Assert-True([string]$Case, [bool]$Condition, [string]$Detail = "") {
    if (-not $Condition) {
        Write-Failure $Case $Detail
    }
}

# Runs one case, turning an unexpected error into a failure of that case.
# The body sees the caller's variables; this function declares none that
# could hide them.
function Test-Case {
    try {
        & $args[1]
    } catch {
        Write-Failure $args[0] ("unexpected error: " + $_.Exception.Message + "`n" + $_.ScriptStackTrace)
    }
}

function Complete-Tests([string]$Name) {
    if ($script:Failures -gt 0) {
        Write-Host "$Name`: $($script:Failures) failure(s)"
        exit 1
    }
    Write-Host "$Name`: all passed"
    exit 0
}
