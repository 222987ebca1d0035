#!/usr/bin/env bash
# TAB presses in zsh: one interactive zsh with compinit on a pseudo-terminal
# (zpty) calls the completion widget in interleaved rounds, for our script
# and for a floor, in each case below, and prints one line per case:
#   zsh  CASE  OURS_MS  FLOOR_MS  RATIO  OURS_PROCS  FLOOR_PROCS
# tab-separated. MS are medians of the per-press times, RATIO is the median
# of the ratios ours/floor within each round, PROCS the processes that one
# press starts (counted in a separate pass under strace, "-" without it).
#
# Usage: bench/tab-zsh.sh VO NOOP ANSWER PRESSES
#   VO       the built vo
#   NOOP     the static do-nothing C program (bench/noop.c)
#   ANSWER   the static stand-in that prints $VO_BENCH_ANSWER (bench/answer.c)
#   PRESSES  rounds; each round presses TAB once per case for both
#
# The cases: "vo completion ⇥", "vo completion z⇥" (one candidate) and
# "vo ⇥" with the real vo, and answers of 10,000 candidates
# (bench/make-answer.sh, COLUMNS=80) with ANSWER as the program: with
# descriptions, many of them shared; without; and with a description of
# its own each. The floor is a minimal completion function: it runs a
# program once, NOOP for the small cases and ANSWER for the large ones,
# whose answer it reads and splits into lines as the script does; then it
# hands zsh the same candidates, prepared at start-up in the form that
# gives the same listing: compadd with the display texts that _describe
# would make, bare values, or, where values share a description,
# _describe itself (only it lists them so); with no lines it calls
# _files. The last two rows hand the answers with distinct descriptions
# and without to _describe, so their ratios are what adding the matches
# directly saves.
#
# VO_BENCH_BEFORE=FILE also loads FILE, another rendered zsh script of vo
# (for example the one on main), and prints its lines as "before: CASE".
# VO_BENCH_FLOOR_ARGUMENTS=1 makes the floor fall back to file names through
# _arguments '*:filename:_files', as the script must, instead of _files.
# VO_BENCH_CASES="distinct plain" runs only those cases (completion one
# root described plain distinct viadescribe plainviadescribe), and
# VO_BENCH_ZPROF=1 prints on stderr the time spent in each function over
# the presses (zsh/zprof), which shows what each step of the script costs.
# It is not a test: no ratio makes it fail.
set -euo pipefail
if (( $# != 4 )); then
    sed -n '2,39p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec zsh -f "$here/tab-zsh.zsh" "$@"
