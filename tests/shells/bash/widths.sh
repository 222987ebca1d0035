#!/usr/bin/env bash
# The width that descriptions are aligned at: the longest candidate of the
# list, wherever it stands and however many lengths lead up to it.
#   widths.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake

# answer_of "a b ...": an answer with the description "d" for each name.
answer_of() { local name; for name in $1; do printf '%s\td\n' "$name"; done; printf ':4\n'; }

COLUMNS=40
while IFS='|' read -r names width; do
    fake_reply "$(answer_of "$names")"
    complete_at 'vo '
    expected=()
    for name in $names; do expected+=("$(printf "%-${width}s  (d)" "$name")"); done
    expect_reply "aligned at $width: $names" "${expected[@]}"
done <<'TABLE'
longest-first b cc|13
b cc longest-last|12
b longest-middle cc|14
a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii jjjjjjjjjj kkkkkkkkkkk|11
a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh iiiiiiiii jjjjjjjjjj a|10
übergröße bb|9
TABLE

# Too long to align: each entry gets the room it has left.
fake_reply "$(answer_of "a twenty-eight-characters-long")"
complete_at 'vo '
expect_reply "no alignment" "a  (d)" "twenty-eight-characters-long  (d)"

unset COLUMNS
finish
