# The completer driven through the canned-answer fixture, which reaches every
# directive bit: results in each Tab mode, escaping, NoSpace, the fall-back to
# paths, sorting, "--flag=" words, the cursor moved back, the empty last
# argument under each argument-passing setting, and the debug log.
param(
    [Parameter(Mandatory)][string]$Vo,
    [Parameter(Mandatory)][string]$FakeDir
)

. (Join-Path $PSScriptRoot 'common.ps1')

$work = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-pwsh-fake-" + [guid]::NewGuid())
$files = Join-Path $work 'files'
New-Item -ItemType Directory -Path $files | Out-Null
# Files to tell "nothing" (no result at all) from "paths" (these come back).
New-Item -ItemType File -Path (Join-Path $files 'alpha.txt'), (Join-Path $files 'zfile.txt') | Out-Null
Set-Location -LiteralPath $files
$env:FAKE_VO_LOG = Join-Path $work 'args.log'
$debugLog = Join-Path $work 'debug.log'
Remove-Item Env:BASH_COMP_DEBUG_FILE -ErrorAction Ignore

# A value set before loading must not survive the first completion.
$env:VO_ACTIVE_HELP = '1'

Use-BuiltProgram $Vo
vo completion powershell | Out-String | Invoke-Expression
Import-Module PSReadLine
Use-FakeProgram $FakeDir

function Set-Reply([string]$Text) { $env:FAKE_VO_REPLY = $Text }

$alphaPath = "[./alpha.txt][alpha.txt]ProviderItem[$(Join-Path $files 'alpha.txt')]"
$zfilePath = "[./zfile.txt][zfile.txt]ProviderItem[$(Join-Path $files 'zfile.txt')]"

# --- the results in each Tab mode ------------------------------------------
$several = "zeta`tlast letter`nalpha`tfirst letter`nmid`n:4`n"
$padded = "alpha`tA`nalps`nbetamaxlong`tB`n:4`n"
$special = "it's here`tquote`nx#@`$;,{}()`"|<>&``y`tall`n:4`n"
$escapedQuote = 'it`''s` here'
$escapedAll = 'x`#`@`$`;`,`{`}`(`)`"`|`<`>`&``y'
$rawAll = 'x#@$;,{}()"|<>&`y'
$noSpace = "alpha`nalps`n:6`n"

$modeCases = @(
    # several candidates: the list shows a column of values padded to the
    # longest, with the descriptions in parentheses, only in Complete mode;
    # the line gets (the common start of) the escaped values
    @{ Mode = 'Complete'; Reply = $several; Line = 'vo x '; Expected = @(
        '[alpha][alpha  (first letter)]ParameterValue[first letter]'
        '[mid][mid  ]ParameterValue[ ]'
        '[zeta][zeta   (last letter)]ParameterValue[last letter]') }
    @{ Mode = 'MenuComplete'; Reply = $several; Line = 'vo x '; Expected = @(
        '[alpha ][alpha]ParameterValue[first letter]'
        '[mid ][mid]ParameterValue[ ]'
        '[zeta ][zeta]ParameterValue[last letter]') }
    @{ Mode = 'TabCompleteNext'; Reply = $several; Line = 'vo x '; Expected = @(
        '[alpha][alpha]ParameterValue[first letter]'
        '[mid][mid]ParameterValue[ ]'
        '[zeta][zeta]ParameterValue[last letter]') }
    @{ Mode = ''; Reply = $several; Line = 'vo x '; Expected = @(
        '[alpha][alpha]ParameterValue[first letter]'
        '[mid][mid]ParameterValue[ ]'
        '[zeta][zeta]ParameterValue[last letter]') }
    # one candidate left after the prefix filter
    @{ Mode = 'Complete'; Reply = $several; Line = 'vo x al'; Expected = @(
        '[alpha ][alpha]ParameterValue[first letter]') }
    @{ Mode = 'MenuComplete'; Reply = $several; Line = 'vo x al'; Expected = @(
        '[alpha ][alpha]ParameterValue[first letter]') }
    @{ Mode = 'TabCompleteNext'; Reply = $several; Line = 'vo x al'; Expected = @(
        '[alpha][alpha]ParameterValue[first letter]') }
    @{ Mode = ''; Reply = $several; Line = 'vo x al'; Expected = @(
        '[alpha][alpha]ParameterValue[first letter]') }
    # the padding is measured on every value received, before the filter
    @{ Mode = 'Complete'; Reply = $padded; Line = 'vo x al'; Expected = @(
        ('[alpha][alpha' + ' ' * 6 + '  (A)]ParameterValue[A]')
        ('[alps][alps' + ' ' * 7 + ']ParameterValue[ ]')) }
    # a description of one blank is none: no parentheses in the column
    @{ Mode = 'Complete'; Reply = "alpha`t `nbeta`tB`n:4`n"; Line = 'vo x '; Expected = @(
        '[alpha][alpha]ParameterValue[ ]'
        '[beta][beta   (B)]ParameterValue[B]') }
    # blanks and special characters: escaped wherever the value goes into
    # the line, raw in Complete mode's column
    @{ Mode = 'Complete'; Reply = $special; Line = 'vo x '; Expected = @(
        ("[$escapedQuote][it's here" + ' ' * 8 + "  (quote)]ParameterValue[quote]")
        "[$escapedAll][$rawAll  (all)]ParameterValue[all]") }
    @{ Mode = 'Complete'; Reply = $special; Line = 'vo x it'; Expected = @(
        "[$escapedQuote ][it's here]ParameterValue[quote]") }
    @{ Mode = 'MenuComplete'; Reply = $special; Line = 'vo x '; Expected = @(
        "[$escapedQuote ][it's here]ParameterValue[quote]"
        "[$escapedAll ][$rawAll]ParameterValue[all]") }
    @{ Mode = 'TabCompleteNext'; Reply = $special; Line = 'vo x '; Expected = @(
        "[$escapedQuote][it's here]ParameterValue[quote]"
        "[$escapedAll][$rawAll]ParameterValue[all]") }
    # NoSpace: no blank after an inserted value
    @{ Mode = 'Complete'; Reply = $noSpace; Line = 'vo x alph'; Expected = @(
        '[alpha][alpha]ParameterValue[ ]') }
    @{ Mode = 'MenuComplete'; Reply = $noSpace; Line = 'vo x al'; Expected = @(
        '[alpha][alpha]ParameterValue[ ]'
        '[alps][alps]ParameterValue[ ]') }
    @{ Mode = 'TabCompleteNext'; Reply = $noSpace; Line = 'vo x al'; Expected = @(
        '[alpha][alpha]ParameterValue[ ]'
        '[alps][alps]ParameterValue[ ]') }
)
foreach ($case in $modeCases) {
    $name = "mode '$($case.Mode)', line '$($case.Line)', reply '$($case.Reply -replace "`n", '\n' -replace "`t", '\t')'"
    Test-Case $name {
        Set-TabMode $case.Mode
        Set-Reply $case.Reply
        Assert-Lines $name $case.Expected (Get-Completions $case.Line)
    }
}

Test-Case 'escaped values read back as the values' {
    Set-TabMode 'MenuComplete'
    Set-Reply $special
    foreach ($match in (TabExpansion2 -inputScript 'vo x ' -cursorColumn 5).CompletionMatches) {
        $tokens = $null
        $errors = $null
        $ast = [System.Management.Automation.Language.Parser]::ParseInput("vo x $($match.CompletionText)", [ref]$tokens, [ref]$errors)
        $elements = $ast.Find({ $args[0] -is [System.Management.Automation.Language.CommandAst] }, $true).CommandElements
        Assert-True "inserting '$($match.CompletionText)'" ($errors.Count -eq 0 -and $elements.Count -eq 3 -and $elements[2].Value -ceq $match.ListItemText) `
            "parsed into $($elements.Count) elements, last one '$($elements[-1].Extent.Text)', $($errors.Count) parse error(s)"
    }
}

# A long list takes another road to its results: the same texts must come
# out, in each Tab mode.
Test-Case 'a list of 600 candidates' {
    $reply = (@(for ($i = 599; $i -ge 0; $i--) { "item{0:d3}`tdesc {0}" -f $i }) + @('a b', ':4') -join "`n") + "`n"
    Set-Reply $reply
    $sorted = @('a b') + @(for ($i = 0; $i -lt 600; $i++) { 'item{0:d3}' -f $i })
    $described = @{ 'a b' = ' ' }
    for ($i = 0; $i -lt 600; $i++) { $described['item{0:d3}' -f $i] = "desc $i" }
    foreach ($mode in 'Complete', 'MenuComplete', 'TabCompleteNext') {
        Set-TabMode $mode
        $expected = @(foreach ($value in $sorted) {
                $inserted = $value.Replace(' ', '` ')
                $description = $described[$value]
                $shown = $value
                if ($mode -eq 'Complete') {
                    $shown = $value.PadRight(7)
                    if ($description -ne ' ') { $shown += "  ($description)" }
                } elseif ($mode -eq 'MenuComplete') {
                    $inserted += ' '
                }
                "[$inserted][$shown]ParameterValue[$description]"
            })
        Assert-Lines "600 candidates in mode $mode" $expected (Get-Completions 'vo x ')
    }
}

# --- when PowerShell completes paths, and when nothing at all -------------
Set-TabMode 'MenuComplete'
$nothingCases = @(
    @{ Why = 'NoFileComp, no candidate left'; Reply = "alpha`n:4`n"; Line = 'vo x q'; Word = 'q' }
    @{ Why = 'NoFileComp, no candidate at all'; Reply = ":4`n"; Line = 'vo x '; Word = '' }
    @{ Why = 'NoFileComp, only empty values'; Reply = "`n`tdescription`n:4`n"; Line = 'vo x '; Word = '' }
)
foreach ($case in $nothingCases) {
    Test-Case $case.Why {
        Set-Reply $case.Reply
        $returned = Invoke-Completer $case.Line $case.Word
        Assert-True "$($case.Why): the completer returns one empty string" `
            ($returned.Count -eq 1 -and $returned[0] -is [string] -and $returned[0] -eq '') `
            "returned $($returned.Count) item(s): <$($returned -join '><')>"
        # PowerShell 7.6 refuses the empty completion text; either way no
        # path may come back.
        $outcome = try { Get-Completions $case.Line } catch { , @("error: " + $_.Exception.Message) }
        Assert-True "$($case.Why): TabExpansion2 offers no paths" `
            ($outcome.Count -eq 0 -or ($outcome.Count -eq 1 -and $outcome[0] -like 'error:*completionText*')) `
            ($outcome -join "`n")
    }
}

$pathCases = @(
    @{ Why = 'no candidate left, no NoFileComp'; Reply = "alpha`n:0`n"; Line = 'vo x z'; Word = 'z'; Paths = @($zfilePath) }
    @{ Why = 'no answer at all'; Reply = ''; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
    @{ Why = 'Error'; Reply = "alpha`nalps`n:1`n"; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
    @{ Why = 'Error with NoFileComp'; Reply = "alpha`n:5`n"; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
    @{ Why = 'FilterFileExt'; Reply = "txt`n:8`n"; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
    @{ Why = 'FilterDirs'; Reply = "files`n:16`n"; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
    @{ Why = 'FilterFileExt with NoFileComp'; Reply = "txt`n:12`n"; Line = 'vo x '; Word = ''; Paths = @($alphaPath, $zfilePath) }
)
foreach ($case in $pathCases) {
    Test-Case $case.Why {
        Set-Reply $case.Reply
        $returned = Invoke-Completer $case.Line $case.Word
        Assert-True "$($case.Why): the completer returns nothing" ($returned.Count -eq 0) `
            "returned $($returned.Count) item(s): <$($returned -join '><')>"
        Assert-Lines "$($case.Why): PowerShell completes paths" $case.Paths (Get-Completions $case.Line)
    }
}

# --- order and the prefix filter -------------------------------------------
function Get-CompletionTexts([string]$Line) {
    , @((TabExpansion2 -inputScript $Line -cursorColumn $Line.Length).CompletionMatches | ForEach-Object CompletionText)
}
Set-TabMode 'TabCompleteNext'
$orderCases = @(
    # Sort-Object compares case-insensitively, unlike byte order (C, a, b)
    @{ Reply = "b`nC`na`n--help`n-h`n:4`n"; Line = 'vo x '; Expected = @('--help', '-h', 'a', 'b', 'C') }
    @{ Reply = "b`nC`na`n--help`n-h`n:36`n"; Line = 'vo x '; Expected = @('b', 'C', 'a', '--help', '-h') }
    # the prefix match ignores case as well
    @{ Reply = "Apple`napricot`nbanana`nAPEX`n:4`n"; Line = 'vo x ap'; Expected = @('APEX', 'Apple', 'apricot') }
    @{ Reply = "Apple`napricot`nbanana`nAPEX`n:36`n"; Line = 'vo x ap'; Expected = @('Apple', 'apricot', 'APEX') }
    # every line equal to the directive line is dropped, not just the last
    @{ Reply = "alpha`n:4`nbeta`n:4`n"; Line = 'vo x '; Expected = @('alpha', 'beta') }
)
foreach ($case in $orderCases) {
    $name = "order of '$($case.Reply -replace "`n", '\n')' for '$($case.Line)'"
    Test-Case $name {
        Set-Reply $case.Reply
        Assert-Lines $name $case.Expected (Get-CompletionTexts $case.Line)
    }
}

# One value that needs escaping among plain ones is still escaped, whatever
# makes it special and wherever it stands: the list is not taken as plain.
$nbsp = [char]0xA0
$oneSpecialCases = @(
    @{ Reply = "alpha`tfirst`nbeta gamma`n:4`n"; Expected = @('alpha', 'beta` gamma') }
    @{ Reply = "alpha`tfirst`nbeta$nbsp`n:4`n"; Expected = @('alpha', "beta``$nbsp") }
    @{ Reply = "a~b`n~home`tthe home`n:4`n"; Expected = @("'~home'", 'a~b') }
    @{ Reply = "alpha`tfirst`nz*`tstar`n:4`n"; Expected = @('alpha', "'z*'") }
    @{ Reply = "alpha`t(first)`nbeta`t#2`n:4`n"; Expected = @('alpha', 'beta') }
)
foreach ($case in $oneSpecialCases) {
    $name = "escaping in '$($case.Reply -replace "`n", '\n' -replace "`t", '\t')'"
    Test-Case $name {
        Set-Reply $case.Reply
        Assert-Lines $name $case.Expected (Get-CompletionTexts 'vo x ')
    }
}

# --- the words that reach the program ---------------------------------------
Set-TabMode 'MenuComplete'
$requestCases = @(
    # a long flag with "=": the value alone is matched, the flag put back
    @{ Line = 'vo x --color=r'; Reply = "red`tRed color`nblue`nRose`n:4`n"
        Arguments = @('__complete', 'x', '--color=r')
        Expected = @('[--color=red ][--color=red]ParameterValue[Red color]', '[--color=Rose ][--color=Rose]ParameterValue[ ]') }
    @{ Line = 'vo x --color='; Reply = "red`tRed color`nblue`nRose`n:4`n"
        Arguments = @('__complete', 'x', '--color=')
        Expected = @('[--color=blue ][--color=blue]ParameterValue[ ]', '[--color=red ][--color=red]ParameterValue[Red color]', '[--color=Rose ][--color=Rose]ParameterValue[ ]') }
    # the cursor moved back into the line: what follows it is left out
    @{ Line = 'vo x al zz'; Column = 7; Reply = "alpha`nzeta`n:4`n"
        Arguments = @('__complete', 'x', 'al')
        Expected = @('[alpha ][alpha]ParameterValue[ ]') }
    @{ Line = 'vo x al zz'; Column = 6; Reply = "alpha`nzeta`n:4`n"
        Arguments = @('__complete', 'x', 'a')
        Expected = @('[alpha ][alpha]ParameterValue[ ]') }
    @{ Line = 'vo x al zz'; Column = 5; Reply = "alpha`nzeta`n:4`n"
        Arguments = @('__complete', 'x', '')
        Expected = @('[alpha ][alpha]ParameterValue[ ]', '[zeta ][zeta]ParameterValue[ ]') }
)
foreach ($case in $requestCases) {
    $column = if ($null -ne $case.Column) { $case.Column } else { $case.Line.Length }
    $name = "request for '$($case.Line)' at column $column"
    Test-Case $name {
        Set-Reply $case.Reply
        Clear-ArgLog
        Assert-Lines $name $case.Expected (Get-Completions $case.Line $column)
        Assert-OneCall $name $case.Arguments
    }
}

# The empty last word must reach the program as one empty argument, whichever
# way PowerShell passes arguments to native programs. A program started
# directly gets its words exactly; through the shell (here for a word that
# the shell resolves) the form depends on the version and the setting.
# Versions that cannot run here are stood in for by the version the script
# reads: the form for legacy passing then arrives as two double quotes under
# Standard passing, so what the program receives tells which form the script
# chose.
$global:TypedWord = 'x'
$realVersion = $PSVersionTable.PSVersion
$emptyCases = @(
    @{ Version = $null; Passing = 'Legacy'; Received = ''; Line = 'vo x ' }
    @{ Version = '5.1.0'; Passing = 'Standard'; Received = ''; Line = 'vo x ' }
    @{ Version = $null; Passing = 'Legacy'; Received = '' }
    @{ Version = $null; Passing = 'Standard'; Received = '' }
    @{ Version = $null; Passing = 'Windows'; Received = '' }
    @{ Version = '5.1.0'; Passing = 'Standard'; Received = '""' }
    @{ Version = '7.1.3'; Passing = 'Standard'; Received = '""' }
    # the experimental feature is off here
    @{ Version = '7.2.9'; Passing = 'Standard'; Received = '""' }
    @{ Version = '7.3.0'; Passing = 'Standard'; Received = '' }
    @{ Version = '7.3.0'; Passing = 'Legacy'; Received = '' }
    # compared as versions, not as texts
    @{ Version = '7.10.0'; Passing = 'Standard'; Received = '' }
)
foreach ($case in $emptyCases) {
    $line = if ($case.Line) { $case.Line } else { 'vo $TypedWord ' }
    $name = "empty last argument of '$line', version $(if ($case.Version) { $case.Version } else { $realVersion }), $($case.Passing) argument passing"
    Test-Case $name {
        $PSNativeCommandArgumentPassing = $case.Passing
        if ($case.Version) { $PSVersionTable['PSVersion'] = [semver]$case.Version }
        try {
            Set-Reply "alpha`n:4`n"
            Clear-ArgLog
            Assert-Lines $name @('[alpha ][alpha]ParameterValue[ ]') (Get-Completions $line)
        } finally {
            $PSVersionTable['PSVersion'] = $realVersion
        }
        Assert-OneCall $name @('__complete', 'x', $case.Received)
    }
}
$PSNativeCommandArgumentPassing = 'Standard'
$env:BASH_COMP_DEBUG_FILE = $debugLog

# --- the debug log -----------------------------------------------------------
Test-Case 'debug log of a flag value with one match' {
    Set-TabMode 'Complete'
    Set-Reply "red`tRed color`nRose`n:6`n"
    Remove-Item -LiteralPath $debugLog -ErrorAction Ignore
    Assert-Lines 'flag value with NoSpace' @('[--color=red][--color=red]ParameterValue[Red color]') (Get-Completions 'vo x --color=re')
    Assert-Lines 'debug log of a flag value with one match' @(
        ''
        '========= starting completion logic =========='
        'WordToComplete: --color=re Command: vo x --color=re CursorPosition: 15'
        'Truncated command: vo x --color=re'
        'RequestComp: vo __complete x --color=re'
        'New WordToComplete: --color=re'
        'Completing equal sign flag'
        'Calling vo __complete x --color=re'
        'The completion directive is: 6'
        "The completions are: red`tRed color Rose"
        'Name: red Description: Red color'
        'Name: Rose Description: '
        'DirectiveNoSpace is called'
        'Join the equal sign flag back to the completion value'
        'DirectiveNoFileComp is called'
        'Mode: Complete'
        'Only one completion left'
    ) @(Get-Content -LiteralPath $debugLog)
}

$stopCases = @(
    # the wording of the error line is the script's own: only its presence
    # as the last line is checked
    @{ Reply = "a`n:1`n"; Directive = 1; Last = $null }
    @{ Reply = "a`n:8`n"; Directive = 8; Last = 'DirectiveFilterFileExt DirectiveFilterDirs are not supported' }
    @{ Reply = "a`n:16`n"; Directive = 16; Last = 'DirectiveFilterFileExt DirectiveFilterDirs are not supported' }
)
foreach ($case in $stopCases) {
    $name = "debug log of directive $($case.Directive)"
    Test-Case $name {
        Set-Reply $case.Reply
        Remove-Item -LiteralPath $debugLog -ErrorAction Ignore
        $null = Get-Completions 'vo x '
        $log = @(Get-Content -LiteralPath $debugLog)
        $expected = @(
            ''
            '========= starting completion logic =========='
            'WordToComplete:  Command: vo x CursorPosition: 5'
            'Truncated command: vo x'
            'RequestComp: vo __complete x'
            'New WordToComplete: '
            'Adding extra empty parameter'
            'Calling vo __complete x ""'
            "The completion directive is: $($case.Directive)"
            'The completions are: a')
        if ($case.Directive -eq 1) {
            Assert-Lines $name $expected ($log | Select-Object -First $expected.Count)
            Assert-True "$name ends with one line about the error" ($log.Count -eq $expected.Count + 1 -and $log[-1] -ne '') ($log -join "`n")
        } else {
            Assert-Lines $name ($expected + @('Name: a Description: ', $case.Last)) $log
        }
    }
}

Test-Case 'no debug log without BASH_COMP_DEBUG_FILE' {
    Remove-Item -LiteralPath $debugLog -ErrorAction Ignore
    Remove-Item Env:BASH_COMP_DEBUG_FILE
    Set-Reply "alpha`n:4`n"
    $null = Get-Completions 'vo x '
    Assert-True 'no debug log without BASH_COMP_DEBUG_FILE' (-not (Test-Path -LiteralPath $debugLog)) 'the debug log was written'
}

# --- the session as it was -----------------------------------------------------
# The program sees VO_ACTIVE_HELP=0; the session keeps its own value, or none,
# and its $LASTEXITCODE.
Test-Case 'the session keeps VO_ACTIVE_HELP and $LASTEXITCODE' {
    Assert-True 'the value set before loading is still there' ($env:VO_ACTIVE_HELP -ceq '1') "VO_ACTIVE_HELP is '$env:VO_ACTIVE_HELP'"
    Set-Reply "alpha`n:4`n"
    $env:FAKE_VO_LOG_ENV = 'VO_ACTIVE_HELP'
    try {
        foreach ($before in '1', 'yes', $null) {
            foreach ($exitCode in 7, $null) {
                $case = "VO_ACTIVE_HELP '$before', `$LASTEXITCODE '$exitCode'"
                $env:VO_ACTIVE_HELP = $before
                if ($null -eq $exitCode) {
                    Remove-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore
                } else {
                    $global:LASTEXITCODE = $exitCode
                }
                Clear-ArgLog
                $null = Get-Completions 'vo x '
                $calls = Read-ArgLog
                Assert-Lines "$case (the program's arguments and VO_ACTIVE_HELP)" @(, @('arg[0]=__complete', 'arg[1]=x', 'arg[2]=', 'env[VO_ACTIVE_HELP]=0')) $calls
                Assert-True "$case (VO_ACTIVE_HELP)" ($env:VO_ACTIVE_HELP -ceq $before) "VO_ACTIVE_HELP is '$env:VO_ACTIVE_HELP'"
                $after = Get-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore
                if ($null -eq $exitCode) {
                    Assert-True "$case (`$LASTEXITCODE unset)" ($null -eq $after) "`$LASTEXITCODE is '$($after.Value)'"
                } else {
                    Assert-True "$case (`$LASTEXITCODE)" ($null -ne $after -and $after.Value -eq $exitCode) "`$LASTEXITCODE is '$($after.Value)'"
                }
            }
        }
    } finally {
        Remove-Item Env:FAKE_VO_LOG_ENV
    }
}

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion through the fixture'
