#!/usr/bin/env bash
# The start-up benchmark: builds vo and the do-nothing reference programs in
# each link mode, then measures, in one run and side by side, how long every
# command takes from exec to exit, how much memory it keeps resident, and how
# long one TAB press takes in each shell against that shell's floor
# (bench/tab-*.sh). Prints the tables and writes them as JSON and TSV.
#
# Usage: bench/run.sh [--runs N] [--rounds R] [--modes "MODE..."] [--json FILE] [--quick]
#                     [--cmake-args "ARG..."]
#   --runs N      timed runs of each command in each round (default 20)
#   --rounds R    hyperfine passes over all commands, each in another order
#                 (default 60). A command's median is the median of its round
#                 medians, and its ratio the median of its ratios to the floor
#                 in the same round: a busy machine drifts, and many short
#                 rounds keep each command close in time to its floor.
#   --modes LIST  link modes to build and compare; the first is measured in
#                 full (default "static static-runtime dynamic")
#   --json FILE   where the figures go (default build/bench/results.json)
#   --quick       --runs 10 --rounds 6 and fewer TAB presses: a smoke run
#   --cmake-args  more arguments, in shell quoting, for configuring the builds,
#                 to try flags out (they reach the floors too); such builds go
#                 to build/bench-custom/MODE, which keeps them until removed
#
# Ratios are for people: no ratio makes this command fail. Only a build
# failure, a missing tool or a command that misbehaves does.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=$root/bench
runs=20
rounds=60
modes="static static-runtime dynamic"
json=$root/build/bench/results.json
cmake_args=()
builds=$root/build/bench
tab_presses=400
shell_presses=40
tab_runs=10
rss_runs=25

while (( $# > 0 )); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --modes) modes=$2; shift 2 ;;
        --json) json=$2; shift 2 ;;
        --cmake-args) eval "cmake_args=($2)"; builds=$root/build/bench-custom; shift 2 ;;
        --quick) runs=10; rounds=6; tab_presses=100; tab_runs=3; rss_runs=5; shell_presses=5; shift ;;
        -h|--help) sed -n '2,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench/run.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
read -r -a modes <<< "$modes"
for mode in "${modes[@]}"; do
    case $mode in
        static|static-runtime|dynamic) ;;
        *) echo "bench/run.sh: unknown link mode '$mode'" >&2; exit 2 ;;
    esac
done
main_mode=${modes[0]}

# ---- tools ------------------------------------------------------------------

packages=(cmake ninja-build g++ hyperfine bash-completion)
bash "$root/tools/ensure-packages.sh" "${packages[@]}" || exit 1

# ---- builds -----------------------------------------------------------------

declare -A vo_bin nimbus_bin noop_cpp_bin
for mode in "${modes[@]}"; do
    dir=$builds/$mode
    echo "== building vo, link mode $mode, in ${dir#"$root/"}"
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVO_LINK_MODE="$mode" \
        -DVO_BUILD_TESTS=OFF -DVO_BUILD_BENCH=ON "${cmake_args[@]}" >/dev/null
    if ! cmake --build "$dir" --target vo nimbus vo_bench_noop_c vo_bench_noop_cpp vo_bench_rusage vo_bench_answer > "$dir/bench-build.log" 2>&1; then
        cat "$dir/bench-build.log" >&2
        echo "bench/run.sh: the $mode build failed" >&2
        exit 1
    fi
    vo_bin[$mode]=$dir/vo
    nimbus_bin[$mode]=$dir/examples/nimbus/nimbus
    noop_cpp_bin[$mode]=$dir/bench/noop-cpp
done
main_dir=$builds/$main_mode
noop_c=$main_dir/bench/noop-c
answer=$main_dir/bench/answer
rusage=$main_dir/bench/rusage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- the commands -------------------------------------------------------------

# One line per command: KEY|GROUP|MODE|NAME|PROGRAM|ARGUMENTS|TIME_TARGET|RSS_TARGET
# ARGUMENTS are shell words, as hyperfine reads them. A target is the most
# that the median (or the median maximum resident memory) may be, as a
# multiple of the static C floor's; "-" for none.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
commands=()
add() { commands+=("$(IFS='|'; echo "$*")"); }

add floor-c floor "" "floor: C, static" "$noop_c" "" - -
for mode in "${modes[@]}"; do
    add "floor-cpp@$mode" floor "$mode" "floor: C++, $mode" "${noop_cpp_bin[$mode]}" "" - -
done
vo=${vo_bin[$main_mode]}
add "complete@$main_mode" request "$main_mode" "vo __complete completion ''" "$vo" "__complete completion ''" 1.10 1.20
add "complete-root@$main_mode" request "$main_mode" "vo __complete ''" "$vo" "__complete ''" - 1.20
add "complete-flags@$main_mode" request "$main_mode" "vo __complete completion bash -" "$vo" "__complete completion bash -" - 1.20
add "root@$main_mode" help "$main_mode" "vo" "$vo" "" 1.10 1.20
add "help@$main_mode" help "$main_mode" "vo completion --help" "$vo" "completion --help" - 1.20
add "bogus@$main_mode" help "$main_mode" "vo --bogus" "$vo" "--bogus" 1.10 1.20
# The example program, whose tree has two levels, value flags and completers.
nimbus=${nimbus_bin[$main_mode]}
add "nimbus-sub@$main_mode" example "$main_mode" "nimbus __complete instance ''" "$nimbus" "__complete instance ''" 1.15 1.20
add "nimbus-value@$main_mode" example "$main_mode" "nimbus __complete instance list --region ''" "$nimbus" \
    "__complete instance list --region ''" 1.15 1.20
for shell in bash zsh fish powershell; do
    add "script-$shell@$main_mode" script "$main_mode" "vo completion $shell" "$vo" "completion $shell" 1.25 1.20
done
for mode in "${modes[@]:1}"; do
    vo=${vo_bin[$mode]}
    add "complete@$mode" modes "$mode" "vo __complete completion ''" "$vo" "__complete completion ''" - -
    add "root@$mode" modes "$mode" "vo" "$vo" "" - -
    add "bogus@$mode" modes "$mode" "vo --bogus" "$vo" "--bogus" - -
    add "script-bash@$mode" modes "$mode" "vo completion bash" "$vo" "completion bash" - -
done

# Each command must do what it is there to measure before it is timed.
for entry in "${commands[@]}"; do
    IFS='|' read -r key _ _ name program arguments _ <<< "$entry"
    eval "words=($arguments)"
    status=0
    "$program" "${words[@]}" > "$work/out" 2> "$work/err" || status=$?
    expected=0
    [[ $key != bogus@* ]] || expected=1
    if [[ $status != "$expected" ]]; then
        echo "bench/run.sh: '$name' ($program) exited with $status, not $expected" >&2
        exit 1
    fi
    if [[ $key == complete@* ]] && [[ $(tail -n 1 "$work/out") != ":4" || $(wc -l < "$work/out") != 5 ]]; then
        echo "bench/run.sh: '$name' did not answer the four shells and :4" >&2
        exit 1
    fi
done

# ---- memory -------------------------------------------------------------------

echo "== peak resident memory, $rss_runs runs each"
declare -A rss_median rss_max faults
for entry in "${commands[@]}"; do
    IFS='|' read -r key _ _ _ program arguments _ <<< "$entry"
    eval "words=($arguments)"
    read -r "rss_median[$key]" "rss_max[$key]" "faults[$key]" < <("$rusage" --evict "$rss_runs" "$program" "${words[@]}")
done

# ---- time -----------------------------------------------------------------------

# hyperfine's advice about outliers is noise here; its output is shown only
# when it fails.
timed() {
    if ! "$@" > "$work/hyperfine.log" 2>&1; then
        cat "$work/hyperfine.log" >&2
        echo "bench/run.sh: hyperfine failed" >&2
        exit 1
    fi
}

count=${#commands[@]}
echo "== wall time: $count commands, $rounds round(s) of $runs runs each"
for ((round = 0; round < rounds; round++)); do
    arguments=()
    # Each round starts elsewhere in the list, so that no command always
    # runs first, or right after the same neighbour.
    for ((index = 0; index < count; index++)); do
        entry=${commands[$(( (index + round * 7) % count ))]}
        IFS='|' read -r key _ _ _ program words _ <<< "$entry"
        arguments+=(--command-name "$key" "$(quote "$program")${words:+ $words}")
    done
    timed hyperfine -N --ignore-failure --style none --warmup 2 --runs "$runs" \
        --export-csv "$work/round-$round.csv" "${arguments[@]}"
done

# ---- one TAB press in bash ------------------------------------------------------

echo "== bash: $tab_presses TAB presses of each kind in one loaded bash, in turn"
vo=${vo_bin[$main_mode]}
bash "$bench/tab-loop.bash" both "$vo" "$noop_c" "$tab_presses" > "$work/tab.txt"
echo "== bash: one loaded bash pressing TAB 100 times, $tab_runs runs each"
timed hyperfine -N --style none --warmup 1 --runs "$tab_runs" --export-csv "$work/tab-loop.csv" \
    --command-name tab-loop-vo "bash $(quote "$bench/tab-loop.bash") vo $(quote "$vo") $(quote "$noop_c") 100" \
    --command-name tab-loop-floor "bash $(quote "$bench/tab-loop.bash") floor $(quote "$vo") $(quote "$noop_c") 100"
# The peak of the loaded bash itself; the programs it starts are measured above.
for which in vo floor; do
    read -r "rss_median[tab-loop-$which]" "rss_max[tab-loop-$which]" "faults[tab-loop-$which]" \
        < <("$rusage" 3 /bin/bash "$bench/tab-loop.bash" "$which" "$vo" "$noop_c" 10)
done

# ---- one TAB press in each shell --------------------------------------------------

# Each shell's whole TAB press (vo's script around the real vo, and around a
# static program that prints 10,000 candidates) against that shell's floor:
# a minimal completion that runs the do-nothing program once and hands the
# shell the same lines. A shell that is not installed is left out.
export PATH="$PATH:$HOME/.dotnet/tools" POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off
vo=${vo_bin[$main_mode]}
: > "$work/tab-shells.tsv"
for shell in bash zsh fish powershell; do
    program=$shell
    [[ $shell != powershell ]] || program=pwsh
    if ! command -v "$program" > /dev/null; then
        echo "== $shell: not installed, left out"
        continue
    fi
    echo "== $shell: $shell_presses TAB presses of each case, against the floor"
    if ! bash "$bench/tab-$shell.sh" "$vo" "$noop_c" "$answer" "$shell_presses" \
            >> "$work/tab-shells.tsv" 2> "$work/tab-$shell.err"; then
        cat "$work/tab-$shell.err" >&2
        echo "bench/run.sh: the $shell TAB benchmark failed" >&2
        exit 1
    fi
    sed 's/^/   /' "$work/tab-$shell.err"
done

# ---- the table and the JSON -----------------------------------------------------

{
    for entry in "${commands[@]}"; do
        IFS='|' read -r key group mode name program _ time_target rss_target <<< "$entry"
        size=$(stat -c %s "$program")
        printf 'command\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$key" "$group" "${mode:--}" "$name" \
            "$program" "$size" "${rss_median[$key]}" "${rss_max[$key]}" "${faults[$key]}" "$time_target" "$rss_target"
    done
    vo_size=$(stat -c %s "$vo")
    noop_size=$(stat -c %s "$noop_c")
    printf 'command\ttab-loop-vo\tbash-loop\t%s\tbash: 100 TABs in one loaded bash, vo\t%s\t%s\t%s\t%s\t%s\t-\t-\n' \
        "$main_mode" "$vo" "$vo_size" "${rss_median[tab-loop-vo]}" "${rss_max[tab-loop-vo]}" "${faults[tab-loop-vo]}"
    printf 'command\ttab-loop-floor\tbash-loop\t-\tbash: 100 TABs in one loaded bash, floor\t%s\t%s\t%s\t%s\t%s\t-\t-\n' \
        "$noop_c" "$noop_size" "${rss_median[tab-loop-floor]}" "${rss_max[tab-loop-floor]}" "${faults[tab-loop-floor]}"
    for ((round = 0; round < rounds; round++)); do
        # Command,mean,stddev,median,user,system,min,max; the names hold no commas.
        tail -n +2 "$work/round-$round.csv" | awk -F, -v OFS='\t' -v round="$round" '{ print "time", $1, round, $4, $7, $8 }'
    done
    tail -n +2 "$work/tab-loop.csv" | awk -F, -v OFS='\t' '{ print "time", $1, 0, $4, $7, $8 }'
    awk -v OFS='\t' '{ print "tab", $1, $2 }' "$work/tab.txt"
} > "$work/figures.tsv"

mkdir -p "$(dirname "$json")"
awk -F'\t' -v json="$json" -v rounds="$rounds" -v runs="$runs" -v presses="$tab_presses" \
    -v machine="$(nproc) cores, $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), Linux $(uname -r)" \
    -v hyperfine="$(hyperfine --version)" -v started="$(date -u +%Y-%m-%dT%H:%M:%SZ)" -f "$bench/report.awk" \
    "$work/figures.tsv"
echo
echo "One TAB press in each shell (ms are medians; ratio: median of paired ratios to the floor):"
# Each script names its cases in its own words; the bash bench adds the
# median time of each step of its script ("bash-step", case, step, ms).
awk -F'\t' 'BEGIN { printf "  %-11s %-64s %9s %9s %7s %11s\n", "shell", "case", "ours ms", "floor ms", "ratio", "processes" }
    $1 == "bash-step" { steps[++count] = sprintf("  %-11s %-10s %-20s %9.3f", "bash", $2, $3, $4); next }
    { printf "  %-11s %-64s %9.2f %9.2f %7.2f %5s / %-5s\n", $1, $2, $3, $4, $5, $6, $7 }
    END {
      if (count == 0) exit
      print "The steps of one bash TAB (ms, median):"
      for (i = 1; i <= count; i++) print steps[i]
    }' "$work/tab-shells.tsv"
cp "$work/tab-shells.tsv" "$(dirname "$json")/tab-shells.tsv"
echo
echo "Figures written to $json, and the TAB presses of each shell to $(dirname "$json")/tab-shells.tsv"

# ---- the cost of one more fixed command -----------------------------------------

if command -v valgrind > /dev/null; then
    echo
    echo "Instructions that one more fixed command costs (bench/instructions-per-command.sh):"
    bash "$bench/instructions-per-command.sh" "$main_dir" | sed 's/^/  /'
fi
