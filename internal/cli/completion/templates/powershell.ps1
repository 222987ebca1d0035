# powershell completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

function __@@PROGRAM@@_debug {
    # One line to the debug file, and only when the user has named one.
    if ($env:BASH_COMP_DEBUG_FILE) {
        $args -join ' ' | Out-File -Append -FilePath "$env:BASH_COMP_DEBUG_FILE"
    }
}

filter __@@PROGRAM@@_escapeStringWithSpecialChars {
    # A backtick in front of every character that the parser would otherwise
    # take as syntax or as the end of the word.
    $_ -replace '\s|#|@|\$|;|,|''|\{|\}|\(|\)|"|`|\||<|>|&','`$&'
}

[scriptblock]${__@@SAFE_NAME@@CompleterBlock} = {
    param(
        $WordToComplete,
        $CommandAst,
        $CursorPosition
    )

    # The line as typed, one blank between its words.
    $Command = $CommandAst.CommandElements -join ' '

    __@@PROGRAM@@_debug ""
    __@@PROGRAM@@_debug "========= starting completion logic =========="
    __@@PROGRAM@@_debug "WordToComplete: $WordToComplete Command: $Command CursorPosition: $CursorPosition"

    # Complete at the cursor, which the user may have moved back into the
    # line: everything after it is left out of the request.
    if ($Command.Length -gt $CursorPosition) {
        $Command = $Command.Substring(0, $CursorPosition)
    }
    __@@PROGRAM@@_debug "Truncated command: $Command"

    $DirectiveError = @@DIRECTIVE_ERROR@@
    $DirectiveNoSpace = @@DIRECTIVE_NO_SPACE@@
    $DirectiveNoFileComp = @@DIRECTIVE_NO_FILE_COMP@@
    $DirectiveFilterFileExt = @@DIRECTIVE_FILTER_FILE_EXT@@
    $DirectiveFilterDirs = @@DIRECTIVE_FILTER_DIRS@@
    $DirectiveKeepOrder = @@DIRECTIVE_KEEP_ORDER@@

    # The program word, then the request command, then the words after it.
    $Program, $Arguments = $Command.Split(" ", 2)
    $RequestComp = "$Program @@REQUEST_COMMAND@@ $Arguments"
    __@@PROGRAM@@_debug "RequestComp: $RequestComp"

    # PowerShell's own word is stale once the cursor has moved: take the
    # last word before the cursor instead.
    if ($WordToComplete -ne "") {
        $WordToComplete = $Arguments.Split(" ")[-1]
    }
    __@@PROGRAM@@_debug "New WordToComplete: $WordToComplete"

    # A long flag with its value attached: complete the value alone and put
    # the flag back in front of every candidate further down.
    $IsEqualFlag = ($WordToComplete -like "--*=*")
    if ($IsEqualFlag) {
        __@@PROGRAM@@_debug "Completing equal sign flag"
        $Flag, $WordToComplete = $WordToComplete.Split("=", 2)
    }

    if ($WordToComplete -eq "" -and (-not $IsEqualFlag)) {
        # The cursor follows a blank: the program must see an empty last word.
        __@@PROGRAM@@_debug "Adding extra empty parameter"
        # Legacy argument passing (always so before 7.2, and before 7.3 unless
        # the experimental feature is on) drops a plain "" on its way to a
        # native program; only an escaped pair of quotes survives it.
        if ($PSVersionTable.PSVersion -lt [version]'7.2.0' -or
            ($PSVersionTable.PSVersion -lt [version]'7.3.0' -and -not [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")) -or
            (($PSVersionTable.PSVersion -ge [version]'7.3.0' -or [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")) -and
                $PSNativeCommandArgumentPassing -eq 'Legacy')) {
            $RequestComp = "$RequestComp" + ' `"`"'
        } else {
            $RequestComp = "$RequestComp" + ' ""'
        }
    }

    __@@PROGRAM@@_debug "Calling $RequestComp"
    # This script shows no active help, so the program need not send any.
    ${env:@@ACTIVE_HELP_VAR@@}=0

    # The answer lands in $Out, one element a line; neither it nor the
    # program's error stream is meant for the screen.
    Invoke-Expression -OutVariable out "$RequestComp" 2>&1 | Out-Null

    # The last line is the directive: a colon and a number. No answer at all
    # reads as an empty text, which counts as 0.
    $DirectiveLine = "$($Out | Select-Object -Last 1)"
    [int]$Directive = $DirectiveLine.TrimStart(':')
    __@@PROGRAM@@_debug "The completion directive is: $Directive"

    # What is left are the candidate lines. Kept as an array, as a lone $null
    # would still run once through the pipeline below.
    $Out = @($Out | Where-Object { $_ -ne $DirectiveLine })
    __@@PROGRAM@@_debug "The completions are: $Out"

    if (($Directive -band $DirectiveError) -ne 0) {
        __@@PROGRAM@@_debug "The program reported an error: no completions"
        return
    }

    $Longest = 0
    $Values = @($Out | ForEach-Object {
        # A value, then optionally a tab and its description.
        $Name, $Description = $_.Split("`t", 2)
        __@@PROGRAM@@_debug "Name: $Name Description: $Description"

        # The widest value received sets the column of the descriptions.
        if ($Longest -lt $Name.Length) {
            $Longest = $Name.Length
        }

        # A completion result refuses an empty text: one blank stands for
        # "no description".
        if (-not $Description) {
            $Description = " "
        }
        # New-Object, as a constrained session refuses the type cast.
        New-Object -TypeName PSCustomObject -Property @{
            Name = "$Name"
            Description = "$Description"
        }
    })

    $Space = " "
    if (($Directive -band $DirectiveNoSpace) -ne 0) {
        __@@PROGRAM@@_debug "DirectiveNoSpace is called"
        $Space = ""
    }

    if ((($Directive -band $DirectiveFilterFileExt) -ne 0) -or
        (($Directive -band $DirectiveFilterDirs) -ne 0)) {
        __@@PROGRAM@@_debug "DirectiveFilterFileExt DirectiveFilterDirs are not supported"
        # Returning nothing leaves PowerShell to complete paths, unfiltered.
        return
    }

    # Only the values that begin with the word, ignoring case as PowerShell's
    # wildcards do.
    $Values = @($Values | Where-Object { $_.Name -like "$WordToComplete*" })
    if ($IsEqualFlag) {
        $Values | ForEach-Object {
            __@@PROGRAM@@_debug "Join the equal sign flag back to the completion value"
            $_.Name = $Flag + "=" + $_.Name
        }
    }

    if (($Directive -band $DirectiveKeepOrder) -eq 0) {
        $Values = @($Values | Sort-Object -Property Name)
    }

    if (($Directive -band $DirectiveNoFileComp) -ne 0) {
        __@@PROGRAM@@_debug "DirectiveNoFileComp is called"
        if ($Values.Count -eq 0) {
            # One empty string keeps PowerShell from completing paths; a
            # completion result cannot carry an empty text.
            ""
            return
        }
    }

    # The line editor's Tab function decides how the results are shaped.
    $Mode = (Get-PSReadLineKeyHandler | Where-Object { $_.Key -eq "Tab" }).Function
    __@@PROGRAM@@_debug "Mode: $Mode"

    $FullLanguage = $ExecutionContext.SessionState.LanguageMode -eq "FullLanguage"
    $Values | ForEach-Object {
        $Candidate = $_

        switch ($Mode) {
            # Like bash: a lone candidate is inserted, several are listed
            # with their descriptions in a column.
            "Complete" {
                if ($Values.Count -eq 1) {
                    __@@PROGRAM@@_debug "Only one completion left"
                    $CompletionText = ($Candidate.Name | __@@PROGRAM@@_escapeStringWithSpecialChars) + $Space
                    $ListItemText = $Candidate.Name
                } else {
                    $CompletionText = $Candidate.Name.PadRight($Longest)
                    if ($Candidate.Description -ne " ") {
                        $CompletionText += "  ($($Candidate.Description))"
                    }
                    $ListItemText = $CompletionText
                }
            }

            # Like zsh: a menu, with the highlighted candidate's description
            # shown below it.
            "MenuComplete" {
                $CompletionText = ($Candidate.Name | __@@PROGRAM@@_escapeStringWithSpecialChars) + $Space
                $ListItemText = $Candidate.Name
            }

            # TabCompleteNext and any other binding cycle through the
            # candidates; the user types the blank.
            Default {
                $CompletionText = $Candidate.Name | __@@PROGRAM@@_escapeStringWithSpecialChars
                $ListItemText = $Candidate.Name
            }
        }

        if ($FullLanguage) {
            [System.Management.Automation.CompletionResult]::new($CompletionText, $ListItemText, 'ParameterValue', $Candidate.Description)
        } else {
            $CompletionText
        }
    }
}

Register-ArgumentCompleter -CommandName '@@PROGRAM@@' -ScriptBlock ${__@@SAFE_NAME@@CompleterBlock}
