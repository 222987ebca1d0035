# bash completion V2 for @@PROGRAM_FIELD@@ -*- shell-script -*-

__@@PROGRAM@@_debug()
{
    # ${var-} keeps an unset variable from failing under `set -u`.
    local file=${BASH_COMP_DEBUG_FILE-}
    [[ -n ${file} ]] || return 0
    # Only a regular file (symlinks followed) or a new one in an existing
    # folder: a FIFO would block the shell, a folder or a device would
    # print errors on every line.
    if [[ -e ${file} || -L ${file} ]]; then
        [[ -f ${file} && -w ${file} ]] || return 0
    else
        local folder=.
        [[ ${file} == */* ]] && folder=${file%/*}/
        [[ -d ${folder} && -w ${folder} ]] || return 0
    fi
    local IFS=' '
    printf '%s\n' "$*" 2>/dev/null >> "${file}" || :
}

# For the bash-completion package of bash 3, which lacks _init_completion.
__@@PROGRAM@@_init_completion()
{
    COMPREPLY=()
    # Without bash-completion at all there is nothing to complete with.
    declare -F _get_comp_words_by_ref >/dev/null || return 1
    _get_comp_words_by_ref "$@" cur prev words cword
}

# Asks the program for the candidates of the words up to the cursor.
# Sets out (the whole answer), completions (its lines without the directive
# line), directiveLine (that line, if any) and directive.
__@@PROGRAM@@_get_completion_results()
{
    local requestComp lastParam lastChar word i c state inert quoted last="" noglob=

    # The shell resolves quotes, variables and globs of the typed words when
    # the request line is evaluated. A word that holds a command or process
    # substitution goes to the program as typed instead: a TAB runs nothing
    # that the user did not ask to run. The first word stays as typed, so an
    # alias of the program or a path to it runs the same program.
    local typed=()
    for word in "${words[@]}"; do
        inert=
        if [[ ${word} == *[\`\(\)\[]* || ${word} == *@P* ]]; then
            # Only quoting is read here. Inert: a command substitution, a
            # backtick, arithmetic (an array subscript in it can run a
            # command), a bare parenthesis (process substitution, or text
            # that cannot be evaluated) and prompt expansion. Quotes: s
            # single, a $'...', d double.
            state=
            for (( i = 0; i < ${#word}; i++ )); do
                c=${word:i:1}
                if [[ ${state} == s ]]; then
                    [[ ${c} != "'" ]] || state=
                elif [[ ${c} == \\ ]]; then
                    (( i += 1 ))
                elif [[ ${state} == a ]]; then
                    [[ ${c} != "'" ]] || state=
                elif [[ ${c} == '"' ]]; then
                    if [[ ${state} == d ]]; then state=; else state=d; fi
                elif [[ ${c} == '`' || ${c}${word:i+1:1} == '$'[\(\[] ||
                    ${c}${word:i+1:2} == '@P}' ]]; then
                    inert=1
                    break
                elif [[ ${state} == d ]]; then
                    :
                elif [[ ${c} == "'" ]]; then
                    state=s
                elif [[ ${c}${word:i+1:1} == "\$'" ]]; then
                    state=a
                    (( i += 1 ))
                elif [[ ${c} == [\(\)] ]]; then
                    inert=1
                    break
                fi
            done
        fi
        if [[ -n ${inert} ]]; then
            printf -v quoted '%q' "${word}"
            word=${quoted}
        fi
        typed+=("${word}")
    done
    # Joined by single blanks, whatever IFS the user has.
    local IFS=' '
    requestComp="${typed[0]} @@REQUEST_COMMAND@@ ${typed[*]:1}"

    lastParam=${words[$((${#words[@]}-1))]}
    lastChar=${lastParam: -1}
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "lastParam ${lastParam}, lastChar ${lastChar}"

    if [[ -z ${cur} && ${lastChar} != "=" ]]; then
        # The last typed word is complete: ask for a new, empty one.
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp="${requestComp} ''"
    fi

    # "=" breaks words for bash, which replaces only the text after it.
    if [[ ${cur} == -*=* ]]; then
        cur="${cur#*=}"
    fi

    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Calling ${requestComp}"
    # exec makes the subshell of the command substitution become the
    # program: one process per TAB. An alias or a function of that name
    # must still be used, and exec would bypass both.
    word=${words[0]}
    word=${word//[\\\'\"]/}
    if [[ -n ${word} && -z ${BASH_ALIASES[${words[0]}]+set} ]] &&
        ! declare -F -- "${word}" >/dev/null; then
        out=$(eval "builtin exec ${requestComp}" 2>/dev/null)
    else
        out=$(eval "${requestComp}" 2>/dev/null)
    fi

    # Split at newlines in one step, without globbing; runs of newlines
    # give no empty lines. The last line is the directive line when it
    # begins with ":". Only 1 to 9 decimal digits count; anything else is
    # directive 0. Nothing of the answer is evaluated.
    directive=0
    if [[ $- == *f* ]]; then noglob=1; else set -f; fi
    # shellcheck disable=SC2206
    IFS=$'\n' completions=(${out})
    IFS=' '
    [[ -n ${noglob} ]] || set +f
    (( ${#completions[@]} == 0 )) || last=${completions[${#completions[@]}-1]}
    if [[ ${last} == :* ]]; then
        unset "completions[${#completions[@]}-1]"
        directiveLine=${last}
        last=${last#:}
        if [[ -n ${last} && ${#last} -le 9 && ${last} != *[!0123456789]* ]]; then
            directive=$(( 10#${last} ))
        fi
    fi
    # The log shows the answer up to the directive line; a TAB without a
    # log builds neither string.
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        __@@PROGRAM@@_debug "The completion directive is: ${directive}"
        __@@PROGRAM@@_debug "The completions are: ${out:0:${#out}-${#directiveLine}}"
    fi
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

    # Whether compopt is a builtin was found once, at load.
    if (( (directive & directiveNoSpace) != 0 )); then
        if [[ ${__@@PROGRAM@@_compopt-} == builtin ]]; then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating no space"
            compopt -o nospace
        else
            __@@PROGRAM@@_debug "No space directive not supported in this version of bash"
        fi
    fi
    if (( (directive & directiveKeepOrder) != 0 )); then
        # The nosort option exists since bash 4.4.
        if [[ ${__@@PROGRAM@@_compopt-} == builtin ]] &&
            (( BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4) )); then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating keep order"
            compopt -o nosort
        else
            __@@PROGRAM@@_debug "No sort directive not supported in this version of bash"
        fi
    fi
    if (( (directive & directiveNoFileComp) != 0 )); then
        if [[ ${__@@PROGRAM@@_compopt-} == builtin ]]; then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating no file completion"
            compopt +o default
        else
            __@@PROGRAM@@_debug "No file completion directive not supported in this version of bash"
        fi
    fi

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
            # Listed from a subshell: the shell's folder, OLDPWD and
            # directory stack stay as they are. "./" keeps a name such as
            # -1, +1 or -- a folder, and CDPATH plays no part.
            local path=${subdir} listed
            [[ ${path} == /* ]] || path=./${path}
            listed=$(CDPATH='' builtin cd -- "${path}" 2>/dev/null || exit 1
                _filedir -d || exit
                printf '%s\n' "${COMPREPLY[@]}") || return
            if [[ -n ${listed} ]]; then
                local noglob=
                if [[ $- == *f* ]]; then noglob=1; else set -f; fi
                IFS=$'\n'
                # shellcheck disable=SC2206
                COMPREPLY+=(${listed})
                IFS=$' \t\n'
                [[ -n ${noglob} ]] || set +f
                [[ ${__@@PROGRAM@@_compopt-} != builtin ]] || compopt -o filenames 2>/dev/null
            fi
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

# Moves the active-help texts out of the candidate lines.
__@@PROGRAM@@_extract_activeHelp()
{
    local activeHelpMarker="@@ACTIVE_HELP_MARKER@@"
    local markerLength=${#activeHelpMarker}
    local comp

    [[ ${out} == *"${activeHelpMarker}"* ]] || return 0
    helpLines=1
    local lines=("${completions[@]}")
    completions=()
    for comp in "${lines[@]}"; do
        if [[ ${comp:0:markerLength} == "${activeHelpMarker}" ]]; then
            comp=${comp:markerLength}
            __@@PROGRAM@@_debug "ActiveHelp found: $comp"
            if [[ -n ${comp} ]]; then
                activeHelp+=("${comp}")
            fi
        else
            completions+=("${comp}")
        fi
    done
}

__@@PROGRAM@@_handle_completion_types()
{
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "__@@PROGRAM@@_handle_completion_types: COMP_TYPE is ${COMP_TYPE-}"

    case ${COMP_TYPE-} in
    37|42)
        # Menu completion and insert-all put the candidates straight into
        # the line: no descriptions, quoted for the line.
        local value quoted
        # ${x/$'\t'*/} cuts at the first tab in linear time; ${x%%$'\t'*}
        # would take the square of the length.
        for value in "${completions[@]/$'\t'*/}"; do
            printf -v quoted '%q' "${value}"
            # In a locale without UTF-8, %q writes every non-ASCII byte as
            # an escape; the line takes such a candidate as it is.
            if [[ ${quoted} == *"\$'"* ]]; then
                LC_ALL=C.UTF-8 printf -v quoted '%q' "${value}"
            fi
            # A control character keeps the $'...' form, which the typed
            # word does not begin with: the value itself is matched then.
            if [[ ${quoted} == "${cur}"* ||
                ( ${quoted} == "\$'"* && ${value} == "${cur}"* ) ]]; then
                COMPREPLY+=("${quoted}")
            fi
        done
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

    local longest=0 value quoted single="" described="" i
    local values quotedValues noglob=
    # Unless active help or the directive line holds a tab, a tab in the
    # answer is one in a candidate line; no need to join them all.
    if [[ ${out} == *"${tab}"* ]]; then
        if [[ -z ${helpLines} && ${directiveLine} != *"${tab}"* ]] ||
            [[ "${completions[*]}" == *"${tab}"* ]]; then
            described=1
        fi
    fi
    # One expansion cuts every candidate at its first tab, in linear time
    # (${comp%%"${tab}"*} would take the square of the length).
    values=("${completions[@]/"${tab}"*/}")

    if [[ -z ${cur} ]]; then
        # Everything matches; only a single candidate needs its quoted form.
        COMPREPLY=("${completions[@]}")
        if (( ${#values[@]} == 1 )); then
            printf -v single '%q' "${values[0]}"
            if [[ ${single} == *"\$'"* ]]; then
                LC_ALL=C.UTF-8 printf -v single '%q' "${values[0]}"
            fi
        fi
        # Only the layout of descriptions needs the longest value, and
        # finds it itself.
        longest=
    else
        # One printf quotes them all; no subshell, no loop per candidate.
        printf -v quoted '%q\n' "${values[@]}"
        # In a locale without UTF-8, %q writes every non-ASCII byte as an
        # escape; matched and inserted, the candidate stays as it is.
        if [[ ${quoted} == *"\$'"* ]]; then
            LC_ALL=C.UTF-8 printf -v quoted '%q\n' "${values[@]}"
        fi
        if [[ $- == *f* ]]; then noglob=1; else set -f; fi
        # %q writes no newline, so the lines are the candidates, one each.
        # shellcheck disable=SC2206
        IFS=$'\n' quotedValues=(${quoted})
        IFS=$' \t\n'
        [[ -n ${noglob} ]] || set +f
        for i in "${!values[@]}"; do
            # A control character keeps the $'...' form, which the typed
            # word does not begin with: the value itself is matched then.
            if [[ ${quotedValues[i]} != "${cur}"* ]]; then
                [[ ${quotedValues[i]} == "\$'"* && ${values[i]} == "${cur}"* ]] || continue
            fi
            COMPREPLY+=("${completions[i]}")
            single=${quotedValues[i]}
            value=${values[i]}
            (( ${#value} <= longest )) || longest=${#value}
        done
    fi

    # A single candidate goes into the line, shell-quoted; a list shows the
    # candidates as they are.
    if [[ -z ${described} ]]; then
        (( ${#COMPREPLY[@]} != 1 )) || COMPREPLY=("${single}")
    elif (( ${#COMPREPLY[@]} == 1 )); then
        __@@PROGRAM@@_debug "COMPREPLY[0]: ${COMPREPLY[0]}"
        COMPREPLY[0]=${single}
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
        (( ${#COMPREPLY[@]} == 0 )) || COMPREPLY=("${COMPREPLY[@]#"${prefix}"}")
    fi
}

# Lays out "candidate  (description)" entries within COLUMNS; lengths are
# in characters.
__@@PROGRAM@@_format_comp_descriptions()
{
    local longest=$1
    local tab=$'\t' columns=${COLUMNS:-0}
    local i comp candidate desc room pad aligned="" logging=${BASH_COMP_DEBUG_FILE:+1}

    (( ${#COMPREPLY[@]} != 0 )) || return 0
    # ascii: the candidates are ASCII (1), are not (0), or are not known yet.
    local lines ascii=""
    if [[ -z ${longest} ]]; then
        # Every candidate is listed; values holds them cut at their tabs.
        longest=0 ascii=0
        local re probes=8 value
        printf -v lines '%s\n' "${values[@]}"
        [[ ${lines} == *[![:ascii:]]* ]] || ascii=1
        # A short list costs less in the loop than in searches.
        if (( ascii == 1 && ${#values[@]} > 32 )); then
            # Each match is the first line longer than the longest so far: a
            # search in C rather than a loop per candidate, in bytes, which
            # are characters here. A longest value that leaves no room for
            # alignment needs no exact length, and few searches are enough
            # for most lists; the loop takes the rest.
            probes=0
            while (( longest < columns - 12 && probes < 8 )); do
                re="[^"$'\n'"]{$(( longest + 1 )),}"
                # Status 2: no such expression (a count beyond what the
                # library takes, in a very wide terminal); the loop decides.
                LC_ALL=C builtin eval '[[ ${lines} =~ ${re} ]]' ||
                    { (( $? == 1 )) || probes=8; break; }
                longest=${#BASH_REMATCH}
                (( probes += 1 ))
            done
        fi
        if (( probes == 8 )); then
            for value in "${values[@]}"; do
                (( ${#value} <= longest )) || longest=${#value}
            done
        fi
    fi
    # Two blanks and the parentheses take 4 columns.
    if (( columns - longest - 4 > 8 )); then
        aligned=1
        room=$(( columns - longest - 4 ))
        # The common list in one printf: every entry one candidate, a tab
        # and a description that fits, ASCII candidates, since printf pads
        # and cuts by bytes (a description cut by bytes differs, and takes
        # the loop). Anything else takes the loop below, as does a log.
        local joined fields cut noglob='' full short
        if [[ -z ${ascii} ]]; then
            printf -v lines '%s' "${COMPREPLY[@]/"${tab}"*/}"
            ascii=0
            [[ ${lines} == *[![:ascii:]]* ]] || ascii=1
        fi
        if [[ -z ${logging} && ${ascii} == 1 ]]; then
            if [[ $- == *f* ]]; then noglob=1; else set -f; fi
            if (( ${#COMPREPLY[@]} == ${#completions[@]} )) &&
                [[ -z ${helpLines} && ${directiveLine} != *"${tab}"* ]]; then
                # The list is the answer's lines, so the answer splits into
                # the same fields, and the directive line into one more.
                # shellcheck disable=SC2206
                IFS=$'\t\n' fields=(${out})
                [[ -z ${directiveLine} ]] || unset "fields[${#fields[@]}-1]"
            else
                printf -v joined '%s\n' "${COMPREPLY[@]}"
                # shellcheck disable=SC2206
                IFS=$'\t\n' fields=(${joined})
            fi
            IFS=$' \t\n'
            [[ -n ${noglob} ]] || set +f
            # Two fields an entry pair up only when every even field is that
            # entry's candidate: a description holding a tab, beside an entry
            # without one, gives the same count with the pairs shifted.
            local evens="" candidates=""
            if (( ${#fields[@]} == 2 * ${#COMPREPLY[@]} )); then
                printf -v evens '%s\n%.0s' "${fields[@]}"
                printf -v candidates '%s\n' "${COMPREPLY[@]/"${tab}"*/}"
            fi
            if (( ${#fields[@]} == 2 * ${#COMPREPLY[@]} )) && [[ ${evens} == "${candidates}" ]]; then
                printf -v joined "%-${longest}s  (%s)\n" "${fields[@]}"
                printf -v cut "%-${longest}s  (%.${room}s)\n" "${fields[@]}"
                # The same fields, so equal when no description is longer
                # than the room. A long list compares the lengths in bytes
                # (printf cuts by bytes), which costs less than the strings
                # once the switch of locale is paid for.
                if (( ${#COMPREPLY[@]} > 32 )); then
                    LC_ALL=C builtin eval 'full=${#joined} short=${#cut}'
                else
                    full=0 short=0
                    [[ ${cut} == "${joined}" ]] || short=1
                fi
                if (( full == short )); then
                    if [[ $- == *f* ]]; then noglob=1; else noglob=''; set -f; fi
                    # shellcheck disable=SC2206
                    IFS=$'\n' COMPREPLY=(${joined})
                    IFS=$' \t\n'
                    [[ -n ${noglob} ]] || set +f
                    return
                fi
            fi
        fi
    fi
    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        [[ ${comp} == *"${tab}"* ]] || continue

        # Checked here, so that an unlogged list costs no call per entry.
        [[ -z ${logging} ]] || __@@PROGRAM@@_debug "Original comp: $comp"
        # Both cuts take linear time, where ${comp%%"${tab}"*} and
        # ${comp#*"${tab}"} take the square of the length.
        candidate=${comp/"${tab}"*/}
        desc=${comp:${#candidate}+1}

        pad=
        if [[ -n ${aligned} ]]; then
            room=$(( columns - longest - 4 ))
            printf -v pad '%*s' $(( longest - ${#candidate} )) ''
        else
            # Too narrow to align: give each entry the room it has left.
            room=$(( columns - ${#candidate} - 4 ))
        fi

        if (( room > 0 )); then
            if (( ${#desc} > room )); then
                desc="${desc:0:$(( room - 1 ))}…"
            fi
            comp="${candidate}${pad}  (${desc})"
        else
            comp=${candidate}${pad}
        fi
        [[ -z ${logging} ]] || __@@PROGRAM@@_debug "Final comp: $comp"
        COMPREPLY[i]=${comp}
    done
}

__start_@@PROGRAM@@()
{
    local cur prev words cword
    # The user's IFS must neither split nor join anything below.
    local IFS=$' \t\n'

    COMPREPLY=()
    # -n =: keeps "=" and ":" from splitting words.
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion -n =: || return
    else
        __@@PROGRAM@@_init_completion -n =: || return
    fi

    # Without a log, no call of the debug function and no message built.
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        __@@PROGRAM@@_debug
        __@@PROGRAM@@_debug "========= starting completion logic =========="
        __@@PROGRAM@@_debug "cur is ${cur}, words[*] is ${words[*]}, #words[@] is ${#words[@]}, cword is $cword"
    fi

    # Words right of the cursor take no part in the request.
    words=("${words[@]:0:cword+1}")
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Truncated words[*]: ${words[*]},"

    # helpLines: the answer held active help, so its lines are not all
    # candidates.
    local out directive directiveLine="" helpLines="" completions=() activeHelp=()
    __@@PROGRAM@@_get_completion_results
    __@@PROGRAM@@_process_completion_results
}

# Looked up once: per TAB, a `type -t` would cost a process for each use.
__@@PROGRAM@@_compopt=$(builtin type -t compopt 2>/dev/null)
if [[ ${__@@PROGRAM@@_compopt} == builtin ]]; then
    complete -o default -F __start_@@PROGRAM@@ @@PROGRAM@@
else
    complete -o default -o nospace -F __start_@@PROGRAM@@ @@PROGRAM@@
fi

# ex: ts=4 sw=4 et filetype=sh
