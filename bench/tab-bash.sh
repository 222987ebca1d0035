#!/usr/bin/env bash
# One TAB press in bash with bash-completion, against its floor, in one
# loaded bash and in interleaved rounds.
#
# Usage: bench/tab-bash.sh VO NOOP ANSWER PRESSES
#   VO       the built vo, whose `vo completion bash` is measured
#   NOOP     the static do-nothing C program (the floor runs it once a press)
#   ANSWER   the static program that prints the file named by VO_BENCH_ANSWER
#   PRESSES  TAB presses of each case, for the script and for its floor
# TAB_BASH_SCRIPT, if set, names the script to measure in place of the
# one VO writes.
#
# Cases: `vo completion ⇥` and `vo ⇥` with VO answering, and 10,000
# candidates with ANSWER answering, with descriptions and without (values
# of 8 to 40 characters, descriptions of 20 to 60, COLUMNS=80: most
# descriptions are cut), and the described case once more with the
# one-step layout switched off ("by the loop"): the gain that the script's
# comment beside that layout quotes. The floor of a case is
# a completion function that runs NOOP once in a command substitution and
# hands the same candidate lines to bash in COMPREPLY. A press is the
# registered function called with COMP_WORDS, COMP_CWORD, COMP_LINE,
# COMP_POINT and COMP_TYPE set as readline sets them.
#
# Prints one line per case, tab-separated:
#   bash CASE OURS_MS FLOOR_MS RATIO OURS_PROCS FLOOR_PROCS
# then the median time of each step of ours in three of the cases:
#   bash-step CASE STEP MS
# MS are medians, RATIO the median of the ratios of presses made one after
# the other, PROCS the processes one press starts (strace; "-" without it).
# Never fails on a ratio.
set -euo pipefail

if (( $# != 4 )); then
    echo "usage: bench/tab-bash.sh VO NOOP ANSWER PRESSES" >&2
    exit 2
fi
vo=$(realpath "$1") noop=$(realpath "$2") answer=$(realpath "$3") presses=$4
bench=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
completion=/usr/share/bash-completion/bash_completion
[[ -r $completion ]] || { echo "tab-bash: bash-completion is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script runs the program by the first word as typed: `vo` on PATH for
# the first two cases, a path to ANSWER named vo for the long ones.
mkdir -p "$work/bin" "$work/answer-bin"
ln -s "$vo" "$work/bin/vo"
ln -s "$answer" "$work/answer-bin/vo"
bash "$bench/make-answer.sh" 10000 "$work/answer.txt" described
bash "$bench/make-answer.sh" 10000 "$work/plain.txt" plain
# TAB_BASH_SCRIPT measures another script for vo, such as an older one.
if [[ -n ${TAB_BASH_SCRIPT-} ]]; then
    cp "$TAB_BASH_SCRIPT" "$work/vo.bash"
else
    "$vo" completion bash > "$work/vo.bash"
fi
# The same script with the one-step layout of a whole answer never taken.
sed 's/&& __vo_lay_out_answer; then/\&\& false; then/' "$work/vo.bash" > "$work/vo-loop.bash"
if cmp -s "$work/vo.bash" "$work/vo-loop.bash"; then
    echo "tab-bash: no one-step layout to switch off in the script" >&2
    exit 1
fi

# The loaded shell: runs the presses of every case in turn and prints
# "CASE WHICH MICROSECONDS" per press.
cat > "$work/presses.bash" <<'EOF'
set +euo pipefail
work=$1 noop=$2 presses=$3 script=$4
PATH=$work/bin:$PATH
COLUMNS=80
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
source "$script"
[[ $(complete -p vo) == *"-F __start_vo vo" ]] || { echo "tab-bash: vo is not registered" >&2; exit 1; }
# With TAB_BASH_STEPS set, each step of a press is timed on its own too,
# and prints "step CASE STEP MICROSECONDS".
if [[ -n ${TAB_BASH_STEPS-} ]]; then
    for step in find_words build_request run_request read_answer apply_directive \
        present_candidates handle_activeHelp; do
        eval "$(declare -f "__vo_$step" | sed "1s/^__vo_$step/__timed_$step/")"
        eval "__vo_$step() { local __step_start=\${EPOCHREALTIME/./} __step_status
            __timed_$step \"\$@\"; __step_status=\$?
            printf 'step %s $step %d\n' \"\$case\" \$(( \${EPOCHREALTIME/./} - __step_start ))
            return \$__step_status; }"
    done
fi
# compopt fails outside a live completion. A script that asks `type -t` on
# every press still sees a builtin.
compopt() { :; }
type() { if [[ $* == "-t compopt" ]]; then echo builtin; else builtin type "$@"; fi; }

# The candidate lines each floor hands to bash.
# From files, not pipes: mapfile reads a pipe a byte at a time, which under
# strace takes minutes for the long answers.
mapfile -t lines_completion < <(vo __complete completion '' 2>/dev/null | sed '$d')
lines_root=()
mapfile -t lines_answer < "$work/answer.txt"
unset 'lines_answer[-1]'
mapfile -t lines_plain < "$work/plain.txt"
unset 'lines_plain[-1]'

floor_completion() { local out; out=$("$noop"); COMPREPLY=("${lines_completion[@]}"); }
floor_root() { local out; out=$("$noop"); COMPREPLY=("${lines_root[@]}"); }
floor_answer() { local out; out=$("$noop"); COMPREPLY=("${lines_answer[@]}"); }
floor_plain() { local out; out=$("$noop"); COMPREPLY=("${lines_plain[@]}"); }
floor_loop() { floor_answer; }

# set_line CASE: the COMP_ variables of the case's line.
set_line()
{
    case $1 in
    completion) COMP_WORDS=(vo completion '') ;;
    root) COMP_WORDS=(vo '') ;;
    answer | loop) COMP_WORDS=("$work/answer-bin/vo" ''); export VO_BENCH_ANSWER=$work/answer.txt ;;
    plain) COMP_WORDS=("$work/answer-bin/vo" ''); export VO_BENCH_ANSWER=$work/plain.txt ;;
    esac
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMP_TYPE=9
}

press()
{
    set_line "$1"
    COMPREPLY=()
    local start=${EPOCHREALTIME/./}
    "$2"
    local end=${EPOCHREALTIME/./}
    printf '%s %s %d %d\n' "$1" "$3" $(( end - start )) "${#COMPREPLY[@]}"
}

# The small cases first: the 10,000-line case leaves the shell's heap
# larger, and a larger process forks more slowly, ours and the floor alike.
shift 4
for cases in "$@"; do
    for (( i = 0; i < presses; i++ )); do
        for case in ${cases}; do
            if (( i % 2 )); then
                press "$case" __start_vo ours
                press "$case" "floor_$case" floor
            else
                press "$case" "floor_$case" floor
                press "$case" __start_vo ours
            fi
        done
    done
done
EOF
bash --norc --noprofile "$work/presses.bash" "$work" "$noop" "$presses" "$work/vo.bash" \
    "completion root" plain answer > "$work/presses.txt"
bash --norc --noprofile "$work/presses.bash" "$work" "$noop" "$presses" "$work/vo-loop.bash" \
    loop >> "$work/presses.txt"
TAB_BASH_STEPS=1 bash --norc --noprofile "$work/presses.bash" "$work" "$noop" "$presses" \
    "$work/vo.bash" "completion root" plain answer > "$work/steps.txt"

# Processes per press, counted between two marker files.
count_processes()
{
    local case=$1 function=$2 script=$work/vo.bash
    [[ $case != loop ]] || script=$work/vo-loop.bash
    command -v strace > /dev/null || { echo -; return; }
    cat > "$work/count.bash" <<EOF
source "$work/presses.bash" "$work" "$noop" 0 "$script" > /dev/null
set_line $case
: > "$work/press-start"
$function
: > "$work/press-end"
EOF
    strace -f -qq -e trace=clone,clone3,fork,vfork,openat -o "$work/trace" \
        bash --norc --noprofile "$work/count.bash" > /dev/null 2>&1
    awk '/press-start/ { on = 1 } /press-end/ { on = 0 }
         on && /^[0-9]+ +(clone|clone3|fork|vfork)\(/ { n++ } END { print n + 0 }' "$work/trace"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for case in completion root plain answer loop; do
    case $case in
    completion) name="vo completion ⇥" ;;
    root) name="vo ⇥" ;;
    plain) name="10000 plain ⇥" ;;
    answer) name="10000 described ⇥" ;;
    loop) name="10000 described ⇥, by the loop" ;;
    esac
    ours=$(awk -v c="$case" '$1 == c && $2 == "ours" { print $3 }' "$work/presses.txt" | median)
    floor=$(awk -v c="$case" '$1 == c && $2 == "floor" { print $3 }' "$work/presses.txt" | median)
    # Presses come in pairs of ours and floor, one after the other.
    ratio=$(awk -v c="$case" '$1 == c { if ($2 == "ours") o = $3; else f = $3; n++ }
        $1 == c && n % 2 == 0 { print o / (f > 0 ? f : 1) }' "$work/presses.txt" | median)
    printf 'bash\t%s\t%.2f\t%.2f\t%.2f\t%s\t%s\n' "$name" "$(awk -v v="$ours" 'BEGIN { print v / 1000 }')" \
        "$(awk -v v="$floor" 'BEGIN { print v / 1000 }')" "$ratio" \
        "$(count_processes "$case" __start_vo)" "$(count_processes "$case" "floor_$case")"
done

# Where a press of ours goes: the median of each step, in the runs where
# steps were timed (ours a little slower there, for the timing itself).
for case in completion root plain answer; do
    for step in find_words build_request run_request read_answer apply_directive \
        present_candidates handle_activeHelp; do
        ms=$(awk -v c="$case" -v s="$step" '$1 == "step" && $2 == c && $3 == s { print $4 }' "$work/steps.txt" | median)
        printf 'bash-step\t%s\t%s\t%.3f\n' "$case" "$step" "$(awk -v v="$ms" 'BEGIN { print v / 1000 }')"
    done
done
