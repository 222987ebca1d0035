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

# Succeeds when the brace groups of a word expand to at most
# 1000 words in all. Braces inside quotes count as well, and a
# nested or unbalanced group fails: both only make a word go as typed.
__@@PROGRAM@@_braces_are_small()
{
    local word=$1 group first last step
    local -i total=1 size
    local number='-?[0-9]{1,6}'
    local numberRange="^(${number})[.][.](${number})([.][.](${number}))?\$"
    (( ${#${word//[^\{]/}} == ${#${word//[^\}]/}} )) || return 1
    for group in "${(@)${(@s:{:)word}[2,-1]}"; do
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
            (( size = ${#${group//[^,]/}} + 1 ))
        fi
        (( (total *= size) <= 1000 )) || return 1
    done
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
    local -a completions insertValues candidates longValues flagPrefix noSpace keepOrder filters listDirs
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

    # Each typed word goes to the program as the shell would expand it, but
    # only when its expansion is plain data (see __@@PROGRAM@@_expand_word).
    # It all happens in the subshell that then becomes the program, so
    # nothing leaks into the user's shell and only one process is started.
    # (No quote characters in comments inside the substitution: zsh reads
    # them.)
    out=$(
        local word first=1
        local -a request reply
        for word in "${(@)words}"; do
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

    # Active help is shown as it is, with control characters made visible
    # (the terminal would act on them): compadd -x would expand prompt
    # escapes, so every "%" is doubled.
    if (( debug || helpIndex )); then
        for comp in "${(@)candidates}"; do
            if [[ ${comp[1,${#activeHelpMarker}]} == "${activeHelpMarker}" ]]; then
                (( debug )) && __@@PROGRAM@@_debug "ActiveHelp found: $comp"
                comp=${comp[${#activeHelpMarker}+1,-1]}
                if [[ -n ${comp} ]]; then
                    compadd -x "${${(V)comp}//\%/%%}"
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
    # either part must be escaped, and the first tab, before the
    # description, becomes the separating colon.
    completions=("${(@)candidates}")
    if [[ ${out} == *[\\:]* ]]; then
        completions=("${(@)${(@)completions//\\/\\\\}//:/\\:}")
    fi
    # zsh lists display texts as they are, so control characters in them
    # are made visible; the values inserted are then given apart.
    if [[ ${out} == *[^[:print:]$tab$'\n']* ]]; then
        insertValues=("${(@)completions%%$tab*}")
        completions=("${(@V)completions/$tab/:}")
    else
        completions=("${(@)completions/$tab/:}")
    fi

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
            # _files expands a leading "=" of the folder it lists in; behind
            # the current folder the name is data.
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
    else
        (( debug )) && __@@PROGRAM@@_debug "Calling _describe"
        # Only completions is needed from here on; a long answer need not
        # be carried through _describe twice over.
        out= candidates=()
        if (( ${#longValues} )) &&
            compadd "${(@)flagPrefix}" "${(@)noSpace}" -- "${(@)longValues}"; then
            (( debug )) && __@@PROGRAM@@_debug "Added ${#longValues} long values directly"
            _describe "${(@)keepOrder}" "completions" completions ${insertValues:+insertValues} "${(@)flagPrefix}" "${(@)noSpace}"
            (( debug )) && __@@PROGRAM@@_debug "_describe found some completions"
            return 0
        elif _describe "${(@)keepOrder}" "completions" completions ${insertValues:+insertValues} "${(@)flagPrefix}" "${(@)noSpace}"; then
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
