#compdef @@PROGRAM@@
compdef _@@PROGRAM@@ @@PROGRAM@@

# zsh completion for @@PROGRAM_FIELD@@ -*- shell-script -*-

__@@PROGRAM@@_debug()
{
    local file="$BASH_COMP_DEBUG_FILE"
    if [[ -n ${file} ]]; then
        echo "$*" >> "${file}"
    fi
}

_@@PROGRAM@@()
{
    local directiveError=@@DIRECTIVE_ERROR@@
    local directiveNoSpace=@@DIRECTIVE_NO_SPACE@@
    local directiveNoFileComp=@@DIRECTIVE_NO_FILE_COMP@@
    local directiveFilterFileExt=@@DIRECTIVE_FILTER_FILE_EXT@@
    local directiveFilterDirs=@@DIRECTIVE_FILTER_DIRS@@
    local directiveKeepOrder=@@DIRECTIVE_KEEP_ORDER@@

    local lastParam lastChar flagPrefix requestComp out directive comp lastLine line
    local noSpace keepOrder filteringCmd filter subdir result pushed
    local -a completions
    local activeHelpMarker="@@ACTIVE_HELP_MARKER@@"
    local hasActiveHelp=0
    local tab=$'\t'

    __@@PROGRAM@@_debug "\n========= starting completion logic =========="
    __@@PROGRAM@@_debug "CURRENT: ${CURRENT}, words[*]: ${words[*]}"

    # Only the words up to the cursor count: the user may have moved the
    # cursor back into the line. Splitting inside double quotes keeps an empty
    # current word as an empty last element.
    words=("${=words[1,CURRENT]}")
    __@@PROGRAM@@_debug "Truncated words[*]: ${words[*]},"

    lastParam=${words[-1]}
    lastChar=${lastParam[-1]}
    __@@PROGRAM@@_debug "lastParam: ${lastParam}, lastChar: ${lastChar}"

    # zsh replaces the whole current word, flag included, so for a word such
    # as --flag=val the inserted values must keep "--flag=" in front of them.
    setopt local_options BASH_REMATCH
    if [[ "${lastParam}" =~ '-.*=' ]]; then
        flagPrefix="-P ${BASH_REMATCH}"
    fi

    # The first word is used as typed, so an alias or a path to the program
    # works as well.
    requestComp="${words[1]} @@REQUEST_COMMAND@@ ${words[2,-1]}"
    if [ "${lastChar}" = "" ]; then
        # The last word is complete: ask about a new, empty word.
        __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp="${requestComp} \"\""
    fi

    __@@PROGRAM@@_debug "About to call: eval ${requestComp}"

    # eval lets the shell resolve quotes and expansions in the typed words.
    out=$(eval ${requestComp} 2>/dev/null)
    __@@PROGRAM@@_debug "completion output: ${out}"

    while IFS= read -r line; do
        lastLine=${line}
    done < <(printf "%s\n" "${out}")
    __@@PROGRAM@@_debug "last line: ${lastLine}"

    if [ "${lastLine[1]}" = : ]; then
        directive=${lastLine[2,-1]}
        # Drop the directive line and the newline in front of it.
        out=${out[1,-$(( ${#lastLine} + 2 ))]}
    else
        __@@PROGRAM@@_debug "No directive found.  Setting do default"
        directive=0
    fi

    __@@PROGRAM@@_debug "directive: ${directive}"
    __@@PROGRAM@@_debug "completions: ${out}"
    __@@PROGRAM@@_debug "flagPrefix: ${flagPrefix}"

    if [ $((directive & directiveError)) -ne 0 ]; then
        __@@PROGRAM@@_debug "Completion received error. Ignoring completions."
        return
    fi

    while IFS= read -r comp; do
        if [ "${comp[1,${#activeHelpMarker}]}" = "${activeHelpMarker}" ]; then
            __@@PROGRAM@@_debug "ActiveHelp found: $comp"
            comp="${comp[$(( ${#activeHelpMarker} + 1 )),-1]}"
            if [ -n "$comp" ]; then
                compadd -x "${comp}"
                __@@PROGRAM@@_debug "ActiveHelp will need delimiter"
                hasActiveHelp=1
            fi
            continue
        fi

        if [ -n "$comp" ]; then
            # _describe takes "value:description"; a colon inside either part
            # must be escaped, and the tab before the description becomes the
            # separating colon.
            comp=${comp//:/\\:}
            comp=${comp//$tab/:}
            __@@PROGRAM@@_debug "Adding completion: ${comp}"
            completions+=("${comp}")
        fi
    done < <(printf "%s\n" "${out}")

    # Separate the help texts from what follows them: candidates, or the
    # file names that zsh may still offer.
    if [ $hasActiveHelp -eq 1 ]; then
        if [ ${#completions} -ne 0 ] || [ $((directive & directiveNoFileComp)) -eq 0 ]; then
            __@@PROGRAM@@_debug "Adding activeHelp delimiter"
            compadd -x "--"
            hasActiveHelp=0
        fi
    fi

    if [ $((directive & directiveNoSpace)) -ne 0 ]; then
        __@@PROGRAM@@_debug "Activating nospace."
        noSpace="-S ''"
    fi

    if [ $((directive & directiveKeepOrder)) -ne 0 ]; then
        __@@PROGRAM@@_debug "Activating keep order."
        keepOrder="-V"
    fi

    if [ $((directive & directiveFilterFileExt)) -ne 0 ]; then
        # The candidates are extensions; _files wants glob patterns.
        filteringCmd='_files'
        for filter in ${completions[@]}; do
            if [ "${filter[1]}" != '*' ]; then
                filter="\*.$filter"
            else
                # Quoted, or eval would expand the pattern here instead of
                # handing it to _files.
                filter=${(q)filter}
            fi
            filteringCmd+=" -g $filter"
        done
        filteringCmd+=" ${flagPrefix}"

        __@@PROGRAM@@_debug "File filtering command: $filteringCmd"
        _arguments '*:filename:'"$filteringCmd"
    elif [ $((directive & directiveFilterDirs)) -ne 0 ]; then
        # Directories only; a candidate names the directory to list.
        subdir="${completions[1]}"
        if [ -n "$subdir" ]; then
            __@@PROGRAM@@_debug "Listing directories in $subdir"
            pushd "${subdir}" >/dev/null 2>&1 && pushed=1
        else
            __@@PROGRAM@@_debug "Listing directories in ."
        fi

        _arguments '*:dirname:_files -/'" ${flagPrefix}"
        result=$?
        if [ -n "$pushed" ]; then
            popd >/dev/null 2>&1
        fi
        return $result
    else
        __@@PROGRAM@@_debug "Calling _describe"
        if eval _describe $keepOrder "completions" completions $flagPrefix $noSpace; then
            __@@PROGRAM@@_debug "_describe found some completions"
            return 0
        else
            __@@PROGRAM@@_debug "_describe did not find completions."
            __@@PROGRAM@@_debug "Checking if we should do file completion."
            if [ $((directive & directiveNoFileComp)) -ne 0 ]; then
                __@@PROGRAM@@_debug "deactivating file completion"
                # A failure lets zsh go on with its other ways of matching,
                # such as matching inside words.
                return 1
            else
                __@@PROGRAM@@_debug "Activating file completion"
                # Last command: its status is the function's.
                _arguments '*:filename:_files'" ${flagPrefix}"
            fi
        fi
    fi
}

# Loaded from fpath, this file runs as the body of _@@PROGRAM@@: answer the first completion now
if [ "$funcstack[1]" = "_@@PROGRAM@@" ]; then
    _@@PROGRAM@@
fi
