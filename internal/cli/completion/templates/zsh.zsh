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

# Sets reply to what one typed word gives the program: its expansion when
# that is plain data, else the word exactly as typed. A TAB must never run
# anything the user typed, nor take seconds over it, so only a closed set of
# forms is expanded, in a word of at most 4096 characters: plain and escaped
# characters, quoted text, $name and ${name} (not an association, with no
# subscript or modifier), a leading ~name, braces that give at most 1000
# words, and globs that read one folder at most. Everything else, such as
# substitutions, expansion flags, $~name, glob flags and qualifiers, holds
# code or evaluates a value as code, a name or a pattern. The checks are
# scans over the word, linear in its length. Called in the request's
# subshell, whose options it changes.
__@@PROGRAM@@_expand_word()
{
    local word=$1 piece name
    reply=("${word}")
    # Characters that no expansion touches: the word is its own expansion.
    [[ ${word} != *[^A-Za-z0-9_./:=,+@%-]* ]] && return 0

    # The forms, built from named parts.
    local identifier='[A-Za-z_][A-Za-z0-9_]*'
    local parameter="[\$](${identifier}|[{]${identifier}[}])"
    local singleQuoted="'[^']*'"
    local doubleQuoted="\"([^\"\\\$\`]|\\\\.|${parameter})*\""
    local escaped='\\.'
    local plain="[^][(){}<>|&;\`\$\\'\"*?[:space:]]"
    local wildcard='[][*?]' brace='[{},]'
    local safeWord="^(${plain}|${wildcard}|${brace}|${escaped}|${singleQuoted}|${doubleQuoted}|${parameter})*\$"
    # A subscript or a modifier after a parameter evaluates text.
    local parameterSuffix="[\$](${identifier}|[{]${identifier}[}])[[]|[\$]${identifier}:"
    local tildePrefix='^~[A-Za-z0-9_.+-]*(/|$)'

    # Expanding a word takes time quadratic in its length.
    (( ${#word} <= 4096 )) || return 0
    [[ ${word} =~ ${safeWord} ]] || return 0
    [[ ${word} =~ ${parameterSuffix} ]] && return 0
    [[ ${word} == '~'* && ! ${word} =~ ${tildePrefix} ]] && return 0
    # An association may compute its values, for example from files.
    if [[ ${word} == *'$'* ]]; then
        for piece in "${(@)${(@s:$:)word}[2,-1]}"; do
            name=${piece#\{}
            name=${name%%[^A-Za-z0-9_]*}
            [[ -n ${name} && ${(tP)name} == association* ]] && return 0
        done
    fi
    # A recursive glob, or wildcards in more than one folder of a path,
    # would read any number of folders.
    if [[ ${word} == *[*?[]* ]]; then
        [[ ${word} == *'**'* ]] && return 0
        (( ${#${(@M)${(@s:/:)word}:#*[*?[]*}} > 1 )) && return 0
    fi
    [[ ${word} == *'{'* ]] && ! __@@PROGRAM@@_braces_are_small "${word}" && return 0

    # A glob that matches nothing goes as typed.
    setopt no_extended_glob no_bare_glob_qual no_glob_subst no_sh_word_split no_ksh_arrays \
        no_rc_expand_param no_brace_ccl no_equals no_magic_equal_subst no_null_glob nomatch
    eval "reply=( ${word} )" 2>/dev/null || reply=("${word}")
}

# Succeeds when the brace groups of a word expand to at most 1000 words in
# all. Braces inside quotes count as well, and a nested or unbalanced group
# fails: both only make a word go as typed.
__@@PROGRAM@@_braces_are_small()
{
    local word=$1 group first last step
    local -i total=1 size
    local number='-?[0-9]{1,6}'
    local numberRange="^(${number})[.][.](${number})([.][.](${number}))?\$"
    # (A closing brace cannot be written inside the split flag.)
    local closing='}'
    local -a opened=("${(@s.{.)word}") closed=("${(@ps.$closing.)word}")
    (( ${#opened} == ${#closed} )) || return 1
    for group in "${(@)opened[2,-1]}"; do
        [[ ${group} == *'}'* ]] || return 1
        group=${group%%\}*}
        if [[ ${group} =~ ${numberRange} ]]; then
            first=${match[1]} last=${match[2]} step=${match[4]:-1}
            (( step = step < 0 ? -step : step, step = step ? step : 1 ))
            (( size = (last > first ? last - first : first - last) / step + 1 ))
        elif [[ ${group} == ?..? ]]; then
            (( size = #group[1] - #group[4], size = (size < 0 ? -size : size) + 1 ))
        elif [[ ${group} == *..* ]]; then
            # A range of numbers too long to count.
            return 1
        else
            size=${#${(@s:,:)group}}
        fi
        (( (total *= size) <= 1000 )) || return 1
    done
}

# The steps of one TAB press, each a function below: build the request, run
# it, read the answer, apply the directive, present the candidates. They
# share the locals of _@@PROGRAM@@.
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

    local lastParam lastChar requestComp out directive comp
    local -a typedWords candidates helpTexts flagPrefix noSpace keepOrder fields
    local -i valueWidth=0
    # Set by the (#m) pattern flag.
    local MATCH MBEGIN MEND
    local activeHelpMarker="@@ACTIVE_HELP_MARKER@@"
    # Logging costs a function call per line; skip them all when it is off.
    local debug=${BASH_COMP_DEBUG_FILE:+1}
    local tab=$'\t'

    (( debug )) && __@@PROGRAM@@_debug $'\n========= starting completion logic =========='
    (( debug )) && __@@PROGRAM@@_debug "CURRENT: ${CURRENT}, words[*]: ${words[*]}"

    __@@PROGRAM@@_build_request
    __@@PROGRAM@@_run_request
    __@@PROGRAM@@_read_answer
    __@@PROGRAM@@_apply_directive || return 0
    __@@PROGRAM@@_present_candidates
}

# Only the words up to the cursor count: the user may have moved the cursor
# back into the line. An empty current word stays as an empty last element.
__@@PROGRAM@@_build_request()
{
    typedWords=("${(@)words[1,CURRENT]}")
    (( debug )) && __@@PROGRAM@@_debug "Truncated words[*]: ${typedWords[*]},"

    lastParam=${typedWords[-1]}
    lastChar=${lastParam[-1]}
    (( debug )) && __@@PROGRAM@@_debug "lastParam: ${lastParam}, lastChar: ${lastChar}"

    # zsh replaces the whole current word, flag included, so for a word such
    # as --flag=val the inserted values must keep "--flag=" in front of them:
    # the text from the first "-" to the last "=".
    if [[ ${lastParam} == *-*=* ]]; then
        comp=${lastParam%=*}=
        flagPrefix=(-P "-${comp#*-}")
    fi

    # The request as the log shows it. The first word is used as typed, so
    # an alias or a path to the program works as well.
    requestComp="${typedWords[1]} @@REQUEST_COMMAND@@ ${typedWords[2,-1]}"
    if [[ -z ${lastChar} ]]; then
        # The last word is complete: ask about a new, empty word.
        (( debug )) && __@@PROGRAM@@_debug "Adding extra empty parameter"
        requestComp="${requestComp} \"\""
    fi
    (( debug )) && __@@PROGRAM@@_debug "About to call: eval ${requestComp}"
}

# Each typed word goes to the program as the shell would expand it, but
# only when its expansion is plain data (see __@@PROGRAM@@_expand_word). It
# all happens in the subshell that then becomes the program, so nothing
# leaks into the user's shell and only one process is started.
__@@PROGRAM@@_run_request()
{
    # (No quote characters in comments inside the substitution: zsh reads
    # them.)
    out=$(
        local word first=1
        local -a request reply
        for word in "${(@)typedWords}"; do
            [[ -z ${word} ]] && continue
            __@@PROGRAM@@_expand_word "${word}"
            request+=("${(@)reply}")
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
}

# Sets directive, and candidates and helpTexts from the other lines. Lines
# are split at line feeds only: a CR is part of its line.
__@@PROGRAM@@_read_answer()
{
    # Non-empty lines, in the answer's order (unquoted, the split drops the
    # empty ones); the last is the directive line. Scans over the whole
    # answer are few, as it can be long.
    candidates=(${(f)out})
    local lastLine=${candidates[-1]-}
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
        candidates[-1]=()
        # For the log, the answer without its directive line and the newline
        # in front of it (by length: a suffix pattern takes quadratic time).
        (( debug )) && out=${out[1,-$(( ${#lastLine} + 2 ))]}
    else
        (( debug )) && __@@PROGRAM@@_debug "No directive found.  Setting do default"
        directive=0
    fi
    (( debug )) && __@@PROGRAM@@_debug "directive: ${directive}"
    (( debug )) && __@@PROGRAM@@_debug "completions: ${out}"
    (( debug )) && __@@PROGRAM@@_debug "flagPrefix: ${flagPrefix[*]}"

    if (( ${candidates[(I)${activeHelpMarker}*]} )); then
        helpTexts=("${(@M)candidates:#${activeHelpMarker}*}")
        candidates=("${(@)candidates:#${activeHelpMarker}*}")
    fi
}

# Fails on DirectiveError; sets noSpace and keepOrder, which act on the
# candidates only, not on file or folder names.
__@@PROGRAM@@_apply_directive()
{
    if (( directive & directiveError )); then
        (( debug )) && __@@PROGRAM@@_debug "Completion received error. Ignoring completions."
        return 1
    fi
    if (( directive & directiveNoSpace )); then
        (( debug )) && __@@PROGRAM@@_debug "Activating nospace."
        noSpace=(-S '')
    fi
    if (( directive & directiveKeepOrder )); then
        (( debug )) && __@@PROGRAM@@_debug "Activating keep order."
        keepOrder=(-V)
    fi
    return 0
}

# Active help first, then file names by extension, folder names, or the
# candidates, falling back to file names where the directive allows. Its
# status is that of the completion.
__@@PROGRAM@@_present_candidates()
{
    if (( debug )); then
        for comp in "${(@)helpTexts}"; do
            __@@PROGRAM@@_debug "ActiveHelp found: $comp"
        done
        for comp in "${(@)candidates}"; do
            __@@PROGRAM@@_debug "Adding completion: ${${${comp//\\/\\\\}//:/\\:}/$tab/:}"
        done
    fi
    __@@PROGRAM@@_show_active_help
    if (( directive & directiveFilterFileExt )); then
        __@@PROGRAM@@_complete_file_extensions
    elif (( directive & directiveFilterDirs )); then
        __@@PROGRAM@@_complete_folders
    else
        # (The log names this step after _describe, whichever way the
        # matches go in.)
        (( debug )) && __@@PROGRAM@@_debug "Calling _describe"
        if __@@PROGRAM@@_add_candidates; then
            (( debug )) && __@@PROGRAM@@_debug "_describe found some completions"
            return 0
        fi
        (( debug )) && __@@PROGRAM@@_debug "_describe did not find completions."
        (( debug )) && __@@PROGRAM@@_debug "Checking if we should do file completion."
        if (( directive & directiveNoFileComp )); then
            (( debug )) && __@@PROGRAM@@_debug "deactivating file completion"
            # A failure lets zsh go on with its other ways of matching, such
            # as matching inside words.
            return 1
        fi
        (( debug )) && __@@PROGRAM@@_debug "Activating file completion"
        # _arguments evaluates its action, so everything taken from the line
        # or the answer is quoted into it.
        _arguments "*:filename:_files ${(j: :)${(@q)flagPrefix}}"
    fi
}

# The texts are shown as they are, with control characters made visible
# (the terminal would act on them): compadd -x would expand prompt escapes,
# so every "%" is doubled. A "--" line separates them from what follows:
# candidates, or the file names that zsh may still offer.
__@@PROGRAM@@_show_active_help()
{
    local text shown=0
    for text in "${(@)helpTexts}"; do
        text=${text[${#activeHelpMarker}+1,-1]}
        [[ -n ${text} ]] || continue
        compadd -x "${${(V)text}//\%/%%}"
        (( debug )) && __@@PROGRAM@@_debug "ActiveHelp will need delimiter"
        shown=1
    done
    if (( shown )) && { (( ${#candidates} )) || ! (( directive & directiveNoFileComp )) }; then
        (( debug )) && __@@PROGRAM@@_debug "Adding activeHelp delimiter"
        compadd -x "--"
    fi
}

# The candidates are extensions; _files wants glob patterns, which it splits
# at blanks, evaluates, and reads a final group of as glob qualifiers (which
# can run code). So an extension is matched literally; a pattern keeps its
# wildcards and alternatives, but a group without alternatives and every "#"
# are matched literally. A character matched literally is written as an
# escaped bracket expression, which survives the evaluation and is never a
# group; a blank, which _files splits at even when escaped, matches any
# blank.
__@@PROGRAM@@_complete_file_extensions()
{
    local filter
    local -a filters
    for filter in "${(@)candidates%%$tab*}"; do
        if [[ ${filter[1]} != '*' ]]; then
            filter="*.${filter//(#m)[^[:alnum:]_.\/-]/[\\${MATCH}]}"
        else
            if [[ ${filter} == *[\#]* || ${filter} == *\([^\|\)]#\)* ]]; then
                filter=${filter//(#m)[\#\(\)]/[\\${MATCH}]}
            fi
            filter=${filter//(#m)[^[:alnum:]_.\/*?|()~^#<>!\[\]\\-]/[\\${MATCH}]}
        fi
        filters+=(-g "${filter//\[\\ \]/[[:blank:]]}")
    done
    filter="_files ${(j: :)${(@q)filters}} ${(j: :)${(@q)flagPrefix}}"
    (( debug )) && __@@PROGRAM@@_debug "File filtering command: ${filter}"
    # A malformed pattern must not print errors on the terminal.
    _arguments "*:filename:${filter}" 2>/dev/null
}

# Directories only; a candidate names the directory to list. It is listed
# from where the shell stands, which never changes folder.
__@@PROGRAM@@_complete_folders()
{
    local subdir=${candidates[1]%%$tab*}
    local -a listDirs
    if [[ -n ${subdir} ]]; then
        (( debug )) && __@@PROGRAM@@_debug "Listing directories in $subdir"
        # _files expands a leading "=" of the folder it lists in; behind the
        # current folder the name is data.
        [[ ${subdir} == /* ]] || subdir=${PWD%/}/${subdir}
        [[ -d ${subdir} && -x ${subdir} ]] && listDirs=("${subdir}")
    else
        (( debug )) && __@@PROGRAM@@_debug "Listing directories in ."
    fi
    if (( ${#listDirs} )); then
        _arguments "*:dirname:_files -/ -W listDirs ${(j: :)${(@q)flagPrefix}}"
    else
        _arguments "*:dirname:_files -/ ${(j: :)${(@q)flagPrefix}}"
    fi
}

# Adds the candidates as matches; fails when none matches the word. zsh
# lists them as _describe lays them out. Where that listing is known to be
# the same, the matches are added directly: a TAB over 10,000 candidates
# with a description each then takes 0.2 to 0.25 of the time that
# _describe takes, and without descriptions 0.6 of it (bench/tab-zsh.sh,
# the rows "floor _describe").
__@@PROGRAM@@_add_candidates()
{
    (( ${#candidates} )) || return 1
    if __@@PROGRAM@@_can_add_directly; then
        __@@PROGRAM@@_add_directly
        return
    fi
    local -i added=1
    local -a longValues shorter
    # _describe crashes zsh 5.9 on values of a few thousand characters, so
    # longer values are added directly, without their descriptions. (The
    # direct way never meets them with descriptions: it takes no value
    # wider than half the screen.)
    if (( ${candidates[(I)${~${(l:4097::?:)${:-}}}*]} )); then
        for comp in "${(@)candidates}"; do
            if (( ${#${comp%%$tab*}} > 4096 )); then
                longValues+=("${comp%%$tab*}")
            else
                shorter+=("${comp}")
            fi
        done
        candidates=("${(@)shorter}")
        compadd "${(@)flagPrefix}" "${(@)noSpace}" -- "${(@)longValues}" && added=0
        (( debug )) && __@@PROGRAM@@_debug "Added ${#longValues} long values directly"
    fi
    (( ${#candidates} )) || return added
    __@@PROGRAM@@_add_with_describe && added=0
    return added
}

# _describe takes "value:description": a backslash or a colon inside either
# part must be escaped, and the first tab, before the description, becomes
# the separating colon. zsh lists display texts as they are, so control
# characters in them are made visible; the values to insert are then given
# apart.
__@@PROGRAM@@_add_with_describe()
{
    local -a completions=("${(@)candidates}") insertValues
    candidates=()
    if (( ${completions[(I)*[\\:]*]} )); then
        completions=("${(@)${(@)completions//\\/\\\\}//:/\\:}")
    fi
    if (( ${completions[(I)*[^[:print:]$tab]*]} )); then
        insertValues=("${(@)completions%%$tab*}")
        completions=("${(@V)completions/$tab/:}")
    else
        completions=("${(@)completions/$tab/:}")
    fi
    _describe "${(@)keepOrder}" "completions" completions ${insertValues:+insertValues} "${(@)flagPrefix}" "${(@)noSpace}"
}

# Succeeds when _describe would list the candidates one to a line, or all
# on one listing without descriptions, in a layout that
# __@@PROGRAM@@_add_directly copies: no candidate has a description, or
# each has one of its own; printable ASCII only, so that a character is a
# column; values no wider than half the screen; and none of the user's
# styles for that layout set. Sets fields, the values and descriptions in
# turn, and valueWidth, where there are descriptions.
__@@PROGRAM@@_can_add_directly()
{
    # (out still holds the whole answer: one scan of it is the fastest.)
    [[ ${out} =~ "[^ -~${tab}"$'\n'"]" ]] && return 1
    local style
    zstyle -T ":completion:${curcontext}:values" verbose || return 1
    zstyle -s ":completion:${curcontext}:values" list-separator style && return 1
    zstyle -s ":completion:${curcontext}:values" max-matches-width style && return 1
    (( ${candidates[(I)*${tab}*]} )) || return 0
    fields=("${(@ps:\t:)candidates}")
    # Exactly one tab in each line: two fields a line, and no line without.
    (( ${#fields} == 2 * ${#candidates} )) || return 1
    (( ${candidates[(I)[^${tab}]#]} )) && return 1
    # No empty field, and no two the same (stricter than need be: only
    # equal descriptions are grouped, but one pass tests both).
    (( ${fields[(I)]} )) && return 1
    (( ${#${(@u)fields}} == ${#fields} )) || return 1
    # The longest value, by halving: each step is one scan of the list.
    local -i low=0 high=$(( COLUMNS / 2 + 1 )) middle
    while (( low < high )); do
        (( middle = (low + high + 1) / 2 ))
        if (( ${candidates[(I)${~${(l:middle::?:)${:-}}}*$tab*]} )); then
            low=middle
        else
            high=middle-1
        fi
    done
    (( low <= COLUMNS / 2 && low + 2 + 3 <= COLUMNS - 4 )) || return 1
    valueWidth=$(( low + 2 ))
}

# The matches as _describe adds them: in a label's group, with
# "value<blanks>-- description" display texts cut to the screen's width
# less four, one to a line.
__@@PROGRAM@@_add_directly()
{
    local -a expl values lines shown=(-d values)
    local -i added=1
    local text
    if (( valueWidth )); then
        values=("${(@)candidates%%$tab*}")
        printf -v text "%-${valueWidth}s-- %.$(( COLUMNS - 4 - valueWidth - 3 ))s\n" "${(@)fields}"
        lines=(${(f)text})
        shown=(-l -d lines)
    else
        values=("${(@)candidates}")
    fi
    candidates=() fields=()
    _tags values
    while _tags; do
        while _next_label "${(@)keepOrder}" values expl completions; do
            compadd "${(@)expl}" "${(@)shown}" "${(@)flagPrefix}" "${(@)noSpace}" -a values && added=0
        done
        (( added )) || break
    done
    return added
}

# Loaded from fpath, this file runs as the body of _@@PROGRAM@@: answer the first completion now
if [ "$funcstack[1]" = "_@@PROGRAM@@" ]; then
    _@@PROGRAM@@
fi
