# bash completion V2 for @@PROGRAM_FIELD@@ -*- shell-script -*-

__@@PROGRAM@@_debug()
{
    # ${var-} keeps an unset variable from failing under `set -u`.
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        local IFS=' '
        printf '%s\n' "$*" >> "${BASH_COMP_DEBUG_FILE}"
    fi
}

# For the bash-completion package of bash 3, which lacks _init_completion.
__@@PROGRAM@@_init_completion()
{
    COMPREPLY=()
    _get_comp_words_by_ref "$@" cur prev words cword
}

# Asks the program for the candidates of the words up to the cursor.
# Sets out (the answer without its directive line) and directive.
__@@PROGRAM@@_get_completion_results()
{
    local requestComp lastParam lastChar args

    # The first word stays as typed, so an alias of the program or a path
    # to it runs the same program.
    args=("${words[@]:1}")
    requestComp="${words[0]} @@REQUEST_COMMAND@@ ${args[*]}"

    lastParam=${words[$((${#words[@]}-1))]}
    lastChar=${lastParam: -1}
    __@@PROGRAM@@_debug "lastParam ${lastParam}, lastChar ${lastChar}"

    if [[ -z ${cur} && ${lastChar} != "=" ]]; then
        # The last typed word is complete: ask for a new, empty one.
        __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp="${requestComp} ''"
    fi

    # "=" breaks words for bash, which replaces only the text after it.
    if [[ ${cur} == -*=* ]]; then
        cur="${cur#*=}"
    fi

    __@@PROGRAM@@_debug "Calling ${requestComp}"
    # eval resolves quotes and expansions in the typed words.
    out=$(eval "${requestComp}" 2>/dev/null)

    directive=${out##*:}
    out=${out%:*}
    if [[ ${directive} == "${out}" ]]; then
        # No ":" anywhere: the answer has no directive line.
        directive=0
    fi
    __@@PROGRAM@@_debug "The completion directive is: ${directive}"
    __@@PROGRAM@@_debug "The completions are: ${out}"
}

__@@PROGRAM@@_process_completion_results()
{
    local directiveError=@@DIRECTIVE_ERROR@@
    local directiveNoSpace=@@DIRECTIVE_NO_SPACE@@
    local directiveNoFileComp=@@DIRECTIVE_NO_FILE_COMP@@
    local directiveFilterFileExt=@@DIRECTIVE_FILTER_FILE_EXT@@
    local directiveFilterDirs=@@DIRECTIVE_FILTER_DIRS@@
    local directiveKeepOrder=@@DIRECTIVE_KEEP_ORDER@@

    if (( (directive & directiveError) != 0 )); then
        __@@PROGRAM@@_debug "The completion code of the program reported an error"
        return
    fi

    if (( (directive & directiveNoSpace) != 0 )); then
        if [[ $(type -t compopt) == "builtin" ]]; then
            __@@PROGRAM@@_debug "Activating no space"
            compopt -o nospace
        else
            __@@PROGRAM@@_debug "No space directive not supported in this version of bash"
        fi
    fi
    if (( (directive & directiveKeepOrder) != 0 )); then
        # The nosort option exists since bash 4.4.
        if [[ $(type -t compopt) == "builtin" ]] &&
            (( BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4) )); then
            __@@PROGRAM@@_debug "Activating keep order"
            compopt -o nosort
        else
            __@@PROGRAM@@_debug "No sort directive not supported in this version of bash"
        fi
    fi
    if (( (directive & directiveNoFileComp) != 0 )); then
        if [[ $(type -t compopt) == "builtin" ]]; then
            __@@PROGRAM@@_debug "Activating no file completion"
            compopt +o default
        else
            __@@PROGRAM@@_debug "No file completion directive not supported in this version of bash"
        fi
    fi

    local completions=()
    local activeHelp=()
    __@@PROGRAM@@_extract_activeHelp

    if (( (directive & directiveFilterFileExt) != 0 )); then
        # The candidates are file-name extensions.
        local comp ext exts fullFilter="" filteringCmd
        for comp in "${completions[@]}"; do
            read -r -a exts <<< "${comp}"
            for ext in "${exts[@]}"; do
                fullFilter+="${ext}|"
            done
        done
        filteringCmd="_filedir ${fullFilter}"
        __@@PROGRAM@@_debug "File filtering command: $filteringCmd"
        _filedir "${fullFilter}"
    elif (( (directive & directiveFilterDirs) != 0 )); then
        # The first candidate, if any, names the directory to list.
        local subdir=${completions[0]-}
        if [[ -n ${subdir} ]]; then
            __@@PROGRAM@@_debug "Listing directories in $subdir"
            pushd "${subdir}" >/dev/null 2>&1 || return
            local listed=0
            _filedir -d || listed=$?
            popd >/dev/null 2>&1 || return
            (( listed == 0 )) || return
        else
            __@@PROGRAM@@_debug "Listing directories in ."
            _filedir -d
        fi
    else
        __@@PROGRAM@@_handle_completion_types
    fi

    __@@PROGRAM@@_handle_special_char "$cur" :
    __@@PROGRAM@@_handle_special_char "$cur" =

    __@@PROGRAM@@_handle_activeHelp
}

# Prints the active-help texts; what else is printed depends on the kind of
# completion bash is doing.
__@@PROGRAM@@_handle_activeHelp()
{
    if (( ${#activeHelp[@]} == 0 )); then
        return
    fi

    case ${COMP_TYPE-} in
    "")
        # A bash without COMP_TYPE.
        printf '\n'
        printf '%s\n' "${activeHelp[@]}"
        printf '\n'
        __@@PROGRAM@@_reprint_commandLine
        ;;
    63)
        # Listing the choices: bash prints them and the line after us.
        printf '\n'
        printf '%s\n' "${activeHelp[@]}"
        if (( ${#COMPREPLY[@]} == 0 && (directive & directiveNoFileComp) == 0 )); then
            __@@PROGRAM@@_debug "Listing files"
            _filedir
        fi
        if (( ${#COMPREPLY[@]} != 0 )); then
            printf -- '--'
        else
            __@@PROGRAM@@_reprint_commandLine
        fi
        ;;
    37|42)
        printf '\n'
        printf '%s\n' "${activeHelp[@]}"
        __@@PROGRAM@@_reprint_commandLine
        ;;
    *)
        # A first TAB shows no help.
        ;;
    esac
}

__@@PROGRAM@@_reprint_commandLine()
{
    # ${PS1@P} needs bash 4.4; older ones fail on it, which the subshell
    # contains. The trailing x keeps trailing newlines of the prompt.
    local prompt
    if prompt=$( { printf '%sx' "${PS1@P}"; } 2>/dev/null ); then
        printf '%s' "${prompt%x}${COMP_LINE}"
    else
        printf '%s' "${COMP_LINE}"
    fi
}

# Splits out into candidate lines and active-help texts.
__@@PROGRAM@@_extract_activeHelp()
{
    local activeHelpMarker="@@ACTIVE_HELP_MARKER@@"
    local markerLength=${#activeHelpMarker}
    local comp

    while IFS='' read -r comp; do
        [[ -z ${comp} ]] && continue

        if [[ ${comp:0:markerLength} == "${activeHelpMarker}" ]]; then
            comp=${comp:markerLength}
            __@@PROGRAM@@_debug "ActiveHelp found: $comp"
            if [[ -n ${comp} ]]; then
                activeHelp+=("${comp}")
            fi
        else
            completions+=("${comp}")
        fi
    done <<< "${out}"
}

__@@PROGRAM@@_handle_completion_types()
{
    __@@PROGRAM@@_debug "__@@PROGRAM@@_handle_completion_types: COMP_TYPE is $COMP_TYPE"

    case ${COMP_TYPE} in
    37|42)
        # Menu completion and insert-all put the candidates straight into
        # the line: no descriptions, quoted for the line.
        if (( ${#completions[@]} == 0 )); then
            return
        fi
        local IFS=$'\n' quotedList comp
        printf -v quotedList '%q\n' "${completions[@]%%$'\t'*}"
        # compgen removes the quoting while it filters; quote once more.
        while IFS='' read -r comp; do
            printf -v comp '%q' "${comp}"
            COMPREPLY+=("${comp}")
        done < <(compgen -W "${quotedList}" -- "${cur}")
        ;;
    *)
        __@@PROGRAM@@_handle_standard_completion_case
        ;;
    esac
}

__@@PROGRAM@@_handle_standard_completion_case()
{
    local tab=$'\t' comp

    if (( ${#completions[@]} == 0 )); then
        return
    fi

    # Without descriptions one compgen call filters every candidate.
    if [[ "${completions[*]}" != *"${tab}"* ]]; then
        local IFS=$'\n' quotedList
        printf -v quotedList '%q\n' "${completions[@]}"
        while IFS='' read -r comp; do
            COMPREPLY+=("${comp}")
        done < <(compgen -W "${quotedList}" -- "${cur}")
        # A single candidate goes into the line and needs its quoting back;
        # a list shows the candidates as they are.
        if (( ${#COMPREPLY[@]} == 1 )); then
            printf -v comp '%q' "${COMPREPLY[0]}"
            COMPREPLY=("${comp}")
        fi
        return
    fi

    local longest=0 value quoted
    for comp in "${completions[@]}"; do
        [[ -n ${comp} ]] || continue
        value=${comp%%"${tab}"*}
        # printf -v starts no subshell per candidate.
        if ! printf -v quoted '%q' "${value}" 2>/dev/null; then
            quoted=$(printf '%q' "${value}")
        fi
        [[ ${quoted} == "${cur}"* ]] || continue
        COMPREPLY+=("${comp}")
        if (( ${#value} > longest )); then
            longest=${#value}
        fi
    done

    if (( ${#COMPREPLY[@]} == 1 )); then
        __@@PROGRAM@@_debug "COMPREPLY[0]: ${COMPREPLY[0]}"
        value=${COMPREPLY[0]%%"${tab}"*}
        printf -v quoted '%q' "${value}" 2>/dev/null || quoted=$(printf '%q' "${value}")
        COMPREPLY[0]=${quoted}
        __@@PROGRAM@@_debug "Removed description from single completion, which is now: ${COMPREPLY[0]}"
    else
        __@@PROGRAM@@_format_comp_descriptions "${longest}"
    fi
}

# Bash replaces only the text after the last word-break character of the
# current word, so the candidates must not repeat what comes before it.
__@@PROGRAM@@_handle_special_char()
{
    local word=$1 char=$2
    if [[ ${word} == *"${char}"* && ${COMP_WORDBREAKS-} == *"${char}"* ]]; then
        local rest=${word##*"${char}"}
        local prefix=${word%"${rest}"}
        local i
        for i in "${!COMPREPLY[@]}"; do
            COMPREPLY[i]=${COMPREPLY[i]#"${prefix}"}
        done
    fi
}

# Lays out "candidate  (description)" entries within COLUMNS; lengths are
# in characters.
__@@PROGRAM@@_format_comp_descriptions()
{
    local longest=$1
    local tab=$'\t' columns=${COLUMNS:-0}
    local i comp candidate desc room pad

    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        [[ ${comp} == *"${tab}"* ]] || continue

        __@@PROGRAM@@_debug "Original comp: $comp"
        candidate=${comp%%"${tab}"*}
        desc=${comp#*"${tab}"}

        # Two blanks and the parentheses take 4 columns.
        room=$(( columns - longest - 4 ))
        if (( room > 8 )); then
            printf -v pad '%*s' $(( longest - ${#candidate} )) ''
            candidate+=${pad}
        else
            # Too narrow to align: give each entry the room it has left.
            room=$(( columns - ${#candidate} - 4 ))
        fi

        if (( room > 0 )); then
            if (( ${#desc} > room )); then
                desc="${desc:0:$(( room - 1 ))}…"
            fi
            comp="${candidate}  (${desc})"
        else
            comp=${candidate}
        fi
        __@@PROGRAM@@_debug "Final comp: $comp"
        COMPREPLY[i]=${comp}
    done
}

__start_@@PROGRAM@@()
{
    local cur prev words cword

    COMPREPLY=()
    # -n =: keeps "=" and ":" from splitting words.
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion -n =: || return
    else
        __@@PROGRAM@@_init_completion -n =: || return
    fi

    __@@PROGRAM@@_debug
    __@@PROGRAM@@_debug "========= starting completion logic =========="
    __@@PROGRAM@@_debug "cur is ${cur}, words[*] is ${words[*]}, #words[@] is ${#words[@]}, cword is $cword"

    # Words right of the cursor take no part in the request.
    words=("${words[@]:0:cword+1}")
    __@@PROGRAM@@_debug "Truncated words[*]: ${words[*]},"

    local out directive
    __@@PROGRAM@@_get_completion_results
    __@@PROGRAM@@_process_completion_results
}

if [[ $(type -t compopt) = "builtin" ]]; then
    complete -o default -F __start_@@PROGRAM@@ @@PROGRAM@@
else
    complete -o default -o nospace -F __start_@@PROGRAM@@ @@PROGRAM@@
fi

# ex: ts=4 sw=4 et filetype=sh
