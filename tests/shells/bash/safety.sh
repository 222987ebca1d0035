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

# --- descriptions and active help are shown as they are -----------------------
fake_reply $'a\t100% %s \\n $(mark_ran)\nb\t`mark_ran`\n_activeHelp_ %d \\t $(mark_ran)\n:4\n'
TAB_TYPE=63 complete_at 'vo '
expect_reply "descriptions with format and shell text" \
    'a  (100% %s \n $(mark_ran))' 'b  (`mark_ran`)'
expect_eq "active help with format and shell text" $'\n%d \\t $(mark_ran)\n--' "$PRINTED"
expect_not_run "descriptions with format and shell text"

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
for name in -1 +1 -n -- plain; do
    mkdir -p "$tree/$name/in-$name"
done
mkdir -p "$tree/far/plain/wrong" "$tree/elsewhere"
cd "$tree" || exit 1
pushd "$tree/elsewhere" > /dev/null
pushd "$tree" > /dev/null
cd "$tree/far" && cd "$tree" || exit 1
export CDPATH=$tree/far
state_before="$PWD|$OLDPWD|$(dirs -p)"
for name in -1 +1 -n -- plain "$tree/plain"; do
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
