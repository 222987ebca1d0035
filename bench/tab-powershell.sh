#!/usr/bin/env bash
# TAB presses in PowerShell: vo's script against a floor, in one loaded pwsh
# with PSReadLine and Tab bound to Complete, through TabExpansion2. The
# cases: `vo completion ⇥`, `vo ⇥` and `vo completion p⇥` (one candidate)
# with the real vo, and answers of
# 10,000 candidates with descriptions and without (the script running
# ANSWER as vo). These presses are warm: each completer has run before
# them, and each timed press follows an untimed one of the same side. The cases named *-first are the first press of a new session, for
# the two big answers, five sessions each.
# The floor is a minimal completer that runs NOOP once and makes the same
# results as the script (completion texts, list texts and tooltips, checked
# before timing), from entries made before the press.
#
# Usage: bench/tab-powershell.sh VO NOOP ANSWER PRESSES
#   VO       the built vo
#   NOOP     the static do-nothing program (build/.../bench/noop-c)
#   ANSWER   the static stand-in that prints $VO_BENCH_ANSWER (build/.../bench/answer)
#   PRESSES  rounds of the two small cases; the big answers get a tenth (at least 3)
# TAB_POWERSHELL_SCRIPT, if set, names the script to measure in place of the
# one VO writes.
#
# Prints one tab-separated line per case on standard output:
#   SHELL CASE OURS_MS FLOOR_MS RATIO OURS_PROCS FLOOR_PROCS
# MS are medians, RATIO the median of the ratios paired by round, PROCS the
# processes one press starts (counted with strace, "-" without it). On
# standard error: running the request through the shell against starting the
# program directly, as the script does for a program found on its own. It
# never fails on a ratio.
set -euo pipefail

if (( $# != 4 )); then
    sed -n '2,28p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
vo=$(realpath "$1") noop=$(realpath "$2") answer=$(realpath "$3") presses=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pwsh=$(command -v pwsh || echo "$HOME/.dotnet/tools/pwsh")
[[ -x $pwsh ]] || { echo "tab-powershell: pwsh not found" >&2; exit 1; }
export POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script runs the program by the name typed: vo is VO in one folder and
# ANSWER in the other. The floor's command exists in both, as vo does.
mkdir "$work/vo" "$work/answer"
ln -s "$vo" "$work/vo/vo"
ln -s "$answer" "$work/answer/vo"
ln -s "$noop" "$work/vo/floor"
ln -s "$noop" "$work/answer/floor"
bash "$here/make-answer.sh" 10000 "$work/answer.txt" described
bash "$here/make-answer.sh" 10000 "$work/answer-plain.txt" plain

run=("$pwsh" -NoProfile -NoLogo -NonInteractive -File "$here/tab-powershell.ps1"
    -VoBin "$work/vo" -AnswerBin "$work/answer" -Noop "$noop" -AnswerFile "$work/answer.txt" -PlainAnswerFile "$work/answer-plain.txt")

"${run[@]}" -Presses "$presses" > "$work/times"
# The first press of a session, which also pays for compiling the
# completer: each in a new pwsh, the two sides taking turns.
for (( session = 0; session < 5; session++ )); do
    for case in answer-10000 answer-10000-plain; do
        for side in ours floor; do
            "${run[@]}" -Presses 1 -First "$case" -Side "$side" >> "$work/times"
        done
    done
done

# Processes per press: the successful execve calls between the markers.
declare -A procs=()
if command -v strace > /dev/null; then
    strace -f -qq -s 64 -e trace=execve -o "$work/trace" "${run[@]}" -Presses 1 -Count > /dev/null 2>&1 \
        || { echo "tab-powershell: the counting run failed" >&2; exit 1; }
    while read -r key n; do procs[$key]=$n; done < <(awk '
        /execve\(/ && / = 0$/ {
            if (match($0, /count-begin [^ "]+ [a-z]+/)) { split(substr($0, RSTART, RLENGTH), f, " "); key = f[2] " " f[3]; n[key] = 0; inside = 1; next }
            if ($0 ~ /count-end/) { inside = 0; next }
            if (inside) n[key]++
        }
        END { for (k in n) { split(k, f, " "); print f[1] "/" f[2], n[k] } }' "$work/trace")
fi

awk -v procs="$(for k in "${!procs[@]}"; do printf '%s=%s,' "$k" "${procs[$k]}"; done)" '
    function median(list, count,    sorted, i, j, t) {
        for (i = 1; i <= count; i++) sorted[i] = list[i]
        for (i = 2; i <= count; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
        return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    BEGIN { n = split(procs, pairs, ","); for (i = 1; i <= n; i++) if (split(pairs[i], kv, "=") == 2) p[kv[1]] = kv[2] }
    {
        k = $1 " " $2
        seen[k]++
        value[k, seen[k]] = $3
        if (!($1 in order)) { order[$1] = ++cases; names[cases] = $1 }
    }
    END {
        for (c = 1; c <= cases; c++) {
            name = names[c]
            count = seen[name " ours"]
            for (i = 1; i <= count; i++) {
                ours[i] = value[name " ours", i]; floor[i] = value[name " floor", i]
                ratio[i] = ours[i] / (floor[i] > 0 ? floor[i] : 1)
            }
            line = sprintf("powershell\t%s\t%.2f\t%.2f\t%.2f\t%s\t%s", name, median(ours, count) / 1000,
                median(floor, count) / 1000, median(ratio, count),
                (name "/ours") in p ? p[name "/ours"] : "-", (name "/floor") in p ? p[name "/floor"] : "-")
            if (name ~ /^start-/) {
                printf "tab-powershell: %s: the shell runs the request in %.2f ms, a direct start in %.2f ms (ratio %.2f)\n",
                    name, median(ours, count) / 1000, median(floor, count) / 1000, median(ratio, count) > "/dev/stderr"
            } else {
                print line
            }
        }
    }' "$work/times"
