# powershell completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

function __@@PROGRAM@@_debug {
    # One line to the debug file, and only when the user has named one. Only
    # a regular file (links followed) or a new file in an existing folder is
    # written: opening a FIFO would block the shell, and a folder or a device
    # would fail. Logging never fails the completion and never prints.
    if ($env:BASH_COMP_DEBUG_FILE) {
        try {
            $DebugFile = $env:BASH_COMP_DEBUG_FILE
            $Item = Microsoft.PowerShell.Management\Get-Item -LiteralPath $DebugFile -Force -ErrorAction Ignore
            if ($Item) {
                $Item = Microsoft.PowerShell.Management\Get-Item -LiteralPath $Item.ResolvedTarget -Force -ErrorAction Ignore
                $Writable = $Item -and "$($Item.UnixStat.ItemType)" -eq 'File'
            } else {
                $Folder = Microsoft.PowerShell.Management\Split-Path -Parent $DebugFile
                if (-not $Folder) { $Folder = '.' }
                $Writable = Microsoft.PowerShell.Management\Test-Path -LiteralPath $Folder -PathType Container
            }
            if ($Writable) {
                $args -join ' ' | Microsoft.PowerShell.Utility\Out-File -Append -LiteralPath $DebugFile -ErrorAction Stop
            }
        } catch {
        }
    }
}

function __@@PROGRAM@@_usesLegacyArgumentPassing {
    # Legacy argument passing: always so before 7.2, before 7.3 unless the
    # experimental feature is on, and later when the preference says so. It
    # drops an empty argument and strips double quotes that are not escaped
    # with a backslash on their way to a native program.
    $PSVersionTable.PSVersion -lt [version]'7.2.0' -or
        ($PSVersionTable.PSVersion -lt [version]'7.3.0' -and -not [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")) -or
        (($PSVersionTable.PSVersion -ge [version]'7.3.0' -or [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")) -and
            $PSNativeCommandArgumentPassing -eq 'Legacy')
}

function __@@PROGRAM@@_resolvesWithoutCode($Word) {
    # Whether the shell resolves every part of a typed word without running
    # code, reading a provider's item or walking a tree of folders. The parts
    # are visited a level at a time, each level collected in one pass.
    # A bare word is read again from its text. Code starts at these
    # characters; after "--%" the text is raw, "$(" and all, and "--%" itself
    # would make the rest of the line raw. A pattern is expanded over one
    # folder at most: a wildcard before a path separator would walk a tree.
    $CodeStart = '[$@(){}]'
    $StopParsing = '^--%$'
    $WildcardFolder = '^(?>[^*?\[]*)[*?\[](?>[^/\\]*)[/\\]'
    $RereadUnsafe = "$CodeStart|$StopParsing|$WildcardFolder"
    $Inert = $false
    $Level = @($Word)
    while (-not $Inert -and $Level.Count -gt 0) {
        $Level = @(foreach ($Part in $Level) {
            if ($Part -is [System.Management.Automation.Language.ArrayLiteralAst]) {
                $Part.Elements
            } elseif ($Part -is [System.Management.Automation.Language.CommandParameterAst]) {
                if ($null -ne $Part.Argument) { $Part.Argument }
            } elseif ($Part -is [System.Management.Automation.Language.ExpandableStringExpressionAst]) {
                $Part.NestedExpressions
            } elseif ($Part -is [System.Management.Automation.Language.VariableExpressionAst]) {
                # A variable behind a drive other than Env: is an item that
                # its provider reads: a file, which may be a FIFO that never
                # answers, or whatever a provider does.
                if ($Part.VariablePath.IsDriveQualified -and $Part.VariablePath.DriveName -ne 'Env') { $Inert = $true }
            } elseif ($Part -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
                if ($Part.StringConstantType -eq 'BareWord' -and $Part.Extent.Text -match $RereadUnsafe) { $Inert = $true }
            } elseif ($Part -isnot [System.Management.Automation.Language.ConstantExpressionAst]) {
                $Inert = $true
            }
        })
    }
    -not $Inert
}

function __@@PROGRAM@@_startProgram([string]$Path, [string[]]$Arguments, [string]$Folder) {
    # A program found on its own: started directly, with its own
    # environment, its arguments exactly, and its output read as UTF-8
    # bytes. The shell's call would cost more, split lines at a lone CR, and
    # change the session's environment and $LASTEXITCODE (bench/, "a direct
    # start": 6.5 ms against 18.5 ms for 10,000 candidates, 3.0 ms against
    # 9.6 ms for a small answer). Its output, or $null when it cannot run.
    try {
        $Start = [System.Diagnostics.ProcessStartInfo]::new($Path)
        foreach ($Argument in $Arguments) {
            $Start.ArgumentList.Add($Argument)
        }
        $Start.WorkingDirectory = $Folder
        $Start.Environment['@@ACTIVE_HELP_VAR@@'] = '0'
        $Start.UseShellExecute = $false
        $Start.RedirectStandardOutput = $true
        $Start.RedirectStandardError = $true
        $Start.StandardOutputEncoding = [System.Text.UTF8Encoding]::new($false)
        $Process = [System.Diagnostics.Process]::Start($Start)
        $null = $Process.StandardError.ReadToEndAsync()
        $Output = $Process.StandardOutput.ReadToEnd()
        $Process.WaitForExit()
        $Process.Dispose()
        $Output
    } catch {
        __@@PROGRAM@@_debug "The program could not be run: $_"
    }
}

function __@@PROGRAM@@_saveSession([bool]$FullLanguage) {
    # What running the request through the shell changes in the session:
    # VO_ACTIVE_HELP, $LASTEXITCODE (whose variable tells unset from $null)
    # and the console's encoding, which decodes a function's own native
    # calls and is set to UTF-8 for the call.
    $ConsoleEncoding = [Console]::OutputEncoding
    @{
        ActiveHelp = ${env:@@ACTIVE_HELP_VAR@@}
        ExitCodeSet = $null -ne (Microsoft.PowerShell.Utility\Get-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore)
        ExitCode = $global:LASTEXITCODE
        ConsoleEncoding = $ConsoleEncoding
        SwapEncoding = $FullLanguage -and $ConsoleEncoding.CodePage -ne 65001
    }
}

function __@@PROGRAM@@_restoreSession($Saved) {
    ${env:@@ACTIVE_HELP_VAR@@} = $Saved.ActiveHelp
    if ($Saved.ExitCodeSet) {
        $global:LASTEXITCODE = $Saved.ExitCode
    } else {
        Microsoft.PowerShell.Utility\Remove-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore
    }
    if ($Saved.SwapEncoding) {
        [Console]::OutputEncoding = $Saved.ConsoleEncoding
    }
}

filter __@@PROGRAM@@_escapeStringWithSpecialChars {
    # The value as the parser reads it back, and as a native program then
    # receives it, under every way of passing arguments.
    # - In single quotes, with its single quotes (straight and curly)
    #   doubled: a value that a path pattern or a leading "~" would change
    #   even behind backticks; one with a control character, which behind a
    #   backtick could end the line; and one that begins with a dash, where
    #   the parser reads a parameter and a backtick escapes nothing. Under
    #   legacy passing a double quote is also escaped with a backslash.
    # - "--%" as the one value of an array: the binder drops an argument of
    #   that text however it is quoted.
    # - Anything else gets a backtick in front of every character that the
    #   parser would take as syntax, as a quote, or as the end of the word.
    $Value = [string]$_
    $SingleQuotes = '[''\u2018-\u201B]'
    $Pattern = '[*?\[]|^~'
    $Control = '\p{Cc}'
    # A dash, then text that the parser keeps in one parameter token.
    $Option = '^[-\u2013-\u2015](?![-\w=+/]*$)'
    $Special = '\s|#|@|\$|;|,|''|\{|\}|\(|\)|"|`|\||<|>|&|[\u2018-\u201E]'
    if ($Value -ceq '--%') {
        "@('--%')"
    } elseif ($Value.Contains('"') -and (__@@PROGRAM@@_usesLegacyArgumentPassing)) {
        "'" + (($Value -replace '(\\*)"', '$1$1\"') -replace $SingleQuotes, '$0$0') + "'"
    } elseif ($Value -match "$Pattern|$Control|$Option") {
        "'" + ($Value -replace $SingleQuotes, '$0$0') + "'"
    } else {
        $Value -replace $Special, '`$&'
    }
}

[scriptblock]${__@@SAFE_NAME@@CompleterBlock} = {
    param(
        $WordToComplete,
        $CommandAst,
        $CursorPosition
    )

    # The completer's steps, each a block below: build the request (the line
    # up to the cursor, the typed words, the empty last word), run it, read
    # the answer, apply the directive, present the candidates.

    # Debug lines cost a call each even when nothing is logged: ask once.
    $Debug = [bool]$env:BASH_COMP_DEBUG_FILE

    # --- Build the request: the line up to the cursor ----------------------
    # The line as typed, one blank between its words.
    $Command = $CommandAst.CommandElements -join ' '

    if ($Debug) { __@@PROGRAM@@_debug "" }
    if ($Debug) { __@@PROGRAM@@_debug "========= starting completion logic ==========" }
    if ($Debug) { __@@PROGRAM@@_debug "WordToComplete: $WordToComplete Command: $Command CursorPosition: $CursorPosition" }

    # Complete at the cursor, which the user may have moved back into the
    # line: everything after it is left out of the request.
    if ($Command.Length -gt $CursorPosition) {
        $Command = $Command.Substring(0, $CursorPosition)
    }
    if ($Debug) { __@@PROGRAM@@_debug "Truncated command: $Command" }

    $DirectiveError = @@DIRECTIVE_ERROR@@
    $DirectiveNoSpace = @@DIRECTIVE_NO_SPACE@@
    $DirectiveNoFileComp = @@DIRECTIVE_NO_FILE_COMP@@
    $DirectiveFilterFileExt = @@DIRECTIVE_FILTER_FILE_EXT@@
    $DirectiveFilterDirs = @@DIRECTIVE_FILTER_DIRS@@
    $DirectiveKeepOrder = @@DIRECTIVE_KEEP_ORDER@@

    # The program word, then the request command, then the words after it.
    $Program, $Arguments = $Command.Split(" ", 2)
    $RequestComp = "$Program @@REQUEST_COMMAND@@ $Arguments"
    if ($Debug) { __@@PROGRAM@@_debug "RequestComp: $RequestComp" }

    # PowerShell's own word is stale once the cursor has moved: take the
    # last word before the cursor instead.
    if ($WordToComplete -ne "") {
        $WordToComplete = $Arguments.Split(" ")[-1]
    }
    if ($Debug) { __@@PROGRAM@@_debug "New WordToComplete: $WordToComplete" }

    # A flag with its value attached, long (--region=) or short (-r=):
    # complete the value alone and put the flag back in front of every
    # candidate further down.
    $IsEqualFlag = ($WordToComplete -like "-*=*")
    if ($IsEqualFlag) {
        if ($Debug) { __@@PROGRAM@@_debug "Completing equal sign flag" }
        $Flag, $WordToComplete = $WordToComplete.Split("=", 2)
    }

    # --- Build the request: the typed words ---------------------------------
    # The words after the program word, up to the cursor, as the shell
    # resolves them: quotes removed, variables expanded, path patterns and
    # "~" expanded when the program is run. A word that only running code,
    # reading a provider's item or a walk over many folders could resolve is
    # passed as typed, as one argument: a Tab never runs what is typed, and
    # never waits on it. Each word gives a pair: its value, or its typed text
    # where the shell must resolve it, and the same word as shell text, in
    # which nothing can run. Every scan below is linear in the line.
    $Plain = $true
    $Elements = $CommandAst.CommandElements
    $End = $Elements[0].Extent.Text.Length
    $Pairs = @(for ($Index = 1; $Index -lt $Elements.Count; $Index++) {
        $Start = $End + 1
        if ($Start -ge $Command.Length) {
            break
        }
        $Element = $Elements[$Index]
        $Text = $Element.Extent.Text
        $End = $Start + $Text.Length
        if ($End -gt $Command.Length) {
            # The word under a cursor moved back into the line.
            $Text = $Command.Substring($Start)
            $Element = $null
        }
        if ($Text -cmatch '^[-\w./:=+]+$') {
            # Nothing in it for the shell to resolve: the text is the value.
            , @($Text, $Text)
        } elseif ($Element -is [System.Management.Automation.Language.StringConstantExpressionAst] -and
            $Element.StringConstantType -ne 'BareWord' -and $Element.Value -notmatch '[*?\[]|^~') {
            # A quoted text that neither a pattern nor "~" could change.
            , @($Element.Value, $Text)
        } elseif ($null -ne $Element -and (__@@PROGRAM@@_resolvesWithoutCode $Element)) {
            # Left to the shell to resolve.
            $Plain = $false
            , @($Text, $Text)
        } else {
            # As typed, in single quotes, where nothing is expanded.
            $Plain = $false
            , @($Text, ("'" + ($Text -replace '[''\u2018-\u201B]', '$0$0') + "'"))
        }
    })
    $Words = @(foreach ($Pair in $Pairs) { $Pair[0] })
    $Typed = @(foreach ($Pair in $Pairs) { $Pair[1] })

    # --- Build the request: the empty last word -----------------------------
    $Exact = @('@@REQUEST_COMMAND@@') + $Words
    $EmptyWord = $WordToComplete -eq "" -and (-not $IsEqualFlag)
    if ($EmptyWord) {
        # The cursor follows a blank: the program must see an empty last word.
        if ($Debug) { __@@PROGRAM@@_debug "Adding extra empty parameter" }
        # A program started directly gets it as it is. Through the shell,
        # legacy argument passing drops a plain "" on its way to a native
        # program; only an escaped pair of quotes survives it.
        $Exact += ''
        if (__@@PROGRAM@@_usesLegacyArgumentPassing) {
            $RequestComp = "$RequestComp" + ' `"`"'
            $Words += '""'
            $Typed += '`"`"'
        } else {
            $RequestComp = "$RequestComp" + ' ""'
            $Words += ''
            $Typed += '""'
        }
    }

    if ($Debug) { __@@PROGRAM@@_debug "Calling $RequestComp" }

    # --- Run the request ---------------------------------------------------
    # The program runs under the name typed, so that an alias or a function
    # of that name is what runs, as for the line itself. Plain words are
    # handed over directly; otherwise the shell resolves the words as it
    # would on the line, from $Typed, in which nothing can run. Its error
    # stream is discarded, and VO_ACTIVE_HELP is 0 for it: this script shows
    # no active help. The session is left as it was.
    $FullLanguage = $ExecutionContext.SessionState.LanguageMode -eq "FullLanguage"
    $ProgramName = $Elements[0].Extent.Text
    if ($Elements[0] -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
        $ProgramName = $Elements[0].Value
    }
    $Answer = $null
    $Native = $null
    $Location = $ExecutionContext.SessionState.Path.CurrentLocation
    if ($FullLanguage -and $Plain -and $Location.Provider.Name -eq 'FileSystem') {
        $Native = $ExecutionContext.InvokeCommand.GetCommand($ProgramName, 'All')
    }
    if ($Native -is [System.Management.Automation.ApplicationInfo]) {
        $Answer = __@@PROGRAM@@_startProgram $Native.Path $Exact $Location.ProviderPath
    } else {
        # --- Run the request: through the shell ------------------------------
        # The output goes to a file of its own, which keeps a native
        # program's bytes as they are: collected directly, the shell would
        # split lines at a lone CR. The session's state that the call
        # changes is put back afterwards.
        $Saved = __@@PROGRAM@@_saveSession $FullLanguage
        $PSNativeCommandUseErrorActionPreference = $false
        $AnswerFile = $null
        try {
            $AnswerFile = (Microsoft.PowerShell.Utility\New-TemporaryFile).FullName
            ${env:@@ACTIVE_HELP_VAR@@} = '0'
            if ($Saved.SwapEncoding) {
                [Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false)
            }
            if ($Plain) {
                & $ProgramName @@REQUEST_COMMAND@@ @Words 2>$null > $AnswerFile
            } else {
                Microsoft.PowerShell.Utility\Invoke-Expression "& `$ProgramName @@REQUEST_COMMAND@@ $($Typed -join ' ') 2>`$null > `$AnswerFile"
            }
            $Answer = Microsoft.PowerShell.Management\Get-Content -LiteralPath $AnswerFile -Raw -Encoding utf8
        } catch {
            if ($Debug) { __@@PROGRAM@@_debug "The program could not be run: $_" }
        } finally {
            __@@PROGRAM@@_restoreSession $Saved
            if ($AnswerFile) {
                Microsoft.PowerShell.Management\Remove-Item -LiteralPath $AnswerFile -Force -ErrorAction Ignore
            }
        }
    }

    # --- Read the answer ---------------------------------------------------
    # Lines end at LF alone, one CR before it dropped: a lone CR belongs to
    # the text of its line, never starts a line or a directive.
    # The last line is the directive line when it begins with a colon: a
    # decimal number of at most nine digits, anything else reads as 0. No
    # answer, or a last line without a colon, has no directive line: 0.
    # Nothing of the answer is ever evaluated.
    # The candidate lines are kept joined by LF, as $Joined ($null for no
    # line), which the steps below change in bulk: they are split into an
    # array only where a step must look at each line.
    # A long answer's text is copied as little as possible: each copy of it
    # is a large object, and those make the collector sweep the whole heap.
    $Directive = 0
    $DirectiveLine = $null
    $Joined = $null
    if ($Answer) {
        $Answer = $Answer.Replace("`r`n", "`n")
        $End = $Answer.Length
        if ($Answer[-1] -eq "`n") {
            $End = $End - 1
        }
        $LastStart = 0
        if ($End -gt 0) {
            $LastStart = $Answer.LastIndexOf([char]10, $End - 1) + 1
        }
        if ($LastStart -lt $End -and $Answer[$LastStart] -eq ':') {
            $DirectiveLine = $Answer.Substring($LastStart, $End - $LastStart)
            if ($DirectiveLine -cmatch '^:[0-9]{1,9}$') {
                $Directive = [int]$DirectiveLine.Substring(1)
            }
            if ($LastStart -gt 0) {
                $Joined = $Answer.Substring(0, $LastStart - 1)
            }
        } else {
            $Joined = $Answer.Substring(0, $End)
        }
    }
    # --- Read the answer: the candidate lines ------------------------------
    # Every line equal to the directive line is dropped with it: line by
    # line, when its text occurs at all (bench/steps-powershell.ps1, 10,000
    # described candidates, warm: 0.2 ms against 13.8 ms for this step).
    if ($null -ne $Joined -and $null -ne $DirectiveLine -and $Joined.Contains($DirectiveLine)) {
        $Lines = @($Joined.Split("`n") -cne $DirectiveLine)
        $Joined = if ($Lines.Count -gt 0) { [string]::Join("`n", $Lines) } else { $null }
    }
    if ($Debug) {
        $Lines = if ($null -ne $Joined) { $Joined.Split("`n") } else { @() }
        __@@PROGRAM@@_debug "The completion directive is: $Directive"
        __@@PROGRAM@@_debug "The completions are: $Lines"
    }

    # --- Apply the directive: the candidate lines ---------------------------
    if (($Directive -band $DirectiveError) -ne 0) {
        if ($Debug) { __@@PROGRAM@@_debug "The program reported an error: no completions" }
        return
    }

    # Each line is a value, then optionally a tab and its description.
    if ($Debug) {
        foreach ($Line in $Lines) {
            $Name, $Description = $Line.Split("`t", 2)
            __@@PROGRAM@@_debug "Name: $Name Description: $Description"
        }
    }
    # Lines whose value no result can carry are left out, in one pass:
    # - a NUL, since no native program can receive one in an argument, so no
    #   text put into the line would run as such a value;
    # - an empty value, since a result must have a text to insert, and one
    #   such line would make the whole completion fail.
    if ($null -ne $Joined) {
        $HasNul = $Joined.Contains("`0")
        $HasEmpty = $Joined.Length -eq 0 -or $Joined[0] -eq "`t" -or $Joined[0] -eq "`n" -or
            $Joined[-1] -eq "`n" -or $Joined.Contains("`n`n") -or $Joined.Contains("`n`t")
        if ($HasNul -or $HasEmpty) {
            if ($Debug -and $HasNul) { __@@PROGRAM@@_debug "Values holding a NUL cannot be passed: left out" }
            if ($Debug -and $HasEmpty) { __@@PROGRAM@@_debug "Lines with an empty value: left out" }
            $Lines = @($Joined.Split("`n") -notmatch '^[^\t]*\x00|^(\t|$)')
            $Joined = if ($Lines.Count -gt 0) { [string]::Join("`n", $Lines) } else { $null }
        }
    }
    # The values that begin with the word, ignoring case; the word is text,
    # not a pattern. The widest value received before this filter sets the
    # column of the descriptions: measured here only when the filter drops
    # lines, and otherwise with the order of the values below.
    $DescriptionOfLine = '\t[^\n]*'
    $Longest = 0
    if ($WordToComplete -ne "" -and $null -ne $Joined) {
        foreach ($Name in ($Joined -replace $DescriptionOfLine, '').Split("`n")) {
            if ($Longest -lt $Name.Length) {
                $Longest = $Name.Length
            }
        }
        $Lines = @($Joined.Split("`n") -match ('^' + [regex]::Escape($WordToComplete)))
        $Joined = if ($Lines.Count -gt 0) { [string]::Join("`n", $Lines) } else { $null }
    }
    # --- Apply the directive: its other bits -------------------------------
    $Space = " "
    if (($Directive -band $DirectiveNoSpace) -ne 0) {
        if ($Debug) { __@@PROGRAM@@_debug "DirectiveNoSpace is called" }
        $Space = ""
    }

    if ((($Directive -band $DirectiveFilterFileExt) -ne 0) -or
        (($Directive -band $DirectiveFilterDirs) -ne 0)) {
        if ($Debug) { __@@PROGRAM@@_debug "DirectiveFilterFileExt DirectiveFilterDirs are not supported" }
        # Returning nothing leaves PowerShell to complete paths, unfiltered.
        return
    }

    # --- Apply the directive: values and descriptions ----------------------
    # The values as they are offered, and their descriptions, in step with
    # the lines. A value ends at its tab; a description starts after it, and
    # is empty on a line without one.
    $ValueText = $Joined -replace $DescriptionOfLine, ''
    $DescriptionText = $Joined -replace '(?m)^[^\t\n]*\t?', ''
    $Names = @()
    $Descriptions = @()
    if ($null -ne $Joined) {
        $Names = $ValueText.Split("`n")
        $Descriptions = $DescriptionText.Split("`n")
    }
    if ($IsEqualFlag) {
        # The flag goes back in front of each value.
        if ($Debug) {
            foreach ($Name in $Names) {
                __@@PROGRAM@@_debug "Join the equal sign flag back to the completion value"
            }
        }
        $Names = @($Names -replace '^', ($Flag.Replace('$', '$$') + '='))
    }

    # --- Apply the directive: the order ------------------------------------
    # Sorted means as Sort-Object compares texts (current culture, ignoring
    # case): each value strictly greater than the one before. Answers mostly
    # come sorted, and then sorting is skipped.
    $Measure = $WordToComplete -eq "" -and $Names.Count -gt 0
    $CheckOrder = ($Directive -band $DirectiveKeepOrder) -eq 0 -and $Names.Count -gt 1
    $Unsorted = $false
    if ($FullLanguage) {
        # The widest value and the order, each in one call that loops in
        # .NET: each value's length, and each value compared with the next
        # one (bench/steps-powershell.ps1, 10,000 described candidates,
        # warm: 4.6 ms against 5.7 ms for a loop here).
        if ($Measure) {
            $LengthOf = [System.Delegate]::CreateDelegate([System.Func[string, int]], [string].GetProperty('Length').GetGetMethod())
            $Longest = [System.Linq.Enumerable]::Max([string[]]$Names, $LengthOf)
        }
        if ($CheckOrder) {
            $Compare = [System.Delegate]::CreateDelegate([System.Func[string, string, int]], [System.StringComparer]::CurrentCultureIgnoreCase, 'Compare')
            $Unsorted = [System.Linq.Enumerable]::Max([System.Linq.Enumerable]::Zip([string[]]$Names, [System.Linq.Enumerable]::Skip([string[]]$Names, 1), $Compare)) -ge 0
        }
    } elseif ($Measure -or $CheckOrder) {
        # A constrained session calls no such methods: one loop for both.
        $CultureIgnoreCase = [System.StringComparison]::CurrentCultureIgnoreCase
        $Previous = $null
        foreach ($Name in $Names) {
            if ($Measure -and $Longest -lt $Name.Length) {
                $Longest = $Name.Length
            }
            if ($CheckOrder -and $null -ne $Previous -and [string]::Compare($Previous, $Name, $CultureIgnoreCase) -ge 0) {
                $Unsorted = $true
                $CheckOrder = $false
            }
            $Previous = $Name
        }
    }
    if ($Unsorted) {
        $Order = @(for ($Index = 0; $Index -lt $Names.Count; $Index++) { $Index })
        $Order = @($Order | Microsoft.PowerShell.Utility\Sort-Object -Property @{ Expression = { $Names[$_] } })
        $Names = @(foreach ($Index in $Order) { $Names[$Index] })
        $Descriptions = @(foreach ($Index in $Order) { $Descriptions[$Index] })
        $ValueText = [string]::Join("`n", $Names)
        $DescriptionText = [string]::Join("`n", $Descriptions)
    }

    # --- Apply the directive: no file completion ---------------------------
    if (($Directive -band $DirectiveNoFileComp) -ne 0) {
        if ($Debug) { __@@PROGRAM@@_debug "DirectiveNoFileComp is called" }
        if ($Names.Count -eq 0) {
            # One empty string keeps PowerShell from completing paths; a
            # completion result cannot carry an empty text.
            ""
            return
        }
    }

    # --- Present the candidates: the Tab mode ------------------------------
    # The line editor's Tab function decides how the results are shaped.
    # The line editor's own method answers for the Tab chord alone, at a
    # fraction of the cmdlet's cost; a constrained session may only call the
    # cmdlet, which also loads the module when it is not loaded yet.
    $Mode = $null
    try {
        if ($FullLanguage -and ('Microsoft.PowerShell.PSConsoleReadLine' -as [type])) {
            $Mode = ([Microsoft.PowerShell.PSConsoleReadLine]::GetKeyHandlers([string[]]@('Tab'))).Function
        } else {
            $Mode = (PSReadLine\Get-PSReadLineKeyHandler -Chord Tab).Function
        }
    } catch {
    }
    if ($Debug) { __@@PROGRAM@@_debug "Mode: $Mode" }

    # --- Present the candidates: the values that go into the line ----------
    $Complete = $Mode -eq "Complete"
    $Several = $Names.Count -gt 1
    if ($Complete -and $Names.Count -eq 1 -and $Debug) { __@@PROGRAM@@_debug "Only one completion left" }
    # Like bash, "Complete" lists several candidates with their descriptions
    # in a column, and the line receives the common start of their escaped
    # values; a lone candidate is inserted with the blank after it. Like
    # zsh, "MenuComplete" shows a menu, with the highlighted candidate's
    # description below it. "TabCompleteNext" and any other binding cycle
    # through the candidates; the user types the blank.
    $Column = $Complete -and $Several
    $After = ""
    if (($Complete -and -not $Several) -or $Mode -eq "MenuComplete") {
        $After = $Space
    }
    # The values go into the line as __@@PROGRAM@@_escapeStringWithSpecialChars
    # writes them. Most answers hold no value that it would change: one
    # match over the kept lines, joined, tells, and then the values go in as
    # they are. A plain value is made of word characters and a few others
    # that are text wherever they stand; one that begins with a dash holds
    # no "." or ":", which would end a parameter token. A value with the
    # flag in front is escaped whole.
    $PlainValue = '(?:[\w/=+.:][-\w/=+.:]*|[-\u2013-\u2015][-\w/=+]*)$'
    $Escape = $IsEqualFlag -or $ValueText -cmatch "(?m)^(?!$PlainValue)"
    $Values = $Names
    if ($Escape) {
        $Values = @($Names | __@@PROGRAM@@_escapeStringWithSpecialChars)
    }
    # --- Present the candidates: the texts shown ---------------------------
    # What is shown, values and descriptions alike, is text on the terminal,
    # never a control sequence: as the program makes its descriptions
    # printable, a TAB shows as a blank, other C0 controls and DEL in caret
    # form ("^[" for ESC), a C1 control as U+FFFD. The line gets the value
    # itself. One search tells whether any line needs this: a control other
    # than the TAB after the value, or a second TAB.
    # The texts are changed joined, one line each: one replacement over the
    # whole list, where one over each of its items would cost a call apiece.
    $C0 = '[\x00-\x09\x0B-\x1F\x7F]'
    $C1 = '[\x80-\x9F]'
    $ControlChars = [char[]]@(0..8 + 11..31 + 127..159)
    $Controls = $null -ne $Joined -and ($Joined.IndexOfAny($ControlChars) -ge 0 -or $DescriptionText.Contains("`t"))
    $Shown = $Names
    if ($Controls) {
        $Caret = { '^' + [char]([int][char]$_.Value -bxor 0x40) }
        $Shown = ([string]::Join("`n", $Names) -replace $C0, $Caret -replace $C1, "$([char]0xFFFD)").Split("`n")
        $DescriptionText = $DescriptionText.Replace("`t", " ") -replace $C0, $Caret -replace $C1, "$([char]0xFFFD)"
        $Descriptions = $DescriptionText.Split("`n")
    }
    # A completion result refuses an empty text: one blank stands for "no
    # description", and so does a description of one blank. Where every
    # line has one, as in most answers, the texts are used as they are
    # (bench/steps-powershell.ps1, 10,000 described candidates, warm: 0.7 ms
    # against 5.1 ms for this step).
    if ($DescriptionText.Length -eq 0 -or $DescriptionText[0] -eq "`n" -or
        $DescriptionText[-1] -eq "`n" -or $DescriptionText.Contains("`n`n")) {
        $Descriptions = ($DescriptionText -replace '(?m)^$', ' ').Split("`n")
    }
    if ($After -and -not $Column) {
        $Values = @($Values -replace '$', $After)
    }

    # --- Present the candidates: the results -------------------------------
    # Only a full-language session makes results; the loops of what is left
    # run in .NET, each in one call.
    if (-not $FullLanguage) {
        $Values
        return
    }
    $ResultType = [System.Management.Automation.CompletionResultType]::ParameterValue
    $Values = [string[]]$Values
    $Shown = [string[]]$Shown
    $Descriptions = [string[]]$Descriptions
    $Enumerable = [System.Linq.Enumerable]
    # In the column, each value is padded to the widest value received, and
    # followed by its description in parentheses after two blanks when it
    # has one.
    if ($Values.Count -lt 500) {
        for ($Index = 0; $Index -lt $Values.Count; $Index++) {
            $Text = $Shown[$Index]
            if ($Column) {
                $Text = $Text.PadRight($Longest)
                if ($Descriptions[$Index] -cne ' ') {
                    $Text += "  ($($Descriptions[$Index]))"
                }
            }
            [System.Management.Automation.CompletionResult]::new($Values[$Index], $Text, $ResultType, $Descriptions[$Index])
        }
        return
    }

    # --- Present the candidates: the results of a long list ----------------
    # A long list: a function compiled for this press makes result i from
    # the i-th texts, and one call maps it over the list. Compiling costs
    # about 2 ms, a statement a candidate about 4 us, hence the bound of 500
    # (bench/steps-powershell.ps1, 10,000 described candidates, warm: 21 ms
    # against 34 ms for this step and the results' trip back).
    # The function makes the column's text as the loop above does.
    $Expression = [System.Linq.Expressions.Expression]
    $Position = $Expression::Parameter([int], 'index')
    $Text = $Expression::ArrayIndex($Expression::Constant($Shown), $Position)
    $Description = $Expression::ArrayIndex($Expression::Constant($Descriptions), $Position)
    if ($Column) {
        $Concat3 = [string].GetMethod('Concat', [type[]]@([string], [string], [string]))
        $Padded = $Expression::Call($Text, [string].GetMethod('PadRight', [type[]]@([int])), [System.Linq.Expressions.Expression[]]@($Expression::Constant($Longest)))
        $InParentheses = $Expression::Call($Concat3, [System.Linq.Expressions.Expression[]]@($Expression::Constant('  ('), $Description, $Expression::Constant(')')))
        $Suffix = $Expression::Condition($Expression::Equal($Description, $Expression::Constant(' ')), $Expression::Constant(''), $InParentheses)
        $Text = $Expression::Call([string].GetMethod('Concat', [type[]]@([string], [string])), [System.Linq.Expressions.Expression[]]@($Padded, $Suffix))
    }
    $Parts = [System.Linq.Expressions.Expression[]]@(
        $Expression::ArrayIndex($Expression::Constant($Values), $Position),
        $Text,
        $Expression::Constant($ResultType),
        $Description)
    $Constructor = [System.Management.Automation.CompletionResult].GetConstructor([type[]]@([string], [string], $ResultType.GetType(), [string]))
    # "New" is called through reflection: PowerShell reads ::New as a
    # constructor of the class itself.
    $Body = $Expression.GetMethod('New', [type[]]@([System.Reflection.ConstructorInfo], [System.Linq.Expressions.Expression[]])).Invoke($null, @($Constructor, $Parts))
    $Make = $Expression::Lambda([System.Func[int, System.Management.Automation.CompletionResult]], $Body, [System.Linq.Expressions.ParameterExpression[]]@($Position)).Compile()
    $Enumerable::ToArray($Enumerable::Select($Enumerable::Range(0, $Values.Count), $Make))
}

Register-ArgumentCompleter -CommandName '@@PROGRAM@@' -ScriptBlock ${__@@SAFE_NAME@@CompleterBlock}
