#!/usr/bin/env bash
# Nothing typed or answered runs on TAB, and the user's shell is left as it
# was: command substitutions in typed words, crafted answers and
# directives, folder listing, the debug file, very long candidates and
# candidates that must be inserted exactly.
#   safety.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"
load_script
shadow_compopt
use_fake
export FAKE_VO_LOG=$WORK/fake.log
COLUMNS=80
PLAY=$WORK/play
mkdir -p "$PLAY"
cd "$PLAY" || exit 1

# A marker that any command run by the script would create.
MARK=$PLAY/MARK
export MARK
mark_ran() { : > "$MARK"; }
expect_not_run()
{
    count_check
    if [[ -e $MARK ]]; then
        fail "$1: a command ran (the marker exists)"
        rm -f "$MARK"
    fi
}

# expect_inserted NAME CANDIDATE: running the line with the reply as its
# last word passes exactly CANDIDATE to the program.
expect_inserted()
{
    : > "$FAKE_VO_LOG"
    if (( ${#GOT[@]} != 1 )); then
        expect_eq "$1: one reply to insert" 1 "${#GOT[@]}"
        return
    fi
    eval "vo ${GOT[0]}" > /dev/null 2>&1
    expect_calls "$1: the line, run" "$(printf '%q' "$2")"
}

# --- typed words: resolved by the shell, but nothing runs --------------------
fake_reply $':0\n'
export WORD_VAR=expanded
# shellcheck disable=SC2016
arith='y[$(mark_ran)]'
export arith
while IFS='|' read -r line call; do
    # An extra blank, so that the typed words come before the cursor.
    complete_at "$line "
    expect_calls "request for $(shown "$line")" "$call ''"
    expect_not_run "request for $(shown "$line")"
    complete_at "$line"
    expect_calls "request for $(shown "$line") as the current word" "$call"
    expect_not_run "request for $(shown "$line") as the current word"
done <<'TABLE'
vo $(mark_ran)|__complete \$\(mark_ran\)
vo `mark_ran`|__complete \`mark_ran\`
vo "$(mark_ran)"|__complete \"\$\(mark_ran\)\"
vo a"b$(mark_ran)"c|__complete a\"b\$\(mark_ran\)\"c
vo --o=$(mark_ran)|__complete --o=\$\(mark_ran\)
vo x=`mark_ran`|__complete x=\`mark_ran\`
vo $((arith))|__complete \$\(\(arith\)\)
vo $[arith]|__complete \$\[arith\]
vo ${PS1@P}|__complete \$\{PS1@P\}
vo $(cat)|__complete \$\(cat\)
vo '$(mark_ran)'|__complete \$\(mark_ran\)
vo "a b" $WORD_VAR 'c d'|__complete a\ b expanded c\ d
vo $'\x41$(mark_ran)'|__complete A\$\(mark_ran\)
vo \$\(mark_ran\)|__complete \$\(mark_ran\)
vo "\$(mark_ran)"|__complete \$\(mark_ran\)
TABLE

# Words that would run code however their quotes nest, or that evaluate a
# variable's value as code, a name or an index: the program gets them as
# typed. Each one runs mark_ran when evaluated.
# shellcheck disable=SC2034
x='a[$(mark_ran)]' a=()
declare -n ref='a[$(mark_ran)]'
as_typed=(
    "\"\${x:-\"'\"}\$(mark_ran)\""
    "\"\${x#\"'\"}\$(mark_ran)\""
    "\"\${x/\"'\"/}\$(mark_ran)\""
    "\"\${x:-\"'\"}\`mark_ran\`\""
    '${!x}'
    '${PWD:x}'
    '${PWD:0:x}'
    '"${!x}"'
    '$ref'
    '"${ref}"'
    '${x[$(mark_ran)]}'
)
for word in "${as_typed[@]}"; do
    printf -v typed '%q' "$word"
    # After a blank, an open single quote may take the blank into the word:
    # only that nothing runs is certain.
    complete_at "vo $word "
    : > "$FAKE_VO_LOG"
    expect_not_run "request for $(shown "$word")"
    complete_at "vo $word"
    expect_calls "request for $(shown "$word") as the current word" "__complete $typed"
    expect_not_run "request for $(shown "$word") as the current word"
done
unset -n ref
unset x a

# Expansions that would explode, and long words: bounded and quick. A word
# past the bound goes as typed; a long quoted word is read by the shell.
bomb=$(printf '{1..9}%.0s' {1..8})
long_open=$(printf 'a(%.0s' {1..1500})
long_plain=$(printf 'abcdefghij%.0s' {1..1100})
while IFS='|' read -r word argument; do
    eval "word=$word" "argument=$argument"
    printf -v typed '%q' "$argument"
    start=${EPOCHREALTIME/./}
    complete_at "vo $word"
    elapsed=$(( ${EPOCHREALTIME/./} - start ))
    expect_calls "request for a word of ${#word} characters" "__complete $typed"
    count_check
    (( elapsed < 3000000 )) || fail "a word of ${#word} characters took $((elapsed / 1000)) ms"
done <<'TABLE'
$bomb|$bomb
\"$long_open\"|$long_open
$long_plain|$long_plain
x=$long_plain:y|x=$long_plain:y
TABLE

# Process substitution: readline splits "<(" from what follows, and
# bash-completion drops it as a redirection; the rest reaches the program as
# typed.
for op in '<' '>'; do
    complete_at "vo $op(mark_ran x) "
    expect_calls "request for $op(...)" "__complete mark_ran x\\) ''"
    expect_not_run "request for $op(...)"
done

# Prompt expansion of a prompt that runs a command.
(
    # shellcheck disable=SC2016
    PS1='$(mark_ran)'
    complete_at 'vo ${PS1@P} '
    exit 0
)
expect_not_run "\${PS1@P} with a prompt that runs a command"
: > "$FAKE_VO_LOG"

# --- crafted answers: nothing is evaluated, malformed directives are 0 ---------
export BASH_COMP_DEBUG_FILE=$WORK/debug.log
while IFS='|' read -r answer line directive expected compopts; do
    answer=$(printf '%b' "$answer")
    fake_reply "$answer"
    : > "$BASH_COMP_DEBUG_FILE"
    complete_at "$line"
    name="answer $(shown "$answer")"
    eval "expected=($expected)"
    expect_reply "$name" "${expected[@]}"
    read -r -a compopts <<< "$compopts"
    expect_compopt "$name" "${compopts[@]//_/ }"
    expect_logged "$name" "The completion directive is: $directive"
    expect_eq "$name: nothing printed" "" "$PRINTED"
    expect_eq "$name: nothing on standard error" "" "$ERRORS"
    expect_not_run "$name"
done <<'TABLE'
apple\n:x[$(mark_ran)]|vo |0|apple|
apple\nhost:a[$(mark_ran)]\n|vo |0|apple 'host:a[$(mark_ran)]'|
host:a[$(mark_ran)]|vo |0|'host:a\[\$\(mark_ran\)\]'|
apple\n:abc def|vo |0|apple|
apple\n:4\r|vo |0|apple|
apple\nbeta\n:032|vo |32|apple beta|-o_nosort
apple\n:036|vo a|36|apple|-o_nosort +o_default
host:9090|vo |0|host:9090|
apple\n:1234567890|vo |0|apple|
apple\n:000000004|vo |4|apple|+o_default
apple\n:4.6|vo |0|apple|
apple\n:-4|vo |0|apple|
apple\n: 4|vo |0|apple|
apple\n:+4|vo |0|apple|
apple\n:4 |vo |0|apple|
apple\n:0\r:4|vo |0|apple|
a\rb\n:4|vo |4|"\$'a\\rb'"|+o_default
apple\n:|vo |0|apple|
apple\n:4\n\n\n|vo |4|apple|+o_default
:4|vo |4||+o_default
TABLE
unset BASH_COMP_DEBUG_FILE

# Extensions and folder names are patterns and paths, never code.
for answer in $'$(mark_ran)\n`mark_ran`\n*.@($(mark_ran))\n:8\n' $'$(mark_ran)\n:16\n' $'`mark_ran`\n:24\n'; do
    fake_reply "$answer"
    complete_at 'vo '
    expect_eq "filter answer $(shown "$answer"): nothing on standard error" "" "$ERRORS"
    expect_not_run "filter answer $(shown "$answer")"
done

# File names are completed without evaluating the typed word, which here
# would run mark_ran if evaluated after its quote: for the extension
# filter, on the listing TAB of an answer of active help alone, and after a
# redirection.
# shellcheck disable=SC2016
hostile="'\$(mark_ran)'\\'"
touch "$PLAY/\$(mark_ran)'x.txt"
while IFS='|' read -r answer type line; do
    answer=$(printf '%b' "$answer")
    fake_reply "$answer"
    name="files for $(shown "$line$hostile"), answer $(shown "$answer"), type $type"
    TAB_TYPE=$type complete_at "$line$hostile"
    expect_not_run "$name"
    expect_reply "$name" "\$(mark_ran)'x.txt"
    expect_eq "$name: nothing on standard error" "" "$ERRORS"
done <<'TABLE'
txt\n:8\n|9|vo 
_activeHelp_ a hint\n:0\n|63|vo 
:0\n|9|vo >
:0\n|9|vo x 2>
TABLE
rm -f "$PLAY/\$(mark_ran)'x.txt"
: > "$FAKE_VO_LOG"

# An extension is text, not a pattern: one that would take the matcher
# exponential time in a folder of long names matches only itself.
bomb='+(a|aa|aaa)+(a|aa|aaa)+(a|aa|aaa)+(a|aa|aaa)b'
mkdir -p "$WORK/long-names"
for i in 1 2 3 4 5 6 7 8; do
    touch "$WORK/long-names/x.$(printf 'a%.0s' {1..60})$i"
done
touch "$WORK/long-names/y.$bomb"
(
    cd "$WORK/long-names" || exit 1
    shopt -s extglob
    fake_reply "$bomb"$'\n:8\n'
    start=${EPOCHREALTIME/./}
    complete_at 'vo '
    elapsed=$(( ${EPOCHREALTIME/./} - start ))
    expect_reply "an extension that is a pattern bomb" "y.$bomb"
    count_check
    (( elapsed < 3000000 )) || fail "an extension that is a pattern bomb took $((elapsed / 1000)) ms"
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- descriptions and active help are shown as they are -----------------------
fake_reply $'a\t100% %s \\n $(mark_ran)\nb\t`mark_ran`\n_activeHelp_ %d \\t $(mark_ran)\n:4\n'
TAB_TYPE=63 complete_at 'vo '
expect_reply "descriptions with format and shell text" \
    'a  (100% %s \n $(mark_ran))' 'b  (`mark_ran`)'
expect_eq "active help with format and shell text" $'\n%d \\t $(mark_ran)\n--' "$PRINTED"
expect_not_run "descriptions with format and shell text"

# Control characters of active help reach the terminal in caret form; a
# tab stays a tab. A NUL in the answer is dropped without a warning.
fake_reply $'_activeHelp_ \e]0;title\a\e[31mred\r\x7f\tend\nvalue\n:4\n'
TAB_TYPE=63 complete_at 'vo '
expect_eq "active help with control characters" $'\n^[]0;title^G^[[31mred^M^?\tend\n--' "$PRINTED"
printf 'a\0b\tdesc\nc\td\0e\n:4\n' > "$WORK/nul"
FAKE_VO_REPLY_FILE=$WORK/nul complete_at 'vo '
expect_reply "an answer holding NUL bytes" 'ab  (desc)' 'c   (de)'
expect_eq "an answer holding NUL bytes: nothing on standard error" "" "$ERRORS"

# --- what is inserted is the candidate --------------------------------------
while IFS='|' read -r candidate line; do
    candidate=$(printf '%b' "$candidate")
    for described in "" $'\tsome text'; do
        fake_reply "${candidate}${described}"$'\n:4\n'
        for TAB_TYPE in 9 37; do
            complete_at "$line"
            expect_inserted "candidate $(shown "$candidate")${described:+ with a description}, type $TAB_TYPE" "$candidate"
        done
    done
done <<'TABLE'
a b|vo a
it's "x"|vo i
$(mark_ran)|vo 
`mark_ran`;x|vo 
!x!|vo 
a\001b|vo a
*?[x]|vo 
~/x|vo 
TABLE
unset TAB_TYPE
expect_not_run "inserting candidates"

# Several candidates: readline inserts the common start of the replies as
# it stands. Run as the line's last word, that start passes exactly the
# candidates' common start to the program.
replies_common_start()
{
    local common=${GOT[0]-} reply
    for reply in "${GOT[@]}"; do
        while [[ $reply != "$common"* ]]; do common=${common%?}; done
    done
    printf '%s' "$common"
}
while IFS='|' read -r first second line start; do
    for described in "" $'\tsome text'; do
        fake_reply "$first$described"$'\n'"$second$described"$'\n:4\n'
        complete_at "$line"
        name="common start of $(shown "$first") and $(shown "$second")${described:+ with descriptions}"
        inserted=$(replies_common_start)
        : > "$FAKE_VO_LOG"
        eval "vo $inserted" > /dev/null 2>&1
        expect_calls "$name: the line, run" "$(printf '%q' "$start")"
        expect_not_run "$name"
    done
done <<'TABLE'
x;mark_ran;1|x;mark_ran;2|vo x|x;mark_ran;
a b1|a b2|vo a|a b
it's 1|it's 2|vo i|it's 
$(mark_ran)1|$(mark_ran)2|vo |$(mark_ran)
TABLE
# Where the common start needs no quoting, the list stays as it is.
fake_reply $'alpha\tx\none\ty\n:4\n'
complete_at 'vo '
expect_reply "candidates without a quoted common start" 'alpha  (x)' 'one    (y)'
# Without a UTF-8 locale, a non-ASCII candidate is matched and inserted as it
# is, as bash inserts a file name.
(
    export LC_ALL=C
    for described in "" $'\tcoffee'; do
        fake_reply "café${described}"$'\nzero\n:4\n'
        for TAB_TYPE in 9 37; do
            complete_at 'vo caf'
            expect_reply "LC_ALL=C, café${described:+ with a description}, type $TAB_TYPE" café
            expect_inserted "LC_ALL=C, café${described:+ with a description}, type $TAB_TYPE" café
        done
    done
    unset TAB_TYPE
    fake_reply $'café1\ncafé2\n:4\n'
    complete_at 'vo caf'
    expect_reply "LC_ALL=C, two non-ASCII candidates are listed as they are" café1 café2
    exit 0
) || fail "a group of checks ended early (line $LINENO)"

# --- folders: listed where named, the shell's folder and stack untouched -----
tree=$WORK/tree
for name in - -1 +1 -n -- plain; do
    mkdir -p "$tree/$name/in-$name"
done
mkdir -p "$tree/far/plain/wrong" "$tree/elsewhere"
cd "$tree" || exit 1
pushd "$tree/elsewhere" > /dev/null
pushd "$tree" > /dev/null
cd "$tree/far" && cd "$tree" || exit 1
export CDPATH=$tree/far
state_before="$PWD|$OLDPWD|$(dirs -p)"
for name in - -1 +1 -n -- plain "$tree/plain"; do
    fake_reply "$name"$'\n:16\n'
    complete_at 'vo '
    expect_reply "folder $(shown "$name")" "in-${name##*/}"
    expect_eq "folder $(shown "$name"): folder, OLDPWD and stack" "$state_before" "$PWD|$OLDPWD|$(dirs -p)"
done
unset CDPATH
cd "$PLAY" || exit 1
dirs -c

# --- the debug file: never blocks, never prints ------------------------------
mkfifo "$WORK/fifo"
ln -s "$WORK/fifo" "$WORK/fifo-link"
mkdir "$WORK/folder"
fake_reply $'alpha\tfirst\nbeta\tsecond\n:4\n'
for file in "$WORK/fifo" "$WORK/fifo-link" "$WORK/folder" "$WORK/missing/log" /dev/full; do
    (
        export BASH_COMP_DEBUG_FILE=$file
        complete_at 'vo '
        printf '%s\n' "${GOT[@]}" "$PRINTED$ERRORS" > "$WORK/debug-result"
    ) &
    pid=$!
    deadline=$(( ${EPOCHREALTIME/./} + 5000000 ))
    while kill -0 "$pid" 2>/dev/null && (( ${EPOCHREALTIME/./} < deadline )); do
        sleep 0.01
    done
    count_check
    if kill -0 "$pid" 2>/dev/null; then
        fail "debug file $file: TAB still running after 5 s"
        kill "$pid"
    fi
    wait "$pid" 2>/dev/null
    expect_eq "debug file $file: replies, and nothing printed" \
        $'alpha  (first)\nbeta   (second)' "$(cat "$WORK/debug-result" 2>/dev/null)"
    rm -f "$WORK/debug-result"
done
expect_eq "no file is made in a missing folder" no "$([[ -e $WORK/missing ]] && echo yes || echo no)"
BASH_COMP_DEBUG_FILE=$WORK/new.log
__vo_debug "a new file"
BASH_COMP_DEBUG_FILE=$WORK/new-link
ln -s "$WORK/new.log" "$BASH_COMP_DEBUG_FILE"
__vo_debug "through a link"
expect_eq "a new debug file is made, a link to a file followed" \
    $'a new file\nthrough a link' "$(cat "$WORK/new.log")"
unset BASH_COMP_DEBUG_FILE

# --- long candidates with descriptions take linear time ----------------------
long=$(head -c 1048576 /dev/zero | tr '\0' x)
printf '%s\t%s\n%s\t%s\n:4\n' "a$long" "d$long" "b$long" "e$long" > "$WORK/long"
export FAKE_VO_REPLY_FILE=$WORK/long
unset FAKE_VO_LOG
start=${EPOCHREALTIME/./}
complete_at 'vo '
elapsed=$(( ${EPOCHREALTIME/./} - start ))
count_check
(( elapsed < 10000000 )) || fail "two 1 MB candidates with descriptions took $((elapsed / 1000)) ms"
expect_eq "two 1 MB candidates: two entries" 2 "${#GOT[@]}"
expect_eq "two 1 MB candidates: laid out bare" yes "$([[ ${GOT[0]-} == "a$long" ]] && echo yes)"
start=${EPOCHREALTIME/./}
complete_at 'vo b'
elapsed=$(( ${EPOCHREALTIME/./} - start ))
count_check
(( elapsed < 10000000 )) || fail "one of two 1 MB candidates took $((elapsed / 1000)) ms"
expect_eq "one of two 1 MB candidates: inserted without its description" \
    yes "$([[ ${#GOT[@]} == 1 && ${GOT[0]} == "b$long" ]] && echo yes)"
unset FAKE_VO_REPLY_FILE

finish
