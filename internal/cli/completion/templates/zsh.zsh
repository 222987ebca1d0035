#compdef @@PROGRAM@@
compdef _@@PROGRAM@@ @@PROGRAM@@

# zsh completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

__@@PROGRAM@@_debug()
{
    local file="$BASH_COMP_DEBUG_FILE"
    if [[ -n ${file} ]]; then
        # Only a regular file (through symlinks), or a new one in an existing
        # folder: a FIFO would block the shell, and a folder or a device would
        # print errors on every TAB.
        if [[ -f ${file} && -w ${file} ]] ||
            [[ ! -e ${file} && ! -L ${file} && -d ${file:h} && -w ${file:h} ]]; then
            print -r -- "$*" 2>/dev/null >>| "${file}"
        fi
    fi
}

_@@PROGRAM@@()
{
    # The options of any completion function, whatever the options (or the
    # emulation) this file was loaded with.
    emulate -L zsh
    setopt local_options ${_comp_options[@]}

    local directiveError=@@DIRECTIVE_ERROR@@
    local directiveNoSpace=@@DIRECTIVE_NO_SPACE@@
    local directiveNoFileComp=@@DIRECTIVE_NO_FILE_COMP@@
    local directiveFilterFileExt=@@DIRECTIVE_FILTER_FILE_EXT@@
    local directiveFilterDirs=@@DIRECTIVE_FILTER_DIRS@@
    local directiveKeepOrder=@@DIRECTIVE_KEEP_ORDER@@

    local lastParam lastChar requestComp out directive comp lastLine filter subdir
    local -a completions candidates longValues flagPrefix noSpace keepOrder filters listDirs
    # Set by the (#m) pattern flag below.
    local MATCH MBEGIN MEND
    local activeHelpMarker="@@ACTIVE_HELP_MARKER@@"
    local hasActiveHelp=0
    # Logging costs a function call per line; skip them all when it is off.
    local debug=${BASH_COMP_DEBUG_FILE:+1}
    local tab=$'\t'

    (( debug )) && __@@PROGRAM@@_debug $'\n========= starting completion logic =========='
    (( debug )) && __@@PROGRAM@@_debug "CURRENT: ${CURRENT}, words[*]: ${words[*]}"

    # Only the words up to the cursor count: the user may have moved the
    # cursor back into the line. An empty current word stays as an empty
    # last element.
    words=("${(@)words[1,CURRENT]}")
    (( debug )) && __@@PROGRAM@@_debug "Truncated words[*]: ${words[*]},"

    lastParam=${words[-1]}
    lastChar=${lastParam[-1]}
    (( debug )) && __@@PROGRAM@@_debug "lastParam: ${lastParam}, lastChar: ${lastChar}"

    # zsh replaces the whole current word, flag included, so for a word such
    # as --flag=val the inserted values must keep "--flag=" in front of them:
    # the text from the first "-" to the last "=".
    if [[ ${lastParam} == *-*=* ]]; then
        comp=${lastParam%=*}=
        flagPrefix=(-P "-${comp#*-}")
    fi

    # The first word is used as typed, so an alias or a path to the program
    # works as well.
    requestComp="${words[1]} @@REQUEST_COMMAND@@ ${words[2,-1]}"
    if [[ -z ${lastChar} ]]; then
        # The last word is complete: ask about a new, empty word.
        (( debug )) && __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp="${requestComp} \"\""
    fi

    (( debug )) && __@@PROGRAM@@_debug "About to call: eval ${requestComp}"

    # The shell resolves quotes, variables and globs in each typed word, as
    # on a command line, but a TAB must never run anything the user typed: a
    # word holding a command or process substitution, or a form that can
    # evaluate text as code (arithmetic subscripts, expansion flags, nested
    # expansions, glob flags, dynamic directory names), goes to the program
    # exactly as typed. Glob qualifiers, which can run code, are switched off.
    # Nor is a word that the lexer would not read as one word. All of it
    # happens in the subshell that then becomes the program, so nothing
    # leaks into the user's shell and only one process is started. (No
    # quote characters in comments inside the substitution: zsh reads them.)
    out=$(
        setopt extended_glob no_bare_glob_qual no_glob_subst no_sh_word_split no_ksh_arrays
        local word first=1
        local -a request evaluated tokens
        for word in "${(@)words}"; do
            [[ -z ${word} ]] && continue
            tokens=(${(z)word})
            if (( ${#tokens} != 1 )) ||
                [[ ${word} == *[\`]* || ${word} == *\$[\(\[]* || ${word} == *[\<\>=]\(* ||
                ${word} == *\(\#* || ${word} == *\~\[* ||
                ${word} == *\$[[:IDENT:]\*@\#\?\!\$-]#\[* ||
                ${word} == *\$\{[[:IDENT:]]##\}\[* ||
                ${word//\$\{[[:IDENT:]]##\}/} == *\$\{* ]]; then
                request+=("${word}")
            elif eval "evaluated=( ${word} )" 2>/dev/null; then
                request+=("${(@)evaluated}")
            else
                request+=("${word}")
            fi
            if (( first )); then
                first=0
                request+=(@@REQUEST_COMMAND@@)
            fi
        done
        if [[ -z ${lastChar} ]]; then
            request+=('')
        fi
        if (( ${+functions[${request[1]}]} )); then
            "${(@)request}" 2>/dev/null
        else
            exec "${(@)request}" 2>/dev/null
        fi
    )
    (( debug )) && __@@PROGRAM@@_debug "completion output: ${out}"

    lastLine=${out##*$'\n'}
    (( debug )) && __@@PROGRAM@@_debug "last line: ${lastLine}"

    if [[ ${lastLine} == :* ]]; then
        # Only a decimal number of up to nine digits is a directive; anything
        # else counts as 0. It is never evaluated.
        directive=${lastLine#:}
        if [[ -n ${directive} && ${directive} != *[^0123456789]* && ${#directive} -le 9 ]]; then
            directive=$(( 10#${directive} ))
        else
            directive=0
        fi
        # Drop the directive line and the newline in front of it (by length:
        # a suffix pattern takes quadratic time on a long answer).
        out=${out[1,-$(( ${#lastLine} + 2 ))]}
    else
        (( debug )) && __@@PROGRAM@@_debug "No directive found.  Setting do default"
        directive=0
    fi

    (( debug )) && __@@PROGRAM@@_debug "directive: ${directive}"
    (( debug )) && __@@PROGRAM@@_debug "completions: ${out}"
    (( debug )) && __@@PROGRAM@@_debug "flagPrefix: ${flagPrefix[*]}"

    if (( directive & directiveError )); then
        (( debug )) && __@@PROGRAM@@_debug "Completion received error. Ignoring completions."
        return 0
    fi

    # Non-empty lines, in the answer's order. The passes over all lines
    # below are made only when some line needs them: answers can be long.
    # (Unquoted, the split drops the empty ones.)
    candidates=(${(f)out})
    local -i helpIndex=${candidates[(I)${activeHelpMarker}*]}

    # Active help is shown as it is: compadd -x would expand prompt escapes,
    # so every "%" is doubled.
    if (( debug || helpIndex )); then
        for comp in "${(@)candidates}"; do
            if [[ ${comp[1,${#activeHelpMarker}]} == "${activeHelpMarker}" ]]; then
                (( debug )) && __@@PROGRAM@@_debug "ActiveHelp found: $comp"
                comp=${comp[${#activeHelpMarker}+1,-1]}
                if [[ -n ${comp} ]]; then
                    compadd -x "${comp//\%/%%}"
                    (( debug )) && __@@PROGRAM@@_debug "ActiveHelp will need delimiter"
                    hasActiveHelp=1
                fi
            else
                comp=${${${comp//\\/\\\\}//:/\\:}//$tab/:}
                (( debug )) && __@@PROGRAM@@_debug "Adding completion: ${comp}"
            fi
        done
    fi
    (( helpIndex )) && candidates=("${(@)candidates:#${activeHelpMarker}*}")

    # _describe crashes zsh 5.9 on values of a few thousand characters, so
    # longer values are added directly, without their descriptions.
    if (( ${candidates[(I)${~${(l:4097::?:)${:-}}}*]} )); then
        for comp in "${(@)candidates}"; do
            if (( ${#${comp%%$tab*}} > 4096 )); then
                longValues+=("${comp%%$tab*}")
            else
                completions+=("${comp}")
            fi
        done
        candidates=("${(@)completions}")
    fi

    # _describe takes "value:description": a backslash or a colon inside
    # either part must be escaped, and the tab before the description
    # becomes the separating colon.
    completions=("${(@)candidates}")
    if [[ ${out} == *[\\:]* ]]; then
        completions=("${(@)${(@)completions//\\/\\\\}//:/\\:}")
    fi
    completions=("${(@)completions//$tab/:}")

    # Separate the help texts from what follows them: candidates, or the
    # file names that zsh may still offer.
    if (( hasActiveHelp )); then
        if (( ${#completions} )) || ! (( directive & directiveNoFileComp )); then
            (( debug )) && __@@PROGRAM@@_debug "Adding activeHelp delimiter"
            compadd -x "--"
            hasActiveHelp=0
        fi
    fi

    if (( directive & directiveNoSpace )); then
        (( debug )) && __@@PROGRAM@@_debug "Activating nospace."
        noSpace=(-S '')
    fi

    if (( directive & directiveKeepOrder )); then
        (( debug )) && __@@PROGRAM@@_debug "Activating keep order."
        keepOrder=(-V)
    fi

    # _arguments evaluates its action, so everything taken from the line or
    # the answer is quoted into it.
    if (( directive & directiveFilterFileExt )); then
        # The candidates are extensions; _files wants glob patterns, which it
        # splits at blanks, evaluates, and reads a final group of as glob
        # qualifiers (which can run code). So an extension is matched
        # literally; a pattern keeps its wildcards and alternatives, but a
        # group without alternatives and every "#" are matched literally.
        # A character matched literally is written as an escaped bracket
        # expression, which survives the evaluation and is never a group;
        # a blank, which _files splits at even when escaped, matches any
        # blank.
        for filter in "${(@)candidates%%$tab*}"; do
            if [[ ${filter[1]} != '*' ]]; then
                filter="*.${filter//(#m)[^[:alnum:]_.\/-]/[\\${MATCH}]}"
            else
                if [[ ${filter} == *[\#]* || ${filter} == *\([^\|\)]#\)* ]]; then
                    filter=${filter//(#m)[\#\(\)]/[\\${MATCH}]}
                fi
                filter=${filter//(#m)[^[:alnum:]_.\/*?|()~^#<>!\[\]\\-]/[\\${MATCH}]}
            fi
            # _files splits its patterns at blanks, even escaped ones.
            filters+=(-g "${filter//\[\\ \]/[[:blank:]]}")
        done
        filter="_files ${(j: :)${(@q)filters}} ${(j: :)${(@q)flagPrefix}}"
        (( debug )) && __@@PROGRAM@@_debug "File filtering command: ${filter}"
        # A malformed pattern must not print errors on the terminal.
        _arguments "*:filename:${filter}" 2>/dev/null
    elif (( directive & directiveFilterDirs )); then
        # Directories only; a candidate names the directory to list. It is
        # listed from where the shell stands, which never changes folder.
        subdir=${candidates[1]%%$tab*}
        if [[ -n ${subdir} ]]; then
            (( debug )) && __@@PROGRAM@@_debug "Listing directories in $subdir"
            [[ -d ${subdir} && -x ${subdir} ]] && listDirs=("${subdir}")
        else
            (( debug )) && __@@PROGRAM@@_debug "Listing directories in ."
        fi
        if (( ${#listDirs} )); then
            _arguments "*:dirname:_files -/ -W listDirs ${(j: :)${(@q)flagPrefix}}"
        else
            _arguments "*:dirname:_files -/ ${(j: :)${(@q)flagPrefix}}"
        fi
    else
        (( debug )) && __@@PROGRAM@@_debug "Calling _describe"
        # Only completions is needed from here on; a long answer need not
        # be carried through _describe twice over.
        out= candidates=()
        if (( ${#longValues} )) &&
            compadd "${(@)flagPrefix}" "${(@)noSpace}" -- "${(@)longValues}"; then
            (( debug )) && __@@PROGRAM@@_debug "Added ${#longValues} long values directly"
            _describe "${(@)keepOrder}" "completions" completions "${(@)flagPrefix}" "${(@)noSpace}"
            (( debug )) && __@@PROGRAM@@_debug "_describe found some completions"
            return 0
        elif _describe "${(@)keepOrder}" "completions" completions "${(@)flagPrefix}" "${(@)noSpace}"; then
            (( debug )) && __@@PROGRAM@@_debug "_describe found some completions"
            return 0
        else
            (( debug )) && __@@PROGRAM@@_debug "_describe did not find completions."
            (( debug )) && __@@PROGRAM@@_debug "Checking if we should do file completion."
            if (( directive & directiveNoFileComp )); then
                (( debug )) && __@@PROGRAM@@_debug "deactivating file completion"
                # A failure lets zsh go on with its other ways of matching,
                # such as matching inside words.
                return 1
            else
                (( debug )) && __@@PROGRAM@@_debug "Activating file completion"
                # Last command: its status is the function's.
                _arguments "*:filename:_files ${(j: :)${(@q)flagPrefix}}"
            fi
        fi
    fi
}

# Loaded from fpath, this file runs as the body of _@@PROGRAM@@: answer the first completion now
if [ "$funcstack[1]" = "_@@PROGRAM@@" ]; then
    _@@PROGRAM@@
fi
