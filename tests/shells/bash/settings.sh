#!/usr/bin/env bash
# The settings users have: IFS, shell options, a bash without
# bash-completion, a `type` function, an alias or a function named like the
# program, a program path with blanks. TAB still completes, and leaves the
# shell as it was.
#   settings.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
export FAKE_VO_LOG=$WORK/fake.log
COLUMNS=80
cd "$WORK" || exit 1

MARK=$WORK/MARK
mark_ran() { : > "$MARK"; }

# The state a TAB must leave alone: options, IFS, folder, stack, traps,
# the user's last regular-expression match, and the names and values of all
# variables but those bash and the completion machinery set on purpose.
shell_state()
{
    local name
    printf '%s\n' "$-" "$(set +o)" "$(shopt -p)" "IFS=$(printf '%q' "$IFS")" \
        "$PWD" "${OLDPWD-}" "$(dirs -p)" "$(trap -p)" "$(declare -p BASH_REMATCH 2>/dev/null)"
    for name in $(compgen -v); do
        case $name in
        COMPREPLY|COMP_*|BASH_*|BASHPID|FUNCNAME|LINENO|RANDOM|SRANDOM|SECONDS|EPOCH*|_|PIPESTATUS|name) ;;
        # The harness's own.
        GOT|PRINTED|ERRORS|SPLIT_*|COMPOPT_CALLS|before|after) ;;
        *) declare -p "$name" 2>/dev/null ;;
        esac
    done
}

# --- IFS: the request is joined by blanks, and nothing typed runs ------------
for ifs in $'\n' , ''; do
    (
        use_real
        IFS=$ifs
        # shellcheck disable=SC2050 # a match of the user's, made on purpose
        [[ abc =~ (b) ]]
        before=$(shell_state)
        complete_at 'vo completion b'
        expect_reply "IFS=$(shown "$ifs"): vo completion b" bash
        complete_at 'vo completion '
        expect_reply "IFS=$(shown "$ifs"): vo completion" \
            "bash        (Generate the autocompletion script for bash)" \
            "fish        (Generate the autocompletion script for fish)" \
            "powershell  (Generate the autocompletion script for powershell)" \
            "zsh         (Generate the autocompletion script for zsh)"
        expect_eq "IFS=$(shown "$ifs"): the shell as it was" "$before" "$(shell_state)"
        use_fake
        fake_reply $'a b\tone\na c\ttwo\n:4\n'
        TAB_TYPE=63 complete_at 'vo x mark_ran "two words" a\ '
        expect_calls "IFS=$(shown "$ifs"): request" "__complete x mark_ran two\\ words a\\ "
        expect_reply "IFS=$(shown "$ifs"): candidates with a blank" "a b  (one)" "a c  (two)"
        count_check
        [[ ! -e $MARK ]] || fail "IFS=$(shown "$ifs"): a typed word ran"
        exit 0
    ) || fail "a group of checks ended early (line $LINENO)"
done

# --- no match yet, or a failed one: BASH_REMATCH stays as it was --------------
for setup in 'unset BASH_REMATCH' '[[ a =~ b ]]' 'set -u; unset BASH_REMATCH'; do
    (
        use_fake
        fake_reply $'alpha\tone\nbeta\ttwo\n:4\n'
        eval "$setup"
        before=$(declare -p BASH_REMATCH 2>/dev/null)
        complete_at 'vo '
        expect_eq "$setup: BASH_REMATCH" "$before" "$(declare -p BASH_REMATCH 2>/dev/null)"
        exit 0
    ) || fail "$setup: the shell ended during TAB (line $LINENO)"
done

# --- options that must keep working ------------------------------------------
while IFS='|' read -r setting; do
    (
        eval "$setting"
        use_real
        complete_at 'vo completion b'
        expect_reply "$setting: vo completion b" bash
        use_fake
        fake_reply $'a!b\tone\na!c\ttwo\n:6\n'
        TAB_TYPE=63 complete_at 'vo a'
        expect_reply "$setting: candidates with !" "a!b  (one)" "a!c  (two)"
        expect_compopt "$setting: candidates with !" "-o nospace" "+o default"
        complete_at 'vo a\!b'
        expect_reply "$setting: one candidate with !" 'a\!b'
        fake_reply $'alpha\n:0\n'
        # shellcheck disable=SC2050 # a match of the user's, made on purpose
        [[ abc =~ (b) ]]
        before=$(shell_state)
        complete_at 'vo "$HOME" x*y '
        expect_eq "$setting: the shell as it was" "$before" "$(shell_state)"
        exit 0
    ) || fail "$setting: the shell ended during TAB (line $LINENO)"
done <<'TABLE'
set -u
set -e
set -o pipefail
shopt -s failglob
shopt -s nullglob
shopt -s extglob
shopt -s nocasematch
set -o posix
set -H
set -f
set -euo pipefail; shopt -s failglob nocasematch extglob
TABLE
: > "$FAKE_VO_LOG"

# --- an alias or a function named like the program, a path with blanks -------
use_fake
fake_reply $'alpha\n:4\n'
(
    shopt -s expand_aliases
    alias vo='vo --from-alias'
    complete_at 'vo '
    expect_calls "an alias of the program" "--from-alias __complete ''"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"
(
    vo() { command vo --from-function "$@"; }
    complete_at 'vo '
    expect_calls "a function of the program's name" "--from-function __complete ''"
    complete_at '\vo '
    expect_calls "a function of the program's name, typed with a backslash" "--from-function __complete ''"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"
mkdir -p "$WORK/my programs"
ln -s "$FAKE_DIR/vo" "$WORK/my programs/vo"
complete_at "$(printf '%q' "$WORK/my programs/vo") "
expect_calls "a program path with blanks" "__complete ''"
expect_reply "a program path with blanks" alpha
complete_at "'$WORK/my programs/vo' "
expect_calls "a quoted program path with blanks" "__complete ''"

# --- a user's `type` that prints: loading still registers, quietly -----------
(
    type() { echo "noise from type"; echo "noise from type" >&2; }
    complete -r vo
    unset -f compopt
    # shellcheck disable=SC1090
    loaded=$(source "$SCRIPT_FILE" 2>&1; complete -p vo)
    expect_eq "a printing type function" "complete -o default -F __start_vo vo" "$loaded"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- bash without bash-completion, or without its older helpers (from 2.12
# on they live in a compat file that users may skip): the same candidates,
# no error text.
"$VO_BIN" completion bash > "$WORK/plain.bash"
for loading in none "$BASH_COMPLETION_FILE"; do
    for words in 'vo completion b' 'vo '; do
        printed=$(env -i PATH="$WORK/real-bin:/usr/bin:/bin" LOADING="$loading" \
            BASH_COMPLETION_COMPAT_IGNORE=000_bash_completion_compat.bash \
            bash --norc --noprofile -c '
            [[ $LOADING == none ]] || source "$LOADING"
            source "$1"
            # compopt works only inside a live completion.
            compopt() { :; }
            read -r -a COMP_WORDS <<< "$2"
            [[ $2 == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )) COMP_LINE=$2 COMP_POINT=${#2} COMP_TYPE=9
            __start_vo
            echo "status $? replies ${COMPREPLY[*]}"' bash "$WORK/plain.bash" "$words" 2>&1)
        expected="status 0 replies "
        [[ $words == *b ]] && expected+=bash
        expect_eq "bash-completion: $loading, $(shown "$words")" "$expected" "$printed"
    done
done

finish
