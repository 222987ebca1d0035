#!/usr/bin/env bash
# What the script sends to the program and how it matches the answer to the
# word being completed: empty words, "=" and ":" words, quoting, the
# fallback without _init_completion, and the debug log.
#   words.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake
export FAKE_VO_LOG=$WORK/fake.log
export BASH_COMP_DEBUG_FILE=$WORK/debug.log
COLUMNS=40

# --- the request line: line, then the arguments vo receives --------------
# The fixture answers the same in each case; only the request matters.
fake_reply $':0\n'
export WORD_VAR=expanded
while IFS='|' read -r line point call; do
    complete_at "$line" "$point"
    expect_calls "request for $(shown "$line")${point:+ at $point}" "$call"
done <<'TABLE'
vo ||__complete ''
vo completion ||__complete completion ''
vo completion b||__complete completion b
vo --flag=||__complete --flag=
vo --flag=va||__complete --flag=va
vo --topic=a:b||__complete --topic=a:b
vo get ns:||__complete get ns:
vo completion b extra words|15|__complete completion b
vo "two words" $WORD_VAR ||__complete two\ words expanded ''
vo 'it'\''s' ||__complete it\'s ''
vo --flag=|3|__complete --flag=
vo get a:b:c||__complete get a:b:c
vo > out.txt completion b||__complete completion b
vo 2>err completion ||__complete completion ''
vo x >>log 2>&1 y||__complete x y
TABLE

# The typed first word is run, so a path to the program works too.
complete_at "$FAKE_DIR/vo completion "
expect_calls "request through a path" "__complete completion ''"

# --- matching against the part after "=" ---------------------------------
fake_reply $'one\ntwo\n:4\n'
complete_at 'vo --flag='
expect_reply "--flag= with no value yet" one two
complete_at 'vo --flag=t'
expect_reply "--flag=t" two
expect_calls "--flag= cases" "__complete --flag=" "__complete --flag=t"

# --- ":" in candidates and COMP_WORDBREAKS ------------------------------
fake_reply $'ns:alpha\tthe first\nns:beta\tthe second\n:4\n'
complete_at 'vo get ns:'
expect_reply "candidates after ns:" "alpha  (the first)" "beta   (the second)"
complete_at 'vo get ns:a'
expect_reply "single candidate after ns:" alpha
fake_reply $'a:b1\na:b2\n:4\n'
complete_at 'vo --topic=a:b'
expect_reply "--topic=a:b" b1 b2
fake_reply $'a:b1\n:4\n'
complete_at 'vo --topic=a:b'
expect_reply "--topic=a:b, one candidate" b1
# The prefix is cut at the last ":" of the word.
fake_reply $'a:b:c1\ta c\na:b:c2\tanother\n:4\n'
complete_at 'vo get a:b:c'
expect_reply "a:b:c" "c1  (a c)" "c2  (another)"
fake_reply $'a:b:c1\n:4\n'
complete_at 'vo get a:b:c'
expect_reply "a:b:c, one candidate" c1
(
    # Where ":" and "=" break no words, bash replaces the whole word.
    COMP_WORDBREAKS=${COMP_WORDBREAKS//[:=]/}
    fake_reply $'ns:alpha\tthe first\n:4\n'
    complete_at 'vo get ns:a'
    expect_reply "ns:a without : in COMP_WORDBREAKS" ns:alpha
    fake_reply $'a:b1\n:4\n'
    complete_at 'vo --topic=a:b'
    expect_reply "--topic=a:b without := in COMP_WORDBREAKS" a:b1
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- blanks and shell characters in candidates ---------------------------
while IFS='|' read -r answer line expected; do
    answer=$(printf '%b' "$answer")
    fake_reply "$answer"
    complete_at "$line"
    eval "expected=($expected)"
    expect_reply "answer $(shown "$answer") for $(shown "$line")" "${expected[@]}"
done <<'TABLE'
a b\n:4\n|vo a|'a\ b'
a b\tdesc\n:4\n|vo a|'a\ b'
a b\na c\n:4\n|vo a|'a\ ' 'a\  '
a b\na c\n:4\n|vo a\ b|'a\ b'
a b\tx\na c\ty\n:4\n|vo a|'a\ ' 'a\  '
a b\tx\na c\ty\n:4\n|vo a\ c|'a\ c'
it's\tdesc\n:4\n|vo i|"it\\'s"
$HOME\n:4\n|vo \$|'\$HOME'
*\n:4\n|vo |'\*'
*\nx\n:4\n|vo |'*' 'x'
TABLE

# The list itself comes on the TAB that lists (COMP_TYPE 63).
fake_reply $'a b\na c\n:4\n'
TAB_TYPE=63 complete_at 'vo a'
expect_reply "listing a b and a c" 'a b' 'a c'
fake_reply $'a b\tx\na c\ty\n:4\n'
TAB_TYPE=63 complete_at 'vo a'
expect_reply "listing a b and a c with descriptions" 'a b  (x)' 'a c  (y)'

# --- without bash-completion's word functions, the same words ----------------
: > "$FAKE_VO_LOG"
(
    unset -f _init_completion
    fake_reply $'a:b1\na:b2\n:4\n'
    complete_at 'vo --topic=a:b'
    expect_reply "fallback: --topic=a:b" b1 b2
    fake_reply $':0\n'
    complete_at 'vo '
    complete_at 'vo --flag='
    complete_at 'vo completion b extra' 15
    expect_calls "fallback: requests" "__complete --topic=a:b" "__complete ''" \
        "__complete --flag=" "__complete completion b"
    unset -f _get_comp_words_by_ref
    complete_at 'vo '
    expect_calls "no word splitter at all: the program is still asked" "__complete ''"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- the debug log ---------------------------------------------------------
: > "$BASH_COMP_DEBUG_FILE"
fake_reply $'bash\tGenerate the script for bash\n:4\n'
complete_at 'vo completion b extra' 15
expected_log=(
    ""
    "========= starting completion logic =========="
    "cur is b, words[*] is vo completion b extra, #words[@] is 4, cword is 2"
    "Truncated words[*]: vo completion b,"
    "lastParam b, lastChar b"
    "Calling vo __complete completion b"
    "The completion directive is: 4"
    "The completions are: bash	Generate the script for bash"
    ""
    "Activating no file completion"
    "__vo_handle_completion_types: COMP_TYPE is 9"
    "COMPREPLY[0]: bash	Generate the script for bash"
    "Removed description from single completion, which is now: bash"
)
mapfile -t logged < "$BASH_COMP_DEBUG_FILE"
expect_list "debug log of 'vo completion b'" "lines" -- "${expected_log[@]}" -- "${logged[@]}"

: > "$BASH_COMP_DEBUG_FILE"
fake_reply $'one\ttwo words\nthree\n:6\n'
complete_at 'vo '
mapfile -t logged < "$BASH_COMP_DEBUG_FILE"
expected_log=(
    ""
    "========= starting completion logic =========="
    "cur is , words[*] is vo , #words[@] is 2, cword is 1"
    "Truncated words[*]: vo ,"
    "lastParam , lastChar "
    "Adding extra empty parameter"
    "Calling vo __complete  ''"
    "The completion directive is: 6"
    "The completions are: one	two words"
    "three"
    ""
    "Activating no space"
    "Activating no file completion"
    "__vo_handle_completion_types: COMP_TYPE is 9"
    "Original comp: one	two words"
    "Final comp: one    (two words)"
)
expect_list "debug log of 'vo '" "lines" -- "${expected_log[@]}" -- "${logged[@]}"

# Without a debug file nothing is written, also under set -u (where an
# unbound variable would end the shell).
for value in unset ""; do
    (
        cd "$WORK" || exit 1
        if [[ $value == unset ]]; then unset BASH_COMP_DEBUG_FILE; else BASH_COMP_DEBUG_FILE=""; fi
        set -u
        __vo_debug "no file"
        echo "still running"
    ) > "$WORK/debug-stdout" 2> "$WORK/debug-stderr"
    expect_eq "__vo_debug under set -u, debug file $value: status" 0 "$?"
    expect_eq "__vo_debug under set -u, debug file $value: output" "still running" "$(cat "$WORK/debug-stdout")"
    expect_eq "__vo_debug under set -u, debug file $value: standard error" "" "$(cat "$WORK/debug-stderr")"
done
BASH_COMP_DEBUG_FILE=$WORK/joined.log
__vo_debug one "two  three" ""
__vo_debug
expect_eq "__vo_debug joins its arguments" $'one two  three \n\nx' "$(cat "$BASH_COMP_DEBUG_FILE"; echo x)"

finish
