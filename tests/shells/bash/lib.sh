# Harness for the bash completion tests, sourced by each test file.
#
# It loads bash-completion and the script that vo renders into this very
# shell, then drives the registered function the way readline does: the
# command line is split into COMP_WORDS at COMP_WORDBREAKS, and COMP_CWORD,
# COMP_LINE, COMP_POINT and COMP_TYPE are set as for a real TAB press.
#
# Usage from a test file:  source lib.sh; harness_init "$@"
#   $1  the built vo
#   $2  the folder of the canned-answer fixture (optional)
# PROGRAM names the program the script is rendered for (default: vo).

BASH_COMPLETION_FILE=/usr/share/bash-completion/bash_completion
export LC_ALL=C.UTF-8

harness_init()
{
    VO_BIN=$1
    FAKE_DIR=${2-}
    PROGRAM=${PROGRAM:-vo}
    if [[ ! -x $VO_BIN ]]; then
        echo "FAIL: no vo binary at '$VO_BIN'" >&2
        exit 1
    fi
    if [[ -n $FAKE_DIR && ! -x $FAKE_DIR/vo ]]; then
        echo "FAIL: no fixture at '$FAKE_DIR/vo'" >&2
        exit 1
    fi
    if [[ ! -r $BASH_COMPLETION_FILE ]]; then
        echo "FAIL: bash-completion is not installed ($BASH_COMPLETION_FILE)" >&2
        exit 1
    fi
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
    # Counted in files, so that checks made in subshells count too.
    : > "$WORK/checks"
    : > "$WORK/failures"
    ORIGINAL_PATH=$PATH
    # The real program answers under its own name from here.
    mkdir -p "$WORK/real-bin"
    ln -s "$(realpath "$VO_BIN")" "$WORK/real-bin/$PROGRAM"
    unset BASH_COMP_DEBUG_FILE FAKE_VO_REPLY FAKE_VO_REPLY_FILE FAKE_VO_LOG
    unset VO_COMPLETION_DESCRIPTIONS VO_ACTIVE_HELP
    # shellcheck disable=SC1090
    source "$BASH_COMPLETION_FILE"
}

# ---- reporting --------------------------------------------------------

fail()
{
    echo >> "$WORK/failures"
    printf 'FAIL: %s\n' "$1" >&2
    shift
    local line
    for line in "$@"; do
        printf '    %s\n' "$line" >&2
    done
}

# A text in quotes (in %q form when it holds control characters), so that
# blanks, tabs and empty texts show.
shown()
{
    if [[ $1 =~ [[:cntrl:]] || ( $1 == *"'"* && $1 == *[\"\\\$\`]* ) ]]; then
        printf '%q' "$1"
    elif [[ $1 == *"'"* ]]; then
        printf '"%s"' "$1"
    else
        printf "'%s'" "$1"
    fi
}

shown_list()
{
    local out="(" item
    for item in "$@"; do
        out+=" $(shown "$item")"
    done
    printf '%s )' "$out"
}

count_check() { echo >> "$WORK/checks"; }

# expect_eq NAME EXPECTED ACTUAL
expect_eq()
{
    count_check
    if [[ $2 != "$3" ]]; then
        fail "$1" "expected: $(shown "$2")" "actual:   $(shown "$3")"
    fi
}

# expect_list NAME WHAT -- EXPECTED... -- ACTUAL...
expect_list()
{
    local name=$1 what=$2
    shift 3
    local expected=()
    while [[ $1 != -- ]]; do
        expected+=("$1")
        shift
    done
    shift
    count_check
    local e a
    e=$(shown_list "${expected[@]}")
    a=$(shown_list "$@")
    if [[ $e != "$a" ]]; then
        fail "$name: $what" "expected: $e" "actual:   $a"
    fi
}

finish()
{
    local checks failures
    checks=$(wc -l < "$WORK/checks")
    failures=$(wc -l < "$WORK/failures")
    if (( failures > 0 )); then
        echo "$failures of $checks checks failed" >&2
        exit 1
    fi
    echo "all $checks checks passed"
    exit 0
}

# ---- loading the script -------------------------------------------------

# Renders the script with the built program (extra arguments go to
# `vo completion bash`) and sources it into this shell.
load_script()
{
    SCRIPT_FILE=$WORK/vo.bash
    if ! "$VO_BIN" completion bash "$@" > "$SCRIPT_FILE"; then
        echo "FAIL: vo completion bash $* failed" >&2
        exit 1
    fi
    complete -r "$PROGRAM" 2>/dev/null
    source_script "$SCRIPT_FILE"
    # bash-completion's lazy loader would register a file-name completer
    # silently: the registration must be the script's own.
    expect_eq "registration after loading '$PROGRAM completion bash $*'" \
        "complete -o default -F __start_$PROGRAM $PROGRAM" "$(complete -p "$PROGRAM" 2>&1)"
}

# Sources a rendered script. The script asks at load whether compopt is a
# builtin, so the recording stand-in below steps aside while it loads.
source_script()
{
    local shadow
    shadow=$(declare -f compopt)
    [[ -z $shadow ]] || unset -f compopt
    # shellcheck disable=SC1090
    source "$1"
    [[ -z $shadow ]] || eval "$shadow"
}

# compopt fails outside a live completion: record its arguments instead.
shadow_compopt()
{
    compopt() { local IFS=' '; COMPOPT_CALLS+=("$*"); }
}

use_fake() { PATH=$FAKE_DIR:$ORIGINAL_PATH; }
use_real() { PATH=$WORK/real-bin:$ORIGINAL_PATH; }

# fake_reply TEXT: the fixture's exact answer.
fake_reply() { export FAKE_VO_REPLY=$1; }

# ---- driving a completion -------------------------------------------------

# split_line LINE: splits LINE as readline does for programmable completion.
# Blanks separate words, a run of other COMP_WORDBREAKS characters is a word
# of its own, quotes and backslashes protect what they cover, and so do a
# command substitution and backticks (readline keeps `$(a b)` whole). Fills
# SPLIT_WORDS and SPLIT_ENDS (the offset just after each word).
split_line()
{
    local line=$1 i c kind="" quote="" word=""
    local blanks=$' \t\n'
    SPLIT_WORDS=()
    SPLIT_ENDS=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ -n $quote ]]; then
            word+=$c
            if [[ $c == "$quote" ]]; then
                quote=""
            elif [[ $c == '\' && $quote == '"' ]]; then
                word+=${line:i+1:1}
                i=$((i + 1))
            fi
            continue
        fi
        if [[ $c == '$' && ${line:i+1:1} == '(' ]] || [[ $c == '`' ]]; then
            if [[ $kind == break ]]; then
                SPLIT_WORDS+=("$word"); SPLIT_ENDS+=("$i")
                word=""
            fi
            kind=word
            local depth=0 j
            for ((j = i; j < ${#line}; j++)); do
                word+=${line:j:1}
                case ${line:j:1} in
                '(') depth=$((depth + 1)) ;;
                ')') depth=$((depth - 1)); ((depth > 0)) || break ;;
                '`') [[ $c == '`' && $j != "$i" ]] && break ;;
                esac
            done
            i=$j
        elif [[ $blanks == *"$c"* ]]; then
            [[ -n $kind ]] && { SPLIT_WORDS+=("$word"); SPLIT_ENDS+=("$i"); }
            kind="" word=""
        elif [[ $c == '\' || $c == "'" || $c == '"' ||
                $COMP_WORDBREAKS != *"$c"* ]]; then
            if [[ $kind == break ]]; then
                SPLIT_WORDS+=("$word"); SPLIT_ENDS+=("$i")
                word=""
            fi
            kind=word
            word+=$c
            if [[ $c == '\' ]]; then
                word+=${line:i+1:1}
                i=$((i + 1))
            elif [[ $c == "'" || $c == '"' ]]; then
                quote=$c
            fi
        else
            if [[ $kind == word ]]; then
                SPLIT_WORDS+=("$word"); SPLIT_ENDS+=("$i")
                word=""
            fi
            kind=break
            word+=$c
        fi
    done
    [[ -n $kind ]] && { SPLIT_WORDS+=("$word"); SPLIT_ENDS+=("$i"); }
    return 0
}

# complete_at LINE [POINT]: one TAB press with the cursor at POINT (default:
# the end of LINE). COMP_TYPE comes from $TAB_TYPE (default 9; "unset" for a
# bash that does not set it). Leaves GOT (the COMPREPLY), COMPOPT_CALLS,
# PRINTED (standard output) and ERRORS (standard error).
complete_at()
{
    COMP_LINE=$1
    COMP_POINT=${2:-${#1}}
    split_line "$COMP_LINE"
    COMP_WORDS=("${SPLIT_WORDS[@]}")
    local i
    COMP_CWORD=${#COMP_WORDS[@]}
    for i in "${!SPLIT_ENDS[@]}"; do
        if (( COMP_POINT <= SPLIT_ENDS[i] )); then
            COMP_CWORD=$i
            break
        fi
    done
    # After a blank at the cursor readline starts a new, empty word.
    (( COMP_CWORD == ${#COMP_WORDS[@]} )) && COMP_WORDS+=("")
    if [[ ${TAB_TYPE-9} == unset ]]; then
        unset COMP_TYPE
    else
        COMP_TYPE=${TAB_TYPE-9}
    fi
    COMPOPT_CALLS=()
    COMPREPLY=()
    "__start_$PROGRAM" > "$WORK/stdout" 2> "$WORK/stderr"
    GOT=("${COMPREPLY[@]}")
    # read, not cat: a case may have emptied PATH.
    IFS='' read -r -d '' PRINTED < "$WORK/stdout"
    IFS='' read -r -d '' ERRORS < "$WORK/stderr"
}

# The argument vectors that the fixture received, one "a|b|c" line per call
# with every argument %q-quoted.
fake_calls()
{
    local line call=""
    [[ -f $FAKE_VO_LOG ]] || return 0
    while IFS='' read -r line; do
        if [[ $line == --end-- ]]; then
            printf '%s\n' "${call# }"
            call=""
        else
            local value=${line#arg\[*\]=}
            printf -v value '%q' "$value"
            call+=" $value"
        fi
    done < "$FAKE_VO_LOG"
}

# expect_reply NAME EXPECTED...: the COMPREPLY of the last completion.
expect_reply() { local name=$1; shift; expect_list "$name" COMPREPLY -- "$@" -- "${GOT[@]}"; }

# expect_reply_sorted NAME EXPECTED...: the same, in any order (bash sorts
# the list it shows; file lists come in bash-completion's order).
expect_reply_sorted()
{
    local name=$1 sorted=()
    shift
    [[ ${#GOT[@]} == 0 ]] || mapfile -t sorted < <(printf '%s\n' "${GOT[@]}" | sort)
    expect_list "$name" "COMPREPLY (sorted)" -- "$@" -- "${sorted[@]}"
}

# expect_compopt NAME EXPECTED...: the compopt calls of the last completion.
expect_compopt() { local name=$1; shift; expect_list "$name" "compopt calls" -- "$@" -- "${COMPOPT_CALLS[@]}"; }

# expect_calls NAME CALL...: the argument vectors that the fixture received
# since the last check, one text per call with each argument %q-quoted and
# separated by a blank; empties the fixture's log.
expect_calls()
{
    local name=$1 calls=()
    shift
    mapfile -t calls < <(fake_calls)
    : > "$FAKE_VO_LOG"
    expect_list "$name" "calls of the program" -- "$@" -- "${calls[@]}"
}

# expect_logged NAME LINE: LINE is a whole line of the debug log.
expect_logged()
{
    count_check
    if ! grep -qxF -- "$2" "$BASH_COMP_DEBUG_FILE"; then
        fail "$1: debug log lacks a line" "expected line: $(shown "$2")" \
            "log:" "$(cat "$BASH_COMP_DEBUG_FILE")"
    fi
}

# expect_not_logged NAME LINE
expect_not_logged()
{
    count_check
    if grep -qxF -- "$2" "$BASH_COMP_DEBUG_FILE"; then
        fail "$1: debug log has an unexpected line" "line: $(shown "$2")"
    fi
}
