# bash completion V2 for @@PROGRAM_FIELD@@ -*- shell-script -*-

# One TAB press, in __start_@@PROGRAM@@, takes these steps in turn:
#   find the words         __@@PROGRAM@@_find_words
#   build the request      __@@PROGRAM@@_build_request
#   run it                 __@@PROGRAM@@_run_request
#   read the answer        __@@PROGRAM@@_read_answer
#   apply the directive    __@@PROGRAM@@_apply_directive (active help apart)
#   present the candidates __@@PROGRAM@@_present_candidates
# Nothing typed or answered is run as code: a typed word is evaluated only
# when it is made of quoting and plain variables, and the answer is data.

# Every call stands behind [[ -z ${BASH_COMP_DEBUG_FILE-} ]]: without a log,
# a TAB builds no message and makes no call.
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

# ---- helpers ----------------------------------------------------------------

# __vo_split NAME SEPARATORS TEXT: TEXT split at the SEPARATORS (as IFS
# splits) into the array NAME, without globbing. With blank separators, runs
# of them give no empty fields.
__@@PROGRAM@@_split()
{
    local noglob=
    if [[ $- == *f* ]]; then noglob=1; else set -f; fi
    local IFS=$2
    eval "$1=(\$3)"
    [[ -n ${noglob} ]] || set +f
}

# __vo_quote NAME TEXT...: the array NAME of the TEXTs shell-quoted. In a
# locale without UTF-8, %q writes every non-ASCII byte as an escape, and the
# line would then hold escapes where the user sees a letter; such text is
# quoted again under C.UTF-8. %q writes no newline, so a line is a text.
__@@PROGRAM@@_quote()
{
    local __@@PROGRAM@@_quoted
    printf -v __@@PROGRAM@@_quoted '%q\n' "${@:2}"
    [[ ${__@@PROGRAM@@_quoted} != *"\$'"* ]] ||
        LC_ALL=C.UTF-8 printf -v __@@PROGRAM@@_quoted '%q\n' "${@:2}"
    __@@PROGRAM@@_split "$1" $'\n' "${__@@PROGRAM@@_quoted}"
}

# __vo_make_visible NAME: every control character but the tab in the
# elements of the array NAME becomes ^X (DEL ^?), so that no text of the
# answer acts on the terminal.
__@@PROGRAM@@_make_visible()
{
    local __@@PROGRAM@@_texts joined code hex control caret
    local controls=$'[\x01-\x08\x0a-\x1f\x7f]'
    eval "__@@PROGRAM@@_texts=(\"\${$1[@]}\")"
    printf -v joined '%s' "${__@@PROGRAM@@_texts[@]}"
    # shellcheck disable=SC2053
    [[ ${joined} == *${controls}* ]] || return 0
    for (( code = 1; code < 32; code++ )); do
        (( code != 9 )) || continue
        printf -v hex '%02x' "${code}"
        printf -v control '%b' "\\x${hex}"
        [[ ${joined} == *"${control}"* ]] || continue
        printf -v hex '%02x' $(( code + 64 ))
        printf -v caret '^%b' "\\x${hex}"
        __@@PROGRAM@@_texts=("${__@@PROGRAM@@_texts[@]//"${control}"/"${caret}"}")
    done
    __@@PROGRAM@@_texts=("${__@@PROGRAM@@_texts[@]//$'\x7f'/^?}")
    eval "$1=(\"\${__@@PROGRAM@@_texts[@]}\")"
}

# A typed word that may be evaluated: quoting, plain variables and a
# leading ~/ only. Anything else - $( ), backticks, <( ), $(( )), $[ ],
# ${...} beyond a bare name, braces, ~user, $"..." - goes to the program as
# typed, whatever quotes surround it: nothing to fool by nesting. Sets
# __vo_word_re.
__@@PROGRAM@@_word_pattern()
{
    local name='[A-Za-z_][A-Za-z0-9_]*'
    local plain='[-A-Za-z0-9_./:=,+%@^*?!#]|\[|]'
    local escaped='\\.'
    local single="'[^']*'"
    local ansi="\\\$'([^'\\\\]|\\\\.)*'"
    local variable="\\\$(${name}|\\{${name}})"
    local double="\"([^\"\\\\\$\`]|\\\\.|${variable})*\""
    local home='~(/|$)'
    printf -v __@@PROGRAM@@_word_re '^(%s)?(%s|%s|%s|%s|%s|%s)*$' "${home}" \
        "${plain}" "${escaped}" "${single}" "${ansi}" "${variable}" "${double}"
}
__@@PROGRAM@@_word_pattern
# Characters that are plain text in any word.
__@@PROGRAM@@_plain='-A-Za-z0-9_./:=,+%@^'
# Longer words go as typed: the check stays within a few milliseconds.
__@@PROGRAM@@_word_max=10000

# __vo_evaluable WORD: whether WORD may be evaluated on TAB.
__@@PROGRAM@@_evaluable()
{
    local word=$1
    # Most words are plain text: a pattern tells so faster than the
    # expression.
    [[ ${word} == *[!${__@@PROGRAM@@_plain}]* ]] || return 0
    (( ${#word} <= __@@PROGRAM@@_word_max )) && [[ ${word} != '#'* ]] &&
        [[ ${word} =~ ${__@@PROGRAM@@_word_re} ]] || return 1
    [[ ${word} == *'$'* ]] || return 0
    # A name reference evaluates its value as a name, and an index in it
    # can run a command. (test -R, not [[ -R ]], which a bash before 4.3
    # could not even parse.)
    local part parts
    __@@PROGRAM@@_split parts '$' "${word}"
    for part in "${parts[@]:1}"; do
        [[ ${part} =~ ^\{?([A-Za-z_][A-Za-z0-9_]*) ]] || continue
        ! builtin test -R "${BASH_REMATCH[1]}" 2>/dev/null || return 1
    done
}

# ---- find the words -----------------------------------------------------------

# Readline breaks the line at every COMP_WORDBREAKS character; the program
# wants "--flag=value", "host:path" and "2>file" whole. Redirections and
# their targets take no part, and a TAB on a redirection's target completes
# file names. Sets words, cword and cur; returns 1 when the program is not
# to be asked.
__@@PROGRAM@@_find_words()
{
    __@@PROGRAM@@_take_words || __@@PROGRAM@@_join_words || return 1
    # Every redirection operator holds "<" or ">": without one, all words stay.
    if [[ ${words[*]} != *[\<\>]* ]]; then
        (( cword > 0 ))
        return
    fi

    local i operator redirection
    __@@PROGRAM@@_redirection "${cur}"
    operator=${redirection}
    (( operator >= 0 )) || operator=${#cur}
    __@@PROGRAM@@_redirection "${words[cword-1]-}"
    if (( operator > 0 || redirection < 0 )); then
        cur=${cur:operator}
        __@@PROGRAM@@_complete_files
        return 1
    fi
    local kept=() at=0
    for (( i = 0; i < ${#words[@]}; i++ )); do
        (( i == 0 )) || __@@PROGRAM@@_redirection "${words[i]}"
        if (( i > 0 && redirection != 0 )); then
            # A bare operator takes its target with it.
            (( redirection > 0 )) || (( i += 1 ))
            continue
        fi
        (( i > cword )) || at=${#kept[@]}
        kept+=("${words[i]}")
    done
    words=("${kept[@]}") cword=${at}
    (( cword > 0 ))
}

# Sets redirection to the length of the redirection operator that $1
# begins with, to -1 when $1 is such an operator alone, or to 0.
__@@PROGRAM@@_redirection()
{
    case $1 in
    '<'|[0-9]'<'|'>'|'>>'|[0-9\&]'>'|[0-9\&]'>>'|'>&') redirection=-1 ;;
    [0-9\&]'>>'*) redirection=3 ;;
    '>>'*|'>&'*|[0-9\&]'>'*|[0-9]'<'*) redirection=2 ;;
    '>'*|'<'*) redirection=1 ;;
    *) redirection=0 ;;
    esac
}

# The words as bash split them, when none is to be joined or cut: the line
# holds none of "=", ":", "<", ">" and "&", and the cursor ends its last
# word. Returns 1 for any other line, which the pass below takes.
# Gain: 0.07 of the ratio to the floor at "vo ⇥", 1.45 against 1.38 (the
# small cases of bench/tab-bash.sh, with this path switched off and on).
__@@PROGRAM@@_take_words()
{
    [[ ${COMP_LINE-} != *[=:\<\>\&]* ]] &&
        (( ${COMP_POINT-${#COMP_LINE}} >= ${#COMP_LINE} && COMP_CWORD == ${#COMP_WORDS[@]} - 1 )) ||
        return 1
    words=("${COMP_WORDS[@]}") cword=${COMP_CWORD} cur=${COMP_WORDS[COMP_CWORD]}
}

# A word made only of "=", ":", "<", ">" or "&" joins the words beside it
# unless a blank stands between; it never joins the program word. One pass
# over the line with offsets in bytes: in C a character is one byte, so
# reading one costs the same anywhere in the line (COMP_POINT counts
# characters, hence the lead taken before the switch).
__@@PROGRAM@@_join_words()
{
    local lead=${COMP_LINE:0:${COMP_POINT-${#COMP_LINE}}}
    local LC_ALL=C
    local line=${COMP_LINE-} point=${#lead} joiners=${COMP_WORDBREAKS//[!=:<>&]/}
    local i word pos=0 blank glue=0 start=0 starts=()
    words=() cword=0 cur=
    for (( i = 0; i < ${#COMP_WORDS[@]}; i++ )); do
        word=${COMP_WORDS[i]}
        blank=0
        while [[ ${line:pos:1} == [$' \t\n'] ]]; do (( pos += 1, blank = 1 )); done
        if (( i > 0 )) && [[ -n ${word} && -n ${joiners} && -z ${word//["${joiners}"]/} ]]; then
            if (( ! blank && ${#words[@]} >= 2 )); then words[-1]+=${word}; else words+=("${word}") starts+=("${pos}"); fi
            glue=1
        else
            if (( glue && ! blank )); then words[-1]+=${word}; else words+=("${word}") starts+=("${pos}"); fi
            glue=0
        fi
        if (( i == COMP_CWORD )); then
            cword=$(( ${#words[@]} - 1 ))
            start=${starts[cword]}
        fi
        (( pos += ${#word} ))
    done
    (( COMP_CWORD < ${#COMP_WORDS[@]} )) || return 1
    (( point <= start )) || cur=${line:start:point-start}
}

# ---- file and folder names --------------------------------------------------

# __vo_complete_files [dirs|EXTENSION...]: file names (or folder names, or
# folders and the files with one of the extensions) that begin with the
# current word, added to COMPREPLY; readline quotes the one it inserts. The
# word is read as the line would read it only when that evaluates nothing;
# otherwise it is taken as it stands. An extension is literal text, but for
# a leading "*", which stands for any text.
__@@PROGRAM@@_complete_files()
{
    local prefix=${cur} listed names=() name ext
    # Read in a subshell: under `set -u` an unset variable ends it, and the
    # word is then taken as typed. An open quote is closed for the reading.
    if [[ ${prefix} == *[\'\"\\~\$]* ]]; then
        local word=${prefix}
        __@@PROGRAM@@_evaluable "${word}" || word+=${word:0:1}
        if __@@PROGRAM@@_evaluable "${word}" &&
            listed=$(eval "listed=${word}" 2>/dev/null && printf '%s.' "${listed}"); then
            prefix=${listed%.}
        fi
    fi
    if [[ ${1-} == dirs ]]; then
        listed=$(compgen -d -- "${prefix}")
        __@@PROGRAM@@_split names $'\n' "${listed}"
    else
        listed=$(compgen -f -- "${prefix}")
        __@@PROGRAM@@_split names $'\n' "${listed}"
        if (( $# > 0 )); then
            local all=("${names[@]}")
            names=()
            for name in "${all[@]}"; do
                if [[ -d ${name} ]]; then names+=("${name}"); continue; fi
                for ext in "$@"; do
                    if [[ ${ext} == '*'* ]]; then
                        [[ ${name} == *"${ext:1}" ]] || continue
                    else
                        [[ ${name} == *."${ext}" || ${name} == *."${ext^^}" ]] || continue
                    fi
                    names+=("${name}")
                    break
                done
            done
        fi
    fi
    (( ${#names[@]} != 0 )) || return 0
    COMPREPLY+=("${names[@]}")
    [[ ${__@@PROGRAM@@_compopt-} != builtin ]] || compopt -o filenames 2>/dev/null
}

# ---- build the request and run it ---------------------------------------------

# Sets requestComp: the words up to the cursor, for eval. The first word
# stays as typed where it may be evaluated, so that an alias of the program
# or a path to it works. When every word is plain text, requestWords holds
# the words that eval would make of it.
__@@PROGRAM@@_build_request()
{
    local word typed=("${words[@]}")
    # Words of plain text alone, the most common, need no look one by one.
    printf -v word '%s' "${words[@]}"
    if [[ ${word} == *[!${__@@PROGRAM@@_plain}]* ]]; then
        typed=()
        for word in "${words[@]}"; do
            __@@PROGRAM@@_evaluable "${word}" || printf -v word '%q' "${word}"
            typed+=("${word}")
        done
    else
        # Unquoted with an empty IFS, an empty word vanishes as in eval, and
        # nothing else changes: no plain character globs or splits.
        local IFS=
        # shellcheck disable=SC2206
        requestWords=(${words[0]} @@REQUEST_COMMAND@@ ${words[@]:1})
    fi
    # Joined by single blanks, whatever IFS the user has.
    local IFS=' '
    requestComp="${typed[0]} @@REQUEST_COMMAND@@ ${typed[*]:1}"

    local lastParam=${words[-1]}
    local lastChar=${lastParam: -1}
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "lastParam ${lastParam}, lastChar ${lastChar}"
    if [[ -z ${cur} && ${lastChar} != "=" ]]; then
        # The last typed word is complete: ask for a new, empty one.
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp+=" ''"
        (( ${#requestWords[@]} == 0 )) || requestWords+=('')
    fi
    # "=" breaks words for bash, which replaces only the text after it.
    if [[ ${cur} == -*=* ]]; then
        local flag=${cur%%=*}
        cur=${cur:${#flag}+1}
    fi
}

# Sets out: the program's answer. Globs stay as typed (-f), and the request
# runs in the command substitution's subshell, which exec turns into the
# program: one process per TAB. An alias or a function of that name must
# still be used, and exec would bypass both. The outer redirection hides
# bash's warning about a NUL byte in the answer.
__@@PROGRAM@@_run_request()
{
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Calling ${requestComp}"
    local program=${words[0]//[\\\'\"]/} exec=
    if [[ -n ${program} && -z ${BASH_ALIASES[${words[0]}]+set} ]] &&
        ! declare -F -- "${program}" >/dev/null; then
        exec='builtin exec '
    fi
    if [[ -n ${exec} && ${#requestWords[@]} -ne 0 ]]; then
        # Gain: no eval and no set -f, 0.03 of the ratio to the floor at
        # "vo ⇥" (1.41 against 1.38 in bench/tab-bash.sh), within the noise
        # at "vo completion ⇥".
        { out=$(builtin exec "${requestWords[@]}" 2>/dev/null); } 2>/dev/null
    else
        { out=$(set -f; eval "${exec}${requestComp}" 2>/dev/null); } 2>/dev/null
    fi
}

# ---- read the answer ------------------------------------------------------------

# Splits out at newlines into completions and the directive.
# The last line is the directive line when it begins with ":"; only 1 to 9
# decimal digits count, anything else is directive 0.
__@@PROGRAM@@_read_answer()
{
    local last="" noglob=
    # Split at newlines without globbing, as __vo_split does, inline: a
    # call costs more than the split of a short answer.
    if [[ $- == *f* ]]; then noglob=1; else set -f; fi
    local IFS=$'\n'
    # shellcheck disable=SC2206
    completions=(${out})
    [[ -n ${noglob} ]] || set +f
    (( ${#completions[@]} == 0 )) || last=${completions[-1]}
    if [[ ${last} == :* ]]; then
        unset 'completions[-1]'
        directiveLine=${last}
        last=${last#:}
        if [[ -n ${last} && ${#last} -le 9 && ${last} != *[!0123456789]* ]]; then
            directive=$(( 10#${last} ))
        fi
    fi
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        __@@PROGRAM@@_debug "The completion directive is: ${directive}"
        __@@PROGRAM@@_debug "The completions are: ${out:0:${#out}-${#directiveLine}}"
    fi
}

# Moves the active-help texts out of the candidate lines, in visible form.
__@@PROGRAM@@_extract_activeHelp()
{
    local marker="@@ACTIVE_HELP_MARKER@@" comp lines
    lines=("${completions[@]}")
    completions=()
    for comp in "${lines[@]}"; do
        if [[ ${comp:0:${#marker}} == "${marker}" ]]; then
            comp=${comp:${#marker}}
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "ActiveHelp found: ${comp}"
            [[ -z ${comp} ]] || activeHelp+=("${comp}")
        else
            completions+=("${comp}")
        fi
    done
    __@@PROGRAM@@_make_visible activeHelp
}

# ---- apply the directive ------------------------------------------------------

# Sets the completion options that the directive's bits ask for.
__@@PROGRAM@@_set_options()
{
    # Whether compopt is a builtin was found once, at load. The bits are
    # written in as numbers, as in __vo_apply_directive.
    local compopt=${__@@PROGRAM@@_compopt-}
    if (( (directive & @@DIRECTIVE_NO_SPACE@@) != 0 )); then
        if [[ ${compopt} == builtin ]]; then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating no space"
            compopt -o nospace
        else
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "No space directive not supported in this version of bash"
        fi
    fi
    if (( (directive & @@DIRECTIVE_KEEP_ORDER@@) != 0 )); then
        # The nosort option exists since bash 4.4.
        if [[ ${compopt} == builtin ]] &&
            (( BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4) )); then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating keep order"
            compopt -o nosort
        else
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "No sort directive not supported in this version of bash"
        fi
    fi
    if (( (directive & @@DIRECTIVE_NO_FILE_COMP@@) != 0 )); then
        if [[ ${compopt} == builtin ]]; then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Activating no file completion"
            compopt +o default
        else
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "No file completion directive not supported in this version of bash"
        fi
    fi
}

# Sets the completion options the directive asks for and fills COMPREPLY
# for the two filters. Returns 1 when nothing more is to be done.
__@@PROGRAM@@_apply_directive()
{
    # The directive's bits are written in as numbers: a named local for
    # each would cost a statement a TAB.
    if (( (directive & @@DIRECTIVE_ERROR@@) != 0 )); then
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "The completion code of the program reported an error"
        return 1
    fi
    (( (directive & (@@DIRECTIVE_NO_SPACE@@ | @@DIRECTIVE_NO_FILE_COMP@@ | @@DIRECTIVE_KEEP_ORDER@@)) == 0 )) ||
        __@@PROGRAM@@_set_options
    [[ ${out} != *"@@ACTIVE_HELP_MARKER@@"* ]] || __@@PROGRAM@@_extract_activeHelp

    if (( (directive & @@DIRECTIVE_FILTER_FILE_EXT@@) != 0 )); then
        # The candidates are file-name extensions, split at blanks.
        local exts=()
        __@@PROGRAM@@_split exts $' \t\n' "${completions[*]}"
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "File filtering command: __@@PROGRAM@@_complete_files ${exts[*]}"
        __@@PROGRAM@@_complete_files "${exts[@]}"
        completions=()
    elif (( (directive & @@DIRECTIVE_FILTER_DIRS@@) != 0 )); then
        __@@PROGRAM@@_list_folders || return 1
    fi
}

# The first candidate, if any, names the folder whose folders are listed,
# from a subshell: the shell's folder, OLDPWD and directory stack stay as
# they are. "./" keeps a name such as -, -1, +1 or -- a folder, and CDPATH
# plays no part. Returns 1 when that folder cannot be listed.
__@@PROGRAM@@_list_folders()
{
    local subdir=${completions[0]-} listed
    completions=()
    if [[ -z ${subdir} ]]; then
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Listing directories in ."
        __@@PROGRAM@@_complete_files dirs
        return 0
    fi
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Listing directories in ${subdir}"
    [[ ${subdir} == /* ]] || subdir=./${subdir}
    listed=$(CDPATH='' builtin cd -- "${subdir}" 2>/dev/null || exit 1
        __@@PROGRAM@@_complete_files dirs
        printf '%s\n' "${COMPREPLY[@]}") || return 1
    if [[ -n ${listed} ]]; then
        local names=()
        __@@PROGRAM@@_split names $'\n' "${listed}"
        COMPREPLY+=("${names[@]}")
        [[ ${__@@PROGRAM@@_compopt-} != builtin ]] || compopt -o filenames 2>/dev/null
    fi
}

# ---- present the candidates ---------------------------------------------------

# Fills COMPREPLY from completions: the values that match cur. Bash inserts
# a lone entry, or the common start of several, as it stands, so that text
# is shell-quoted; a list shows the candidates as they are.
__@@PROGRAM@@_present_candidates()
{
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "__@@PROGRAM@@_handle_completion_types: COMP_TYPE is ${COMP_TYPE-}"
    (( ${#completions[@]} != 0 )) || return 0
    local tab=$'\t' values=() quotedValues=() described=
    [[ ${out} != *"${tab}"* ]] || described=1
    # A short list takes the loop: the one-step layout has a fixed cost (a
    # locale switch, some seven regular expressions) that the loop repays
    # only from about 32 lines on.
    if (( ${#completions[@]} >= 32 )) && [[ -n ${described} && -z ${cur} &&
        ${COMP_TYPE-} != 37 && ${COMP_TYPE-} != 42 ]] && __@@PROGRAM@@_lay_out_answer; then
        [[ ${COMP_TYPE-} == 63 ]] || __@@PROGRAM@@_guard_common_start
        return 0
    fi
    # Cut at the first tab in linear time; ${x%%$'\t'*} would take the
    # square of the length. Without a tab the values are the lines.
    if [[ -n ${described} ]]; then
        values=("${completions[@]/"${tab}"*/}")
    fi
    COMPREPLY=("${completions[@]}")

    if [[ -n ${cur} ]]; then
        __@@PROGRAM@@_keep_matching
    elif (( ${#completions[@]} == 1 )) || [[ ${COMP_TYPE-} == 37 || ${COMP_TYPE-} == 42 ]]; then
        [[ -n ${described} ]] || values=("${completions[@]}")
        __@@PROGRAM@@_quote quotedValues "${values[@]}"
    fi

    if (( ${#COMPREPLY[@]} == 1 )); then
        if [[ ${COMPREPLY[0]} == *"${tab}"* ]]; then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "COMPREPLY[0]: ${COMPREPLY[0]}"
            COMPREPLY=("${quotedValues[0]}")
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Removed description from single completion, which is now: ${COMPREPLY[0]}"
        else
            COMPREPLY=("${quotedValues[0]}")
        fi
    elif [[ ${COMP_TYPE-} == 37 || ${COMP_TYPE-} == 42 ]]; then
        # Menu completion and insert-all put each candidate straight into
        # the line.
        COMPREPLY=("${quotedValues[@]}")
    elif (( ${#COMPREPLY[@]} != 0 )); then
        # Only a list with a tab in it has descriptions to lay out.
        if [[ -n ${described} && ${COMPREPLY[*]} == *"${tab}"* ]]; then
            __@@PROGRAM@@_format_comp_descriptions
        fi
        [[ ${COMP_TYPE-} == 63 ]] || __@@PROGRAM@@_guard_common_start
    fi
}

# Keeps in COMPREPLY, values and quotedValues the candidates whose quoted
# value begins with the typed word.
__@@PROGRAM@@_keep_matching()
{
    [[ -n ${described} ]] || values=("${completions[@]}")
    __@@PROGRAM@@_quote quotedValues "${values[@]}"
    local i kept=() keptValues=() keptQuoted=()
    for i in "${!values[@]}"; do
        # A control character keeps the $'...' form, which the typed word
        # does not begin with: the value itself is matched then.
        if [[ ${quotedValues[i]} == "${cur}"* ||
            ( ${quotedValues[i]} == "\$'"* && ${values[i]} == "${cur}"* ) ]]; then
            kept+=("${completions[i]}") keptValues+=("${values[i]}") keptQuoted+=("${quotedValues[i]}")
        fi
    done
    COMPREPLY=("${kept[@]}") values=("${keptValues[@]}") quotedValues=("${keptQuoted[@]}")
}

# On a TAB that inserts, readline puts the common start of several entries
# into the line as it stands. When that start is text that needs quoting,
# two entries take the place of the list: the quoted common start of the
# values, and the same with a blank. Readline inserts just that start, and
# lists the candidates on a later TAB, when COMP_TYPE is 63. Where it
# inserts and lists at once (33, show-all-if-ambiguous), the list stays.
__@@PROGRAM@@_guard_common_start()
{
    # The common start of the entries is safe up to the first character
    # outside this class, unless every entry shares that character too.
    # Most lists part sooner: two looks usually show it.
    local plain=${__@@PROGRAM@@_plain} first=${COMPREPLY[0]} entry
    # Entries that part at their first character share no start, and skip
    # the regular expression. Gain: 0.03 of the ratio to the floor at "vo
    # completion ⇥" (1.57 against 1.60 in bench/tab-bash.sh).
    [[ ${COMPREPLY[1]} == "${first:0:1}"* ]] || return 0
    [[ ${first} =~ ^[${plain}]* ]]
    (( ${#BASH_REMATCH} < ${#first} )) || return 0
    local safe=${BASH_REMATCH[0]} start=${first:0:${#BASH_REMATCH}+1}
    [[ ${COMPREPLY[1]} == "${start}"* && ${COMPREPLY[-1]} == "${start}"* ]] || return 0
    for entry in "${COMPREPLY[@]}"; do
        [[ ${entry} == "${start}"* ]] || return 0
    done

    if (( ${#values[@]} == 0 )); then
        # A list laid out at once kept no values; they are all the lines'.
        values=("${COMPREPLY[@]}")
        [[ -z ${described} ]] || values=("${completions[@]/"${tab}"*/}")
    fi
    local common=${values[0]} value
    for value in "${values[@]}"; do
        while [[ ${value} != "${common}"* ]]; do common=${common:0:${#common}-1}; done
    done
    # Quoted up to the first control character, which only $'...' quotes.
    [[ ${common} =~ ^[^[:cntrl:]]* ]]
    common=${BASH_REMATCH[0]}
    local quoted=("${cur}")
    [[ -z ${common} ]] || __@@PROGRAM@@_quote quoted "${common}"
    if [[ ${quoted[0]} == "${common}" ]]; then
        # Plain text, such as letters beyond ASCII: the list may stay
        # unless the entries share more than the values.
        start=${first:0:${#common}+1}
        for entry in "${COMPREPLY[@]}"; do
            [[ ${entry} == "${start}"* ]] || return 0
        done
    fi
    if [[ ${COMP_TYPE-} == 33 ]]; then
        # The list is shown at once: it stays, and one more entry, the
        # part of the common start that needs no quoting, is all that
        # readline can then insert.
        COMPREPLY+=("${safe}")
    else
        COMPREPLY=("${quoted[0]}" "${quoted[0]} ")
    fi
}

# Bash replaces only the text after the last word-break character of the
# current word, so the candidates must not repeat what comes before it.
# ${word%"${char}"*} finds the last one in linear time, where
# ${word##*"${char}"} takes the square of the length.
__@@PROGRAM@@_handle_special_char()
{
    local word=$1 char=$2
    if [[ ${word} == *"${char}"* && ${COMP_WORDBREAKS-} == *"${char}"* ]]; then
        local prefix=${word%"${char}"*}${char}
        (( ${#COMPREPLY[@]} == 0 )) || COMPREPLY=("${COMPREPLY[@]#"${prefix}"}")
    fi
}

# Lays out the entries of COMPREPLY that hold a tab as "value  (description)"
# within COLUMNS, lengths in characters; values holds the entries' values.
# Values are padded to the longest one while that leaves the description
# more than 8 columns; otherwise each entry has the room it leaves itself.
__@@PROGRAM@@_format_comp_descriptions()
{
    local columns=${COLUMNS:-0} tab=$'\t' longest=0 value
    # Two blanks and the parentheses take 4 columns.
    local frame=4 least=9
    for value in "${values[@]}"; do
        (( ${#value} <= longest )) || longest=${#value}
    done
    local room=$(( columns - longest - frame )) blanks
    printf -v blanks '%*s' "${longest}" ''

    # Lines hold no newline: any other control character in the answer may
    # be one in the entries.
    local controls=$'[\x01-\x08\x0b-\x1f\x7f]'
    # shellcheck disable=SC2053
    [[ ${out} != *${controls}* ]] || __@@PROGRAM@@_make_visible COMPREPLY
    local i comp candidate desc pad fit
    for i in "${!COMPREPLY[@]}"; do
        comp=${COMPREPLY[i]}
        [[ ${comp} == *"${tab}"* ]] || continue
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Original comp: ${comp}"
        # Each list of assignments is made left to right.
        candidate=${comp/"${tab}"*/} pad=${blanks:${#candidate}} fit=${room}
        desc=${comp:${#candidate}+1}
        (( room >= least )) || pad='' fit=$(( columns - ${#candidate} - frame ))
        if (( fit > 0 )); then
            (( ${#desc} <= fit )) || desc="${desc:0:fit-1}…"
            COMPREPLY[i]="${candidate}${pad}  (${desc})"
        else
            COMPREPLY[i]=${candidate}${pad}
        fi
        [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Final comp: ${COMPREPLY[i]}"
    done
}

# The same layout of a whole answer in a few steps over all its lines, none
# of them a loop in the shell: every line "value<TAB>description", in
# printable ASCII (printf pads and cuts by bytes), and room for padding.
# Returns 1 for any other answer, which the entry-by-entry layout takes.
# Gain, 10,000 described lines at COLUMNS=80: 142 ms a TAB against 341 ms
# by the loop, 6.0 against 13.1 times the floor (bench/tab-bash.sh, its
# two "10000 described" lines).
__@@PROGRAM@@_lay_out_answer()
{
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || return 1
    # Each line is written with ")" after its description.
    local laid fields
    printf -v laid '%s)\n' "${completions[@]}"
    local columns=${COLUMNS:-0} frame=4 least=9
    # Bytes from here on, which are characters in printable ASCII alone.
    local LC_ALL=C
    local nl=$'\n' tab=$'\t'
    local unprintable=$'[^ -~\t\n]' second_tab=$'\t[^\n]*\t'
    [[ ! ${laid} =~ ${unprintable} && ! ${laid} =~ ${second_tab} ]] || return 1

    # The longest value, found by halving: is there a line whose first
    # WIDTH characters hold no tab? A regular expression counts up to a
    # bound; wider terminals take the other layout.
    local text=${nl}${laid} value="[^${tab}${nl}]"
    local low=0 high=$(( columns - frame - least )) width
    (( high > 0 && high < 1000 )) || return 1
    [[ ! ${text} =~ ${nl}${value}{$(( high + 1 ))} ]] || return 1
    while (( low < high )); do
        width=$(( (low + high + 1) / 2 ))
        if [[ ${text} =~ ${nl}${value}{${width}} ]]; then low=${width}; else high=$(( width - 1 )); fi
    done
    local longest=${low} room=$(( columns - low - frame ))

    # Each description is cut to room + 1 characters: one that fits keeps
    # its ")", one that does not gives its last two characters to "…)". A
    # description with its own ")" where the cut falls would pass for one
    # that fits.
    [[ ! ${laid} =~ ${tab}${value}{${room}}\)[^${nl}] ]] || return 1
    __@@PROGRAM@@_split fields $'\t\n' "${laid}"
    # A line without a tab, or with an empty value, gives one field.
    (( ${#fields[@]} == 2 * ${#completions[@]} )) || return 1
    printf -v laid "%-${longest}s  (%.$(( room + 1 ))s\n" "${fields[@]}"
    __@@PROGRAM@@_split COMPREPLY $'\n' "${laid}"
    COMPREPLY=("${COMPREPLY[@]/%?[!)]/…)}")
}

# ---- active help ----------------------------------------------------------------

# Prints the active-help texts; what else is printed depends on the kind of
# completion bash is doing.
__@@PROGRAM@@_handle_activeHelp()
{
    (( ${#activeHelp[@]} != 0 )) || return 0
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
        if (( ${#COMPREPLY[@]} == 0 && (directive & @@DIRECTIVE_NO_FILE_COMP@@) == 0 )); then
            [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Listing files"
            __@@PROGRAM@@_complete_files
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

# ---- the entry point ------------------------------------------------------------

# [[ =~ ]] sets BASH_REMATCH, which holds the user's last match: it is put
# back as it was, or unset again if it was.
__start_@@PROGRAM@@()
{
    local __@@PROGRAM@@_matched=("${BASH_REMATCH[@]}") __@@PROGRAM@@_kind __@@PROGRAM@@_status
    if [[ -z ${__@@PROGRAM@@_rematch_read-} ]]; then
        :
    elif [[ $- == *u* ]]; then
        __@@PROGRAM@@_rematch_kind
    else
        __@@PROGRAM@@_kind=${BASH_REMATCH@a}
    fi
    __@@PROGRAM@@_complete
    __@@PROGRAM@@_status=$?
    if [[ -z ${__@@PROGRAM@@_kind} ]]; then
        unset BASH_REMATCH
    else
        BASH_REMATCH=("${__@@PROGRAM@@_matched[@]}")
    fi 2> /dev/null
    return "${__@@PROGRAM@@_status}"
}

# __vo_kind is empty when BASH_REMATCH is unset, "a" when it is an array,
# even an empty one (a failed match). Under `set -u` the former would end
# the TAB: this function reads it then, and the option is back as it was on
# return. (${x@a} and `local -` need bash 4.4, where BASH_REMATCH is
# read-only anyway; whether this bash has them is found once, at load.)
__@@PROGRAM@@_rematch_read=
(( BASH_VERSINFO[0] > 4 || (BASH_VERSINFO[0] == 4 && BASH_VERSINFO[1] >= 4) )) && __@@PROGRAM@@_rematch_read=1
__@@PROGRAM@@_rematch_kind()
{
    local -
    set +u
    __@@PROGRAM@@_kind=${BASH_REMATCH@a}
}

__@@PROGRAM@@_complete()
{
    local cur words cword
    # The user's IFS must neither split nor join anything below.
    local IFS=$' \t\n'
    COMPREPLY=()
    __@@PROGRAM@@_find_words || return

    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        __@@PROGRAM@@_debug
        __@@PROGRAM@@_debug "========= starting completion logic =========="
        __@@PROGRAM@@_debug "cur is ${cur}, words[*] is ${words[*]}, #words[@] is ${#words[@]}, cword is ${cword}"
    fi
    # Words right of the cursor take no part in the request.
    (( cword + 1 == ${#words[@]} )) || words=("${words[@]:0:cword+1}")
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@@PROGRAM@@_debug "Truncated words[*]: ${words[*]},"

    local requestComp requestWords=() out directive=0 directiveLine="" completions=() activeHelp=()
    __@@PROGRAM@@_build_request
    __@@PROGRAM@@_run_request
    __@@PROGRAM@@_read_answer
    __@@PROGRAM@@_apply_directive || return 0
    __@@PROGRAM@@_present_candidates
    if [[ ${cur} == *[:=]* ]]; then
        __@@PROGRAM@@_handle_special_char "${cur}" :
        __@@PROGRAM@@_handle_special_char "${cur}" =
    fi
    (( ${#activeHelp[@]} == 0 )) || __@@PROGRAM@@_handle_activeHelp
}

# Looked up once: per TAB, a `type -t` would cost a process for each use.
__@@PROGRAM@@_compopt=$(builtin type -t compopt 2>/dev/null)
if [[ ${__@@PROGRAM@@_compopt} == builtin ]]; then
    complete -o default -F __start_@@PROGRAM@@ @@PROGRAM@@
else
    complete -o default -o nospace -F __start_@@PROGRAM@@ @@PROGRAM@@
fi

# ex: ts=4 sw=4 et filetype=sh
