#!/usr/bin/env bash
# What one more fixed command costs at start-up: counts, with callgrind, the
# instructions of a few runs of the same program built with 0 and with 50
# generated commands under its root (bench/gen-commands.sh), and prints the
# difference divided by 50. A lookup or a listing walks the root's children,
# so each command costs a little in every run; a listing of them all costs
# more. The program with no commands leaves out the completion commands in
# runs that do not name them, so there a part of the difference is that step.
#
# Usage: bench/instructions-per-command.sh BUILD_DIR
#   BUILD_DIR  a configured build (any link mode, no sanitizers)
set -euo pipefail

if (( $# != 1 )) || [[ ! -f $1/CMakeCache.txt ]]; then
    echo "usage: bench/instructions-per-command.sh BUILD_DIR (a configured build)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
if ! command -v valgrind >/dev/null; then
    echo "instructions-per-command: valgrind is not installed (apt-get install valgrind)" >&2
    exit 1
fi
cmake --build "$build" --target vo_bench_commands_0 vo_bench_commands_50 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {
    env -i HOME=/home/user PATH=/usr/bin:/bin LANG=C.UTF-8 \
        valgrind --tool=callgrind --log-file="$work/log" --callgrind-out-file="$work/out" "$@" >/dev/null 2>&1 || :
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/log"
}

printf '%-36s %12s %12s %12s\n' "run" "0 commands" "50 commands" "per command"
while IFS='|' read -r shown words; do
    arguments=()
    eval "arguments=($words)"
    small=$(count "$build/bench/commands-0" "${arguments[@]}")
    large=$(count "$build/bench/commands-50" "${arguments[@]}")
    if [[ -z $small || -z $large ]]; then
        echo "instructions-per-command: callgrind gave no count for '$shown'" >&2
        exit 1
    fi
    printf '%-36s %12d %12d %12d\n' "$shown" "$small" "$large" $(( (large - small) / 50 ))
done <<'RUNS'
program --bogus|--bogus
program __complete completion ''|__complete completion ''
program __complete command-1 -|__complete command-1 -
program __complete '' (lists them all)|__complete ''
program --help (lists them all)|--help
RUNS
