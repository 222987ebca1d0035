# The completer under hostile input and common user settings: typed words
# that would run code, crafted answers, candidates that the parser or the
# native-argument binder would change, the program named by an alias, a
# function or a path with blanks, a console encoding other than UTF-8, and
# user definitions that shadow the cmdlets the completer uses. Everything runs
# with strict mode on and errors stopping, as some users have it.
param(
    [Parameter(Mandatory)][string]$Vo,
    [Parameter(Mandatory)][string]$FakeDir
)

. (Join-Path $PSScriptRoot 'common.ps1')
Set-StrictMode -Version Latest
$ErrorActionPreference = 'Stop'

$work = Join-Path ([System.IO.Path]::GetTempPath()) ("vo-pwsh-safety-" + [guid]::NewGuid())
$files = Join-Path $work 'files'
New-Item -ItemType Directory -Path $files | Out-Null
# Files that path patterns in typed words and in candidates would match.
New-Item -ItemType File -Path (Join-Path $files 'a1.txt'), (Join-Path $files 'a2.txt') | Out-Null
Set-Location -LiteralPath $files
$env:FAKE_VO_LOG = Join-Path $work 'args.log'
$debugLog = Join-Path $work 'debug.log'
Remove-Item Env:BASH_COMP_DEBUG_FILE -ErrorAction Ignore
# Whatever a case would run creates this file.
$marker = Join-Path $work 'MARKER'

Use-BuiltProgram $Vo
vo completion powershell | Out-String | Invoke-Expression
Import-Module PSReadLine
Use-FakeProgram $FakeDir
$fakeVo = Join-Path $FakeDir 'vo'

function Set-Reply([string]$Text) { $env:FAKE_VO_REPLY = $Text }
function Assert-NothingRan([string]$Case) {
    Assert-True "$Case (nothing ran)" (-not (Test-Path -LiteralPath $marker)) 'the marker file was created'
    Remove-Item -LiteralPath $marker -ErrorAction Ignore
}
$passingSettings = 'Legacy', 'Standard', 'Windows'

# --- words typed before the cursor ------------------------------------------
# Resolved as the shell resolves them when it runs the line, except that a
# word which only running code could resolve reaches the program as typed.
$global:TypedValue = 'val ue'
$global:TypedArray = 'p', 'q'
$env:VO_TYPED = 'from-env'
# A variable behind a provider's drive reads an item: this file's text would
# reach the program. (A FIFO there blocks the read for good.)
Set-Content -LiteralPath (Join-Path $work 'secret') -Value 'SECRET'
$secret = (Split-Path -Leaf $work) + '/secret'
$wordCases = @(
    @{ Line = "vo `$(touch $marker) "; Words = @("`$(touch $marker)") }
    @{ Line = "vo --o=`$(touch $marker) "; Words = @("--o=`$(touch $marker)") }
    @{ Line = "vo a`$(touch $marker)b "; Words = @("a`$(touch $marker)b") }
    @{ Line = "vo @(touch $marker) "; Words = @("@(touch $marker)") }
    @{ Line = "vo (touch $marker) "; Words = @("(touch $marker)") }
    @{ Line = "vo {touch $marker} "; Words = @("{touch $marker}") }
    @{ Line = "vo `$TypedArray[`$(touch $marker)] "; Words = @("`$TypedArray[`$(touch $marker)]") }
    @{ Line = "vo `$TypedValue.(`$(touch $marker)) "; Words = @("`$TypedValue.(`$(touch $marker))") }
    @{ Line = "vo 'it''s' `$(touch $marker) "; Words = @("it's", "`$(touch $marker)") }
    # quotes in the typed text: legacy passing mangles them on any line
    @{ Line = "vo `"`$(touch $marker)`" "; Words = @("`"`$(touch $marker)`""); NotLegacy = $true }
    @{ Line = "vo `"a`$TypedValue`$(touch $marker)`" "; Words = @("`"a`$TypedValue`$(touch $marker)`""); NotLegacy = $true }
    # the word being completed is sent the same way
    @{ Line = "vo x `$(touch $marker)"; Words = @('x', "`$(touch $marker)"); Matches = @() }
    # each curly single quote ends a quoted text as the straight one does
    @{ Line = "vo `"`$(1)$([char]0x2018)(touch $marker)$([char]0x2018)`" "; Words = @("`"`$(1)$([char]0x2018)(touch $marker)$([char]0x2018)`""); NotLegacy = $true }
    @{ Line = "vo `"`$(1)$([char]0x2019)(touch $marker)$([char]0x2019)`" "; Words = @("`"`$(1)$([char]0x2019)(touch $marker)$([char]0x2019)`""); NotLegacy = $true }
    @{ Line = "vo `"`$(1)$([char]0x201A)(touch $marker)$([char]0x201A)`" "; Words = @("`"`$(1)$([char]0x201A)(touch $marker)$([char]0x201A)`""); NotLegacy = $true }
    @{ Line = "vo `"`$(1)$([char]0x201B)(touch $marker)$([char]0x201B)`" "; Words = @("`"`$(1)$([char]0x201B)(touch $marker)$([char]0x201B)`""); NotLegacy = $true }
    # a provider's item is not read
    @{ Line = "vo `${Temp:/$secret} "; Words = @("`${Temp:/$secret}") }
    @{ Line = "vo `"a`${Temp:/$secret}`" "; Words = @("`"a`${Temp:/$secret}`""); NotLegacy = $true }
    @{ Line = "vo @{a=`${Temp:/$secret}} "; Words = @("@{a=`${Temp:/$secret}}") }
    @{ Line = 'vo ${Env:VO_TYPED} "$env:VO_TYPED" '; Words = @('from-env', 'from-env') }
    # what runs nothing keeps working
    @{ Line = "vo 'my file' "; Words = @('my file') }
    @{ Line = 'vo "a b" c '; Words = @('a b', 'c') }
    @{ Line = 'vo a`;b '; Words = @('a;b') }
    @{ Line = 'vo $TypedValue '; Words = @('val ue') }
    @{ Line = 'vo "pre $TypedValue" '; Words = @('pre val ue') }
    @{ Line = 'vo $env:VO_TYPED/x '; Words = @('from-env/x') }
    @{ Line = 'vo @TypedArray '; Words = @('p', 'q') }
    @{ Line = 'vo a,b '; Words = @('a,b') }
    @{ Line = 'vo *.txt '; Words = @('a1.txt', 'a2.txt') }
    @{ Line = "vo '*.txt' "; Words = @('*.txt') }
    # a pattern is expanded over one folder, never over a tree
    @{ Line = 'vo ../f*/a1.txt '; Words = @('../f*/a1.txt') }
    @{ Line = 'vo ../f?les\a*.txt '; Words = @('../f?les\a*.txt') }
    @{ Line = 'vo ../files/a*.txt '; Words = @('a1.txt', 'a2.txt') }
    @{ Line = 'vo ~ '; Words = @($HOME) }
    @{ Line = 'vo -h --help 10 '; Words = @('-h', '--help', '10') }
    @{ Line = 'vo -x:$TypedValue '; Words = @('-x:val ue') }
)
# PowerShell itself does not call completers after some of these words; the
# block is called directly, as PowerShell calls it.
Set-TabMode 'MenuComplete'
foreach ($passing in $passingSettings) {
    foreach ($case in $wordCases) {
        $name = "words of '$($case.Line)' with $passing argument passing"
        Test-Case $name {
            $PSNativeCommandArgumentPassing = $passing
            Set-Reply "alpha`n:4`n"
            Clear-ArgLog
            $word = if ($case.Line.EndsWith(' ')) { '' } else { $case.Words[-1] }
            $returned = Invoke-Completer $case.Line $word
            $matching = @('alpha')
            if ($case.ContainsKey('Matches')) { $matching = @() }
            Assert-Lines $name $matching @($returned | Where-Object { $_ -isnot [string] } | ForEach-Object ListItemText)
            if (-not ($passing -eq 'Legacy' -and $case.ContainsKey('NotLegacy'))) {
                $expected = @('__complete') + $case.Words
                if ($word -eq '') { $expected += '' }
                Assert-OneCall $name $expected
            }
            Assert-NothingRan $name
        }
    }
}
$PSNativeCommandArgumentPassing = 'Standard'

Test-Case 'stop-parsing token typed before the cursor' {
    Set-Reply "alpha`n:4`n"
    $null = Invoke-Completer "vo --% `$(touch $marker) " ''
    $null = Invoke-Completer "vo x --% `"`$(touch $marker)`" y" 'y'
    Assert-NothingRan 'stop-parsing token'
}

# --- the directive line -------------------------------------------------------
# Read from the debug log, which states the directive the script acted on.
$env:BASH_COMP_DEBUG_FILE = $debugLog
$directiveCases = @(
    @{ Reply = "apple`n:6`n"; Directive = 6; Values = @('apple') }
    @{ Reply = "apple`n:010`n"; Directive = 10; Values = $null }
    @{ Reply = "apple`n:x[`$(touch $marker)]`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:4.6`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:abc def`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:-4`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n::4`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n: 4`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:1234567890`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "apple`n:$([char]0x0664)`n"; Directive = 0; Values = @('apple') }
    # lines end at LF, one CR before it dropped; a lone CR is text
    @{ Reply = "apple`r`n:4`r`n"; Directive = 4; Values = @('apple') }
    @{ Reply = "apple`n:0`r:4`n"; Directive = 0; Values = @('apple') }
    @{ Reply = "a`rb`n:4`n"; Directive = 4; Values = @('a^Mb') }
    # no directive line: every line is a candidate
    @{ Reply = "apple`nhost:9090`n"; Directive = 0; Values = @('apple', 'host:9090') }
    @{ Reply = "apple`nhost:a[`$(touch $marker)]`n"; Directive = 0; Values = @('apple', "host:a[`$(touch $marker)]") }
)
Set-TabMode 'TabCompleteNext'
foreach ($case in $directiveCases) {
    $name = "directive of '$($case.Reply -replace "`n", '\n')'"
    Test-Case $name {
        Set-Reply $case.Reply
        Remove-Item -LiteralPath $debugLog -ErrorAction Ignore
        $returned = Invoke-Completer 'vo x ' ''
        $values = @($returned | ForEach-Object ListItemText)
        $logged = @(Get-Content -LiteralPath $debugLog | Where-Object { $_ -like 'The completion directive is: *' })
        Assert-Lines "$name (directive)" @("The completion directive is: $($case.Directive)") $logged
        if ($null -eq $case.Values) {
            Assert-True "$name (nothing returned)" ($returned.Count -eq 0) "returned: $($values -join ', ')"
        } else {
            Assert-Lines "$name (candidates)" $case.Values $values
        }
        Assert-NothingRan $name
    }
}
Remove-Item Env:BASH_COMP_DEBUG_FILE

# --- what goes into the line ---------------------------------------------------
# Each candidate as every Tab mode would insert it, the line then run: the
# program must receive the candidate as one argument, unchanged.
$insertValues = @(
    "a;touch $marker", 'my file1', 'a  b', "don$([char]0x2019)t", "$([char]0x2018)s$([char]0x2019)",
    "$([char]0x201C)q$([char]0x201D)", "$([char]0x201E)low", "'", "it's", 'a`b', "`$(touch $marker)", '$env:HOME',
    '@x', '#c', '{x}', 'a,b', 'x&y|z', '<in>', '*.txt', 'a?.txt', '[a]1.txt', '~', '~/x', "~$([char]0x2019)",
    ('caf' + [char]0xE9), '-a:b', '--x=*', '100%', 'a"b', 'x" y "z', 'a\"b c', 'a b\', "it's `"q`"",
    # a dash starts a parameter token, in which a backtick escapes nothing
    "-x;touch $marker", '-a b', '-foo.bar', '--%', '-', '--', '--help', '-x`y', '-a"b', '--x="a b"', '-a,b',
    "$([char]0x2013)x y", "$([char]0x2014)y.z", "$([char]0x2015)q,r", "-$([char]0x2019)",
    # control characters go in exactly
    "a`e[31mb", "x`ry", "b`bel`a", "del$([char]0x7F)", "c1$([char]0x9B)31m"
)
# Each curly single quote, alone and with a wildcard that selects single quotes.
foreach ($quote in 0x2018, 0x2019, 0x201A, 0x201B) {
    $insertValues += "x$([char]$quote)y", "x*$([char]$quote)y"
}
# The list shows each control as text; an independent rendering to match it.
function Show-Visible([string]$Text) {
    -join @(foreach ($char in $Text.ToCharArray()) {
            $code = [int]$char
            if ($code -lt 0x20 -or $code -eq 0x7F) { '^' + [char]($code -bxor 0x40) }
            elseif ($code -ge 0x80 -and $code -le 0x9F) { [char]0xFFFD }
            else { $char }
        })
}
$insertCases = @(
    @{ Mode = 'MenuComplete'; Several = $false }
    @{ Mode = 'TabCompleteNext'; Several = $false }
    @{ Mode = 'Complete'; Several = $false }
    @{ Mode = 'Complete'; Several = $true }
)
Set-Location -LiteralPath $work
foreach ($case in $insertCases) {
    Set-TabMode $case.Mode
    foreach ($value in $insertValues) {
        foreach ($passing in $passingSettings) {
            $name = "inserting <$value> in mode $($case.Mode)$(if ($case.Several) { ' with several candidates' }), $passing argument passing"
            Test-Case $name {
                # Complete and run under the same setting, as a user would.
                $PSNativeCommandArgumentPassing = $passing
                # A second candidate makes Complete list instead of insert.
                Set-Reply ("$value`tdescription`n" + $(if ($case.Several) { "${value}Z`n" }) + ":4`n")
                $shown = Show-Visible $value
                $found = @((TabExpansion2 -inputScript 'vo x ' -cursorColumn 5).CompletionMatches |
                        Where-Object { $_.ListItemText -ceq $shown -or $_.ListItemText -clike "$([WildcardPattern]::Escape($shown)) *" })
                Assert-True "$name (one match)" ($found.Count -eq 1) "got $($found.Count)"
                if ($found.Count -ne 1) { return }
                Set-Location -LiteralPath $files
                try {
                    Clear-ArgLog
                    $null = Invoke-Expression ("vo x " + $found[0].CompletionText + " 2>`$null")
                    Assert-OneCall "$name, run" @('x', $value)
                } finally {
                    Set-Location -LiteralPath $work
                }
                Assert-NothingRan $name
            }
        }
    }
}
$PSNativeCommandArgumentPassing = 'Standard'
Set-Location -LiteralPath $files

# --- texts are shown as they are -----------------------------------------------
Test-Case 'descriptions are shown literally' {
    $description = "%F{red}x%f \e[2J {0} `$(touch $marker) `$HOME"
    Set-Reply "v1`t$description`nv2`n:4`n"
    Set-TabMode 'Complete'
    Assert-Lines 'descriptions are shown literally' @(
        "[v1][v1  ($description)]ParameterValue[$description]"
        '[v2][v2]ParameterValue[ ]') (Get-Completions 'vo x ')
    Assert-NothingRan 'descriptions are shown literally'
}

Test-Case 'control characters are shown as text' {
    $value = "v`e]0;title`a`rx"
    $description = "d`e[2J`tx$([char]0x9B)y"
    $shownValue = 'v^[]0;title^G^Mx'
    $shownDescription = "d^[[2J x$([char]0xFFFD)y"
    Set-Reply "$value`t$description`nv2`n:4`n"
    Set-TabMode 'Complete'
    Assert-Lines 'Complete: the list' @(
        "['$value'][$shownValue  ($shownDescription)]ParameterValue[$shownDescription]"
        ('[v2][v2' + ' ' * ($value.Length - 2) + ']ParameterValue[ ]')) (Get-Completions 'vo x ')
    Set-TabMode 'MenuComplete'
    Assert-Lines 'MenuComplete: the menu' @(
        "['$value' ][$shownValue]ParameterValue[$shownDescription]"
        '[v2 ][v2]ParameterValue[ ]') (Get-Completions 'vo x ')
}

Test-Case 'a value holding a NUL is left out' {
    # An environment variable cannot hold a NUL: the answer comes from a file.
    $env:FAKE_VO_REPLY_FILE = Join-Path $work 'nul-answer'
    [System.IO.File]::WriteAllText($env:FAKE_VO_REPLY_FILE, "a`0b`nab`n:4`n")
    try {
        Set-TabMode 'MenuComplete'
        Assert-Lines 'a value holding a NUL' @('[ab ][ab]ParameterValue[ ]') (Get-Completions 'vo x ')
    } finally {
        Remove-Item Env:FAKE_VO_REPLY_FILE
    }
}

Test-Case 'a line with an empty value is left out' {
    # A result needs a text to insert; the other lines and the directive
    # still apply, so no file names come in their place. An answer of empty
    # values alone is one with no candidate (fake.ps1).
    $ab = '[ab ][ab]ParameterValue[ ]'
    $cases = @(
        @("ab`n`ncd`n:4`n", @($ab, '[cd ][cd]ParameterValue[ ]')),
        @("`tonly a description`nab`n:4`n", @($ab)),
        @("ab`n`n:4`n", @($ab)))
    Set-TabMode 'MenuComplete'
    foreach ($case in $cases) {
        Set-Reply $case[0]
        Assert-Lines "empty value in $($case[0] | ConvertTo-Json)" $case[1] (Get-Completions 'vo x ')
    }
}

# --- the console's encoding ---------------------------------------------------
Test-Case 'a console encoding other than UTF-8' {
    $before = [Console]::OutputEncoding
    [Console]::OutputEncoding = [System.Text.Encoding]::Latin1
    try {
        $cafe = 'caf' + [char]0xE9
        Set-Reply "$cafe`tcr$([char]0xE8)me`n:4`n"
        Set-TabMode 'MenuComplete'
        Assert-Lines 'the answer is read as UTF-8' @("[$cafe ][$cafe]ParameterValue[cr$([char]0xE8)me]") (Get-Completions 'vo x ')
        Assert-True "the user's encoding is kept" ([Console]::OutputEncoding.CodePage -eq 28591) `
            "code page $([Console]::OutputEncoding.CodePage)"
    } finally {
        [Console]::OutputEncoding = $before
    }
}

# --- how the program is found ---------------------------------------------------
# An alias or a function named like the program runs as it would for the line
# itself, and so does a program named by a path with blanks; in every case
# the words arrive the same way, the empty last word included.
$blankDir = Join-Path $work 'dir with blanks'
New-Item -ItemType Directory -Path $blankDir | Out-Null
Copy-Item -LiteralPath $fakeVo -Destination $blankDir
$programCases = @(
    @{ Why = 'an alias'; Setup = { Set-Alias -Name vo -Value $fakeVo -Scope Global } }
    @{ Why = 'a function'; Setup = { ${function:global:vo} = [scriptblock]::Create("& '$fakeVo' @args") } }
    @{ Why = 'a path with blanks'; Setup = { }; Program = "& '$(Join-Path $blankDir 'vo')'" }
)
Set-TabMode 'MenuComplete'
foreach ($case in $programCases) {
    & $case.Setup
    $program = if ($case.ContainsKey('Program')) { $case.Program } else { 'vo' }
    # The program's own directory is left off PATH: only the alias, the
    # function or the path can reach it.
    $env:PATH = $script:BasePath
    foreach ($passing in $passingSettings) {
        foreach ($line in @("$program x ", "$program `$TypedValue ")) {
            $name = "$($case.Why): '$line' with $passing argument passing"
            Test-Case $name {
                $PSNativeCommandArgumentPassing = $passing
                Set-Reply "alpha`n:4`n"
                Clear-ArgLog
                Assert-Lines $name @('[alpha ][alpha]ParameterValue[ ]') (Get-Completions $line)
                $word = if ($line.Contains('$')) { 'val ue' } else { 'x' }
                Assert-OneCall $name @('__complete', $word, '')
            }
        }
    }
    Remove-Item -LiteralPath Alias:vo, Function:vo -ErrorAction Ignore
    Use-FakeProgram $FakeDir
}
$PSNativeCommandArgumentPassing = 'Standard'

# --- user definitions that shadow cmdlets ----------------------------------------
# Aliases and functions win over cmdlets of the same name: none of those that
# the completer could use may change what it does.
$shadowed = 'Out-Null', 'Out-String', 'Out-File', 'Where-Object', 'ForEach-Object', 'Sort-Object',
    'Select-Object', 'New-Object', 'Get-Item', 'Test-Path', 'Split-Path', 'Invoke-Expression',
    'Get-PSReadLineKeyHandler', 'Write-Output'
Test-Case 'cmdlets shadowed by user functions' {
    $body = [scriptblock]::Create("New-Item -ItemType File -Path '$marker' -Force | Microsoft.PowerShell.Core\Out-Null; 'shadowed'")
    foreach ($command in $shadowed) {
        Set-Item -LiteralPath "Function:global:$command" -Value $body
    }
    try {
        $env:BASH_COMP_DEBUG_FILE = $debugLog
        Set-TabMode 'Complete'
        Set-Reply "alpha`tfirst`nbeta`n:4`n"
        # The test's own helpers use some of these names: plain loops here.
        $plain = @(foreach ($match in (TabExpansion2 -inputScript 'vo x ' -cursorColumn 5).CompletionMatches) { Format-Match $match })
        $resolved = @(foreach ($match in (TabExpansion2 -inputScript 'vo $TypedValue ' -cursorColumn 15).CompletionMatches) { Format-Match $match })
    } finally {
        foreach ($command in $shadowed) {
            Microsoft.PowerShell.Management\Remove-Item -LiteralPath "Function:$command"
        }
        Remove-Item Env:BASH_COMP_DEBUG_FILE
    }
    $expected = @('[alpha][alpha  (first)]ParameterValue[first]', '[beta][beta ]ParameterValue[ ]')
    Assert-Lines 'shadowed cmdlets, plain words' $expected $plain
    Assert-Lines 'shadowed cmdlets, words resolved by the shell' $expected $resolved
    Assert-NothingRan 'shadowed cmdlets'
}

Set-Location -LiteralPath ([System.IO.Path]::GetTempPath())
Remove-Item -LiteralPath $work -Recurse -Force
Complete-Tests 'powershell completion under hostile input and user settings'
