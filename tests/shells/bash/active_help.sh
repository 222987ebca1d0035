#!/usr/bin/env bash
# Active-help lines: what each kind of TAB press prints, the file listing
# on the second TAB, and the command line printed again.
#   active_help.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake
export BASH_COMP_DEBUG_FILE=$WORK/debug.log
COLUMNS=30
PS1='\101> '   # an octal escape, so the expanded prompt shows: "A> "

mkdir -p "$WORK/empty" "$WORK/files"
touch "$WORK/files/f1" "$WORK/files/f2"
cd "$WORK/empty" || exit 1

# Hints around the candidates; a marker with nothing after it is no hint.
with_candidates=$'_activeHelp_ first hint\n_activeHelp_ \nalpha\tdesc\nbeta\tdesc\n_activeHelp_ second hint\n:4\n'
while IFS='|' read -r type printed expected; do
    fake_reply "$with_candidates"
    TAB_TYPE=$type complete_at 'vo '
    printed=$(printf '%b' "$printed")
    eval "expected=($expected)"
    expect_eq "hints and candidates, type $type: printed" "$printed" "$PRINTED"
    expect_reply "hints and candidates, type $type" "${expected[@]}"
done <<'TABLE'
9||'alpha  (desc)' 'beta   (desc)'
63|\nfirst hint\nsecond hint\n--|'alpha  (desc)' 'beta   (desc)'
37|\nfirst hint\nsecond hint\nA> vo |alpha beta
42|\nfirst hint\nsecond hint\nA> vo |alpha beta
unset|\nfirst hint\nsecond hint\n\nA> vo |'alpha  (desc)' 'beta   (desc)'
TABLE

# Hints alone: the second TAB lists files unless the answer forbids it.
while IFS='|' read -r directive dir type printed expected listed; do
    cd "$WORK/$dir" || exit 1
    fake_reply $'_activeHelp_ only hint\n:'"$directive"$'\n'
    : > "$BASH_COMP_DEBUG_FILE"
    TAB_TYPE=$type complete_at 'vo '
    printed=$(printf '%b' "$printed")
    eval "expected=($expected)"
    name="hint alone, directive $directive, type $type, in $dir"
    expect_eq "$name: printed" "$printed" "$PRINTED"
    expect_reply_sorted "$name" "${expected[@]}"
    if [[ $listed == yes ]]; then
        expect_logged "$name" "Listing files"
    else
        expect_not_logged "$name" "Listing files"
    fi
done <<'TABLE'
4|files|63|\nonly hint\nA> vo ||no
0|files|63|\nonly hint\n--|f1 f2|yes
0|empty|63|\nonly hint\nA> vo ||yes
0|files|9|||no
0|files|37|\nonly hint\nA> vo ||no
4|files|unset|\nonly hint\n\nA> vo ||no
TABLE
cd "$WORK/empty" || exit 1

# Hint texts are taken raw: blanks and backslashes stay.
fake_reply $'_activeHelp_   indented \\n text\\\n_activeHelp_x\n:4\n'
TAB_TYPE=63 complete_at 'vo '
expect_eq "raw hint: printed" $'\n  indented \\n text\\\n--' "$PRINTED"
expect_reply "a marker without its blank is a candidate" _activeHelp_x

# The command line printed again, with prompts of several lines, and
# alone where the prompt cannot be expanded.
COMP_LINE='vo x y'
while IFS='|' read -r ps1 expected; do
    printf -v PS1 '%b' "$ps1"
    printf -v expected '%b' "$expected"
    expect_eq "reprint with PS1 $(shown "$PS1")" "$expected" "$(__vo_reprint_commandLine; echo x)"
done <<'TABLE'
\\101> |A> vo x yx
line1\n\\101> |line1\nA> vo x yx
A>\n\n|A>\n\nvo x yx
|vo x yx
TABLE
expect_eq "reprint when the prompt cannot be expanded" "vo x yx" \
    "$(unset PS1; set -u; __vo_reprint_commandLine; echo x)"

finish
