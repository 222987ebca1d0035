#!/usr/bin/env bash
# The width that descriptions are aligned at: the longest candidate of the
# list, wherever it stands and however many lengths lead up to it, in short
# lists and in long ones.
#   widths.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake

fillers=()
for i in {1..40}; do fillers+=("f$i"); done

COLUMNS=40
while IFS='|' read -r names width; do
    for list in short long; do
        # shellcheck disable=SC2206
        all=($names)
        [[ $list == short ]] || all+=("${fillers[@]}")
        answer="" expected=()
        for name in "${all[@]}"; do
            answer+="$name"$'\td\n'
            expected+=("$(printf "%-${width}s  (d)" "$name")")
        done
        fake_reply "$answer:4"
        complete_at 'vo '
        expect_reply "$list list aligned at $width: $names" "${expected[@]}"
    done
done <<'TABLE'
longest-first b cc|13
b cc longest-last|12
b longest-middle cc|14
a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii jjjjjjjjjj kkkkkkkkkkk|11
übergröße bb|9
TABLE

# Too long to align: each entry gets the room it has left.
fake_reply $'a\td\ntwenty-eight-characters-long\td\n:4'
complete_at 'vo '
expect_reply "no alignment" "a  (d)" "twenty-eight-characters-long  (d)"

# A terminal wider than any count a regular expression takes.
long=$(printf 'l%.0s' {1..33000})
wide=$(printf 'w%.0s' {1..40000})
answer="$long"$'\td\n'"$wide"$'\td\n'
expected=("$(printf '%-40000s  (d)' "$long")" "$wide  (d)")
for name in "${fillers[@]}"; do
    answer+="$name"$'\td\n'
    expected+=("$(printf '%-40000s  (d)' "$name")")
done
fake_reply "$answer:4"
COLUMNS=50000 complete_at 'vo '
expect_reply "aligned at 40000 in 50000 columns" "${expected[@]}"

# Part of the list matches the typed word; active help sits between the
# candidates.
fake_reply $'one\tx\ntwo\ty\nthree\tz\n:4'
complete_at 'vo t'
expect_reply "typed prefix" "two    (y)" "three  (z)"
fake_reply $'one\tx\n_activeHelp_ some help\nthree\tz\n:4'
complete_at 'vo '
expect_reply "with active help" "one    (x)" "three  (z)"
unset COLUMNS
finish
