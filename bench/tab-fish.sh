#!/usr/bin/env bash
# TAB presses in fish: the script that `vo completion fish` writes against a
# floor, in one loaded fish, for four cases: `vo completion ⇥`, `vo ⇥`, and
# an answer of 10,000 candidates with descriptions and without (the script
# running ANSWER as the program). The floor is a completion that runs NOOP once and hands
# fish the same candidate lines. Prints one line per case, tab-separated:
#   SHELL CASE OURS_MS FLOOR_MS RATIO OURS_PROCS FLOOR_PROCS
# MS are medians over the presses, RATIO the median of the ratios of the two
# presses of each round, PROCS the processes one press starts (by strace;
# "-" without it). Never fails on a ratio.
#
# On standard error, one more line per case weighs the steps that every TAB
# of the script must take (two entries sharing one condition that runs the
# program, the active-help variable set for the call): a second floor that
# takes just those steps, against the floor and against the script.
#
# Usage: bench/tab-fish.sh VO NOOP ANSWER PRESSES
#   VO      the built vo          NOOP    the static do-nothing program
#   ANSWER  the static stand-in that prints the file named by VO_BENCH_ANSWER
#   PRESSES presses of each case by each side
# VO_BENCH_FISH_SCRIPT names another script to measure in place of the one
# VO writes (for a before-and-after table).
set -euo pipefail

if (( $# != 4 )); then
    sed -n '17,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
vo=$(realpath "$1") noop=$(realpath "$2") answer=$(realpath "$3") presses=$4
fish=$(command -v fish) || { echo "tab-fish: fish not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/answer" "$work/empty" "$work/home"
ln -s "$vo" "$work/bin/vo"
ln -s "$answer" "$work/answer/vo"
bash "$here/make-answer.sh" 10000 "$work/answer.txt" described
bash "$here/make-answer.sh" 10000 "$work/plain.txt" plain

script=${VO_BENCH_FISH_SCRIPT:-$work/vo.fish}
[[ -n ${VO_BENCH_FISH_SCRIPT:-} ]] || "$vo" completion fish >"$script"

# The empty folder keeps fish's own file-name completion (the `vo ⇥` case
# falls back to it) from listing anything.
run_fish() {
    (cd "$work/empty" && env -i HOME="$work/home" PATH="$(dirname "$fish"):/usr/bin:/bin" \
        LANG=C.UTF-8 VO_BENCH_ANSWER="$work/answer.txt" "$@")
}

if ! run_fish "$fish" --no-config "$here/tab-fish.fish" "$script" "$noop" "$work/bin" "$work/answer" \
    "$work/answer.txt" "$work/plain.txt" "$presses" 2>"$work/times"; then
    grep -v -e '^_*$' -e '^Executed in' -e '^   [us][sy][es] time' -e '^[a-z_0-9]* \(ours\|floor\)$' "$work/times" >&2
    echo "tab-fish: the benchmark fish failed" >&2
    exit 1
fi

# Processes per press: strace on a fish that presses once and on one that
# presses twice; the difference is one press.
procs() {
    local dir=$1 line=$2 setup=$3 counts=() n
    if ! command -v strace >/dev/null; then echo -; return; fi
    for n in 1 2; do
        local presses="" i
        for ((i = 0; i < n; i++)); do presses+="complete -C '$line' >/dev/null; "; done
        run_fish env PATH="$dir:$(dirname "$fish"):/usr/bin:/bin" \
            strace -f -qq -o "$work/trace" -e trace=execve,fork,vfork,clone,clone3 \
            "$fish" --no-config -c "$setup; $presses" >/dev/null
        counts+=("$(grep -c 'execve(' "$work/trace")")
    done
    echo $((counts[1] - counts[0]))
}
floor_setup="set -g noop $noop
function __floor_complete; set -l out (\$noop __complete (commandline -opc)[2..-1] (commandline -ct)); end
complete -c vofloor -f -a '(__floor_complete)'"

names=(vo_completion vo answer_10000 answer_10000_plain)
dirs=("$work/bin" "$work/bin" "$work/answer" "$work/answer")
lines=('vo completion ' 'vo ' 'vo ' 'vo ')
for i in 0 1 2 3; do
    ours_procs=$(procs "${dirs[$i]}" "${lines[$i]}" "source $script")
    floor_procs=$(procs "${dirs[$i]}" "vofloor${lines[$i]#vo}" "$floor_setup")
    awk -v name="${names[$i]}" -v ours_procs="$ours_procs" -v floor_procs="$floor_procs" '
        function median(values, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                    t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
                }
            return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
        }
        $1 == name { which = $2; next }
        /^Executed in/ && which != "" {
            ms = $3
            if ($4 == "micros") ms /= 1000
            else if ($4 == "secs") ms *= 1000
            else if ($4 == "mins") ms *= 60000
            if (which == "ours") ours[++no] = ms
            else if (which == "floor") floor[++nf] = ms
            else steps[++ns] = ms
            which = ""
        }
        /^[a-z_0-9]+ (ours|floor|steps)$/ { which = "" }
        END {
            for (k = 1; k <= no && k <= nf; k++) ratio[k] = ours[k] / floor[k]
            for (m = 1; m <= ns && m <= nf; m++) steps_ratio[m] = steps[m] / floor[m]
            for (q = 1; q <= no && q <= ns; q++) left_ratio[q] = ours[q] / steps[q]
            printf "fish\t%s\t%.3f\t%.3f\t%.2f\t%s\t%s\n", name, median(ours, no), median(floor, nf),
                median(ratio, k - 1), ours_procs, floor_procs
            printf "fish %s: the required steps take %.3f ms (%.2f x the floor); the script is %.2f x that\n",
                name, median(steps, ns), median(steps_ratio, m - 1), median(left_ratio, q - 1) > "/dev/stderr"
        }' "$work/times"
done
