#!/usr/bin/env bash
# The start-up check that can fail: counts, with callgrind, the instructions
# of a few runs of vo, of the example program nimbus and of the do-nothing
# C++ program of the same build, and fails when a program spends more beyond
# that floor than bench/instruction-budget allows. Instruction counts hardly move on a busy or slow machine, so this
# check runs in CI where wall times would not be stable.
#
# Usage: bench/check-instructions.sh BUILD_DIR
#   BUILD_DIR  a configured build of vo (any link mode, no sanitizers); the
#              do-nothing program is built there when it is missing.
# Set VO_INSTRUCTIONS_VERBOSE=1 to keep callgrind's profiles and name them.
set -euo pipefail

bench=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
budget_file=$bench/instruction-budget
if (( $# != 1 )); then
    echo "usage: bench/check-instructions.sh BUILD_DIR" >&2
    exit 2
fi
if [[ ! -f $1/CMakeCache.txt ]]; then
    echo "check-instructions: $1 is not a configured build" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
cache=$build/CMakeCache.txt
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
if [[ $(cache_value VO_SANITIZE) == ON ]]; then
    echo "check-instructions: $build is a sanitizer build; its counts say nothing about start-up" >&2
    exit 2
fi
if [[ $(cache_value VO_BUILD_BENCH) == OFF ]]; then
    echo "check-instructions: $build was configured with VO_BUILD_BENCH=OFF; the floor is not built" >&2
    exit 2
fi
mode=$(cache_value VO_LINK_MODE)
mode=${mode:-static}
if ! command -v valgrind >/dev/null; then
    echo "check-instructions: valgrind is not installed (apt-get install valgrind)" >&2
    exit 1
fi

vo=$build/vo
nimbus=$build/examples/nimbus/nimbus
noop=$build/bench/noop-cpp
cmake --build "$build" --target vo nimbus vo_bench_noop_cpp vo_bench_commands_0 vo_bench_commands_50 >/dev/null
# Static constructors run before main and would count in every run.
bash "$bench/check-static-init.sh" "$vo" "$nimbus" "$build/bench/commands-0" \
    "$build/bench/commands-50"
work=$(mktemp -d)
if [[ -n ${VO_INSTRUCTIONS_VERBOSE-} ]]; then
    echo "check-instructions: callgrind profiles are kept in $work"
else
    trap 'rm -rf "$work"' EXIT
fi

# The environment of an interactive shell, the same on every machine: glibc
# and vo both read the environment at start-up, so its size shows in the counts.
environment=(
    HOME=/home/user USER=user LOGNAME=user SHELL=/bin/bash PWD=/home/user/src OLDPWD=/home/user
    PATH=/home/user/.local/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    LANG=C.UTF-8 TERM=xterm-256color COLORTERM=truecolor SHLVL=1 EDITOR=vi PAGER=less
    HISTSIZE=10000 HISTCONTROL=ignoreboth XDG_RUNTIME_DIR=/run/user/1000
    XDG_SESSION_TYPE=tty MAIL=/var/mail/user HOSTNAME=workstation
    LS_COLORS='rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:do=01;35:bd=40;33;01:cd=40;33;01:or=40;31;01:mi=00:su=37;41:sg=30;43:ca=00:tw=30;42:ow=34;42:st=37;44:ex=01;32'
    SSH_AUTH_SOCK=/tmp/ssh-agent/agent.1000 LESSCLOSE='/usr/bin/lesspipe %s %s' LESSOPEN='| /usr/bin/lesspipe %s'
    _=/usr/bin/vo
)

# count NAME PROGRAM [ARGUMENT...]: the instructions of one run.
count() {
    local name=$1 log=$work/$1.log
    shift
    if ! env -i "${environment[@]}" valgrind --tool=callgrind --log-file="$log" \
            --callgrind-out-file="$work/$name.callgrind" "$@" >/dev/null 2>&1; then
        # vo --bogus exits with 1; callgrind itself failing leaves no total.
        :
    fi
    local total
    total=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log")
    if [[ -z $total ]]; then
        echo "check-instructions: callgrind gave no count for $name:" >&2
        cat "$log" >&2
        exit 1
    fi
    echo "$total"
}

floor=$(count noop-cpp "$noop")
echo "do-nothing C++ program ($mode): $floor instructions"

failed=0
checked=0
while read -r budget_mode key budget; do
    [[ -n $budget_mode && $budget_mode != \#* && $budget_mode == "$mode" ]] || continue
    program=$vo
    case $key in
        complete) words=(__complete completion ''); shown="vo __complete completion ''" ;;
        root) words=(); shown="vo" ;;
        bogus) words=(--bogus); shown="vo --bogus" ;;
        nimbus-command) program=$nimbus words=(__complete instance ''); shown="nimbus __complete instance ''" ;;
        nimbus-value)
            program=$nimbus words=(__complete instance list --region '')
            shown="nimbus __complete instance list --region ''" ;;
        *) echo "check-instructions: unknown command '$key' in $budget_file" >&2; exit 2 ;;
    esac
    total=$(count "$key" "$program" "${words[@]}")
    beyond=$(( total - floor ))
    checked=$(( checked + 1 ))
    if (( beyond > budget )); then
        verdict="OVER BUDGET by $(( beyond - budget ))"
        failed=1
    else
        verdict="within budget"
    fi
    printf '%-28s %8d instructions, %7d beyond the floor; budget %7d: %s\n' \
        "$shown" "$total" "$beyond" "$budget" "$verdict"
done < "$budget_file"

if (( checked == 0 )); then
    echo "check-instructions: $budget_file has no budget for link mode '$mode'" >&2
    exit 1
fi
if (( failed )); then
    echo "check-instructions: a program spends more instructions at start-up than $budget_file allows" >&2
    exit 1
fi
echo "check-instructions: every count is within budget"
