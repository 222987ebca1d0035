# A session in constrained language mode before the script is loaded: the
# script still loads, and the completer returns plain strings, which
# PowerShell turns into results of type Text that carry the string alone.
param(
    [Parameter(Mandatory)][string]$Vo,
    [Parameter(Mandatory)][string]$FakeDir
)

. (Join-Path $PSScriptRoot 'common.ps1')

# Static methods are refused once the session is constrained: paths first.
$tempRoot = [System.IO.Path]::GetTempPath()
$work = Join-Path $tempRoot ("vo-pwsh-constrained-" + [guid]::NewGuid())
New-Item -ItemType Directory -Path $work | Out-Null
Set-Location -LiteralPath $work
Import-Module PSReadLine
Use-BuiltProgram $Vo
$ExecutionContext.SessionState.LanguageMode = 'ConstrainedLanguage'

# Loaded at the top level, as a user would; method calls such as
# $Error.Clear() are refused in this mode, so the errors are counted.
$errorsBefore = $Error.Count
vo completion powershell | Out-String | Invoke-Expression
Assert-Lines 'the script loads without errors' @() @($Error | Select-Object -First ($Error.Count - $errorsBefore) | ForEach-Object { "$_" })
Assert-True 'the session stays constrained' ($ExecutionContext.SessionState.LanguageMode -eq 'ConstrainedLanguage') `
    "language mode: $($ExecutionContext.SessionState.LanguageMode)"

function Format-Plain([string]$Text) { "[$Text][$Text]Text[$Text]" }
$description = 'Generate the autocompletion script for powershell'
$cases = @(
    @{ Mode = 'Complete'; Line = 'vo completion p'; Expected = @(Format-Plain 'powershell ') }
    # plain strings carry no list text: the values alone, as they go into
    # the line
    @{ Mode = 'Complete'; Line = 'vo completion '; Expected = @(
            'bash', 'fish', 'powershell', 'zsh' | ForEach-Object { Format-Plain $_ }) }
    @{ Mode = 'MenuComplete'; Line = 'vo completion p'; Expected = @(Format-Plain 'powershell ') }
    @{ Mode = 'TabCompleteNext'; Line = 'vo completion '; Expected = @(
            'bash', 'fish', 'powershell', 'zsh' | ForEach-Object { Format-Plain $_ }) }
)
foreach ($case in $cases) {
    $name = "constrained, mode '$($case.Mode)': '$($case.Line)'"
    Test-Case $name {
        Set-TabMode $case.Mode
        Assert-Lines $name $case.Expected (Get-Completions $case.Line)
    }
}

Test-Case 'constrained: escaping' {
    Use-FakeProgram $FakeDir
    $env:FAKE_VO_REPLY = "a b`$c`tdescription`n:4`n"
    Set-TabMode 'MenuComplete'
    Assert-Lines 'constrained: escaped value' @(Format-Plain 'a` b`$c ') (Get-Completions 'vo x ')
}

# Typed words, the directive line and insertion take other roads through the
# script than the plain cases above: each must work constrained as well.
$marker = Join-Path $work 'MARKER'
$env:FAKE_VO_LOG = Join-Path $work 'args.log'
$global:TypedValue = 'val ue'
$wordCases = @(
    @{ Line = "vo `$(touch $marker) "; Arguments = @('__complete', "`$(touch $marker)", '') }
    @{ Line = 'vo $TypedValue '; Arguments = @('__complete', 'val ue', '') }
    @{ Line = "vo 'a b' c "; Arguments = @('__complete', 'a b', 'c', '') }
)
foreach ($case in $wordCases) {
    $name = "constrained: words of '$($case.Line)'"
    Test-Case $name {
        $env:FAKE_VO_REPLY = "alpha`n:4`n"
        Clear-ArgLog
        Assert-Lines $name @(Format-Plain 'alpha ') (Get-Completions $case.Line)
        Assert-OneCall $name $case.Arguments
        Assert-True "$name (nothing ran)" (-not (Test-Path -LiteralPath $marker)) 'the marker file was created'
    }
}
$replyCases = @(
    @{ Reply = "apple`n:4.6`n"; Expected = @(Format-Plain 'apple') }
    @{ Reply = "apple`nhost:9090`n"; Expected = @((Format-Plain 'apple'), (Format-Plain 'host:9090')) }
    @{ Reply = "*.txt`n:4`n"; Expected = @(Format-Plain "'*.txt'") }
    @{ Reply = "don$([char]0x2019)t`n:4`n"; Expected = @(Format-Plain "don``$([char]0x2019)t") }
)
Set-TabMode 'TabCompleteNext'
foreach ($case in $replyCases) {
    $name = "constrained: answer '$($case.Reply -replace "`n", '\n')'"
    Test-Case $name {
        $env:FAKE_VO_REPLY = $case.Reply
        Assert-Lines $name $case.Expected (Get-Completions 'vo x ')
    }
}

Set-Location -LiteralPath $tempRoot
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion in constrained language mode'
