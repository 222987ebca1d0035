#!/usr/bin/env bash
# The shell side of TAB presses in bash: one loaded bash calls a completion
# function COUNT times for the line `vo completion ` and prints, per call,
# the microseconds it took ("vo 1234" or "floor 1234", one line each).
#
# Usage: tab-loop.bash WHICH VO NOOP COUNT
#   WHICH  vo     the function that `vo completion bash` registers
#          floor  a completion function that only runs the do-nothing NOOP
#          both   the two, called in turn, so that both see the same machine
#   VO     the built vo; NOOP the do-nothing program
#
# The shell is set up as for a real TAB press: bash-completion and the script
# are loaded, COMP_WORDS and the other COMP_ variables are set as readline
# sets them, and compopt, which fails outside a live completion, is replaced
# by a function that accepts its arguments.

which=$1 vo=$2 noop=$3 count=$4
export LC_ALL=C

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# The script runs the program by the name typed on the line.
ln -s "$(realpath "$vo")" "$bin/vo"
PATH=$bin:$PATH

script=$(vo completion bash) || { echo "tab-loop: vo completion bash failed" >&2; exit 1; }
# shellcheck disable=SC1090
source <(printf '%s\n' "$script")
if [[ $(complete -p vo 2>&1) != "complete -o default -F __start_vo vo" ]]; then
    echo "tab-loop: the script did not register __start_vo for vo" >&2
    exit 1
fi

compopt() { :; }
type()
{
    if [[ $# == 2 && $1 == -t && $2 == compopt ]]; then
        echo builtin
    else
        builtin type "$@"
    fi
}

# The floor: the least a completion function that asks a program can do.
__floor_complete()
{
    local out
    # shellcheck disable=SC2034
    out=$("$noop" __complete completion '' 2>/dev/null)
    COMPREPLY=()
}

press()
{
    COMP_WORDS=(vo completion '')
    COMP_CWORD=2
    COMP_LINE='vo completion '
    COMP_POINT=${#COMP_LINE}
    COMP_TYPE=9
    COMPREPLY=()
    "$1"
}

# The measured path must be the real one: the first press must offer the shells.
press __start_vo
if [[ ${COMPREPLY[*]} != "bash fish powershell zsh" ]]; then
    echo "tab-loop: __start_vo offered '${COMPREPLY[*]}', not the four shells" >&2
    exit 1
fi

case $which in
    vo) functions=(__start_vo) ;;
    floor) functions=(__floor_complete) ;;
    both) functions=(__start_vo __floor_complete) ;;
    *) echo "tab-loop: WHICH must be vo, floor or both" >&2; exit 2 ;;
esac

results=()
for ((i = 0; i < count; i++)); do
    for function in "${functions[@]}"; do
        start=${EPOCHREALTIME/./}
        press "$function"
        end=${EPOCHREALTIME/./}
        results+=("${function} $((end - start))")
    done
done
results=("${results[@]/#__start_vo/vo}")
results=("${results[@]/#__floor_complete/floor}")
(( ${#results[@]} == 0 )) || printf '%s\n' "${results[@]}"
