#!/usr/bin/env bash
# Real key presses: an interactive bash under a private tmux server, with a
# clean rc that loads bash-completion and the script that vo renders.
#   keystrokes.sh VO_BINARY FAKE_DIR
source "$(dirname "$0")/lib.sh"
harness_init "$@"

SOCKET=$WORK/tmux.sock
trap 'tmux -S "$SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
PROMPT='vo-test$ '
DEADLINE_SECONDS=10

"$VO_BIN" completion bash > "$WORK/vo.bash" || { echo "FAIL: vo completion bash" >&2; exit 1; }
cat > "$WORK/rc" <<EOF
source $BASH_COMPLETION_FILE
source $WORK/vo.bash
bind 'set bell-style none'
bind 'set completion-query-items 0'
bind 'set page-completions off'
PS1='$PROMPT'
unset HISTFILE
# Records the words that readline hands to a completion function.
_probe_words() { printf '%q\n' "\${COMP_WORDS[@]}" "\$COMP_CWORD" > "$WORK/probe.tmp"; mv "$WORK/probe.tmp" "$WORK/probe"; COMPREPLY=(); }
complete -F _probe_words probe
EOF

tmux -S "$SOCKET" -f /dev/null new-session -d -s t -x 100 -y 30 \
    env -i HOME="$WORK" TERM=screen LC_ALL=C.UTF-8 INPUTRC=/dev/null \
    PATH="$WORK/real-bin:/usr/bin:/bin" PS1='READY> ' \
    bash --norc --noprofile -i

keys() { tmux -S "$SOCKET" send-keys -t t "$@"; }
text() { tmux -S "$SOCKET" send-keys -t t -l "$1"; }

# One consistent reading of the screen: SCREEN (lines, trailing blanks
# kept), CURSOR_X, CURSOR_Y and ROW (the cursor's line).
snapshot()
{
    local out
    out=$(tmux -S "$SOCKET" capture-pane -p -N -t t \; display-message -p -t t '#{cursor_x},#{cursor_y}')
    mapfile -t SCREEN <<< "$out"
    local cursor=${SCREEN[-1]}
    unset 'SCREEN[-1]'
    CURSOR_X=${cursor%,*}
    CURSOR_Y=${cursor#*,}
    ROW=${SCREEN[CURSOR_Y]-}
}

# wait_until NAME CONDITION...: polls until the command succeeds, with a
# deadline; on timeout reports the screen.
wait_until()
{
    local name=$1
    shift
    local deadline=$(( ${EPOCHREALTIME/./} + DEADLINE_SECONDS * 1000000 ))
    count_check
    while :; do
        snapshot
        "$@" && return 0
        if (( ${EPOCHREALTIME/./} > deadline )); then
            fail "$name: timed out after ${DEADLINE_SECONDS}s waiting for: $*" \
                "cursor at $CURSOR_X,$CURSOR_Y; screen:" "${SCREEN[@]}"
            return 1
        fi
        sleep 0.01
    done
}

trimmed() { local s=$1; printf '%s' "${s%"${s##*[! ]}"}"; }
# row_is TEXT X: the cursor's line holds TEXT (trailing blanks aside) and
# the cursor stands at column X.
row_is() { [[ $(trimmed "$ROW") == "$1" && $CURSOR_X == "$2" ]]; }

# Clears the line and the screen, then waits for a fresh prompt.
fresh_line()
{
    keys C-u C-l
    wait_until "fresh prompt" row_is "$(trimmed "$PROMPT")" "${#PROMPT}"
}

wait_until "first prompt" row_is "READY>" 7 || finish
text "source $WORK/rc"
keys Enter
fresh_line || finish

# --- vo completion b<TAB> becomes "vo completion bash " ---------------------
text 'vo completion b'
keys Tab
line="${PROMPT}vo completion bash"
wait_until "vo completion b<TAB>" row_is "$line" $(( ${#line} + 1 ))

# --- vo completion <TAB><TAB> lists the four shells ----------------------
fresh_line
text 'vo completion '
keys Tab Tab
listing_shown()
{
    local i want=(
        "${PROMPT}vo completion"
        "bash        (Generate the autocompletion script for bash)"
        "fish        (Generate the autocompletion script for fish)"
        "powershell  (Generate the autocompletion script for powershell)"
        "zsh         (Generate the autocompletion script for zsh)"
        "${PROMPT}vo completion"
    )
    (( CURSOR_Y == 5 )) || return 1
    for i in "${!want[@]}"; do
        [[ $(trimmed "${SCREEN[i]}") == "${want[i]}" ]] || return 1
    done
    (( CURSOR_X == ${#PROMPT} + 14 ))
}
wait_until "vo completion <TAB><TAB>" listing_shown

# --- through the fixture: no blank after a NoSpace answer, and active help ----
fresh_line
text "export PATH=$FAKE_DIR:\$PATH FAKE_VO_REPLY=\$'alpha\\n:2\\n'"
keys Enter
fresh_line
text 'vo al'
keys Tab
line="${PROMPT}vo alpha"
wait_until "NoSpace: vo al<TAB>" row_is "$line" "${#line}"

fresh_line
text "FAKE_VO_REPLY=\$'_activeHelp_ a live hint\\nalpha\\tfirst\\nbeta\\tsecond\\n:4\\n'"
keys Enter
fresh_line
text 'vo '
keys Tab Tab
hint_shown()
{
    [[ $(trimmed "${SCREEN[0]}") == "${PROMPT}vo" &&
       $(trimmed "${SCREEN[1]}") == "a live hint" &&
       $(trimmed "${SCREEN[2]}") == "--" &&
       $(trimmed "${SCREEN[3]}") == "alpha  (first)"*"beta   (second)" &&
       $(trimmed "$ROW") == "${PROMPT}vo" && $CURSOR_Y == 4 ]]
}
wait_until "active help on <TAB><TAB>" hint_shown

# --- the harness splits lines as readline does ---------------------------
probe_matches()
{
    [[ -f $WORK/probe ]] && [[ $(< "$WORK/probe") == "$1" ]]
}
for line in 'probe ' 'probe --flag=' 'probe --topic=a:b' 'probe get ns:' \
            "probe 'a b" 'probe a\ b c' 'probe x::y =z' 'probe a"b c"d e' \
            'probe $(touch M) x' 'probe a`b c`d ' 'probe --o=$(x y) ' 'probe <(touch M) '; do
    split_line "$line"
    words=("${SPLIT_WORDS[@]}")
    [[ $line == *' ' ]] && words+=("")
    expected=$(printf '%q\n' "${words[@]}" "$(( ${#words[@]} - 1 ))")
    fresh_line
    rm -f "$WORK/probe"
    text "$line"
    keys Tab
    wait_until "readline words of $(shown "$line")" probe_matches "$expected"
done


# --- nothing typed runs: `vo $(cat) ` + Tab completes, and cat never reads --
fresh_line
text "FAKE_VO_REPLY=\$'alpha\\n:4\\n'"
keys Enter
fresh_line
text 'vo $(cat) '
keys Tab
line="${PROMPT}vo \$(cat) alpha"
wait_until "vo \$(cat) <TAB>" row_is "$line" $(( ${#line} + 1 ))

# --- IFS of a newline: the request is still one command ------------------
fresh_line
text "IFS=\$'\\n' PATH=$WORK/real-bin:\$PATH"
keys Enter
fresh_line
text 'vo completion bash --no'
keys Tab
line="${PROMPT}vo completion bash --no-descriptions"
wait_until "IFS=newline: vo completion bash --no<TAB>" row_is "$line" $(( ${#line} + 1 ))
fresh_line
text "IFS=\$' \\t\\n' PATH=$FAKE_DIR:\$PATH"
keys Enter

# --- LC_ALL=C: a non-ASCII candidate is inserted as it is -----------------
# Checked by running the line: the fixture records what it receives.
fresh_line
text "export LC_ALL=C FAKE_VO_LOG=$WORK/inserted FAKE_VO_REPLY=\$'caf\\303\\251\\tcoffee\\nzero\\n:4\\n'"
keys Enter
fresh_line
text 'vo caf'
keys Tab
text 'X'
keys Enter
inserted_is()
{
    [[ -f $WORK/inserted ]] && [[ $(< "$WORK/inserted") == *"$1"* ]]
}
wait_until "LC_ALL=C: vo caf<TAB> inserts café" inserted_is $'arg[0]=caf\303\251\narg[1]=X\n--end--'


# --- hostile lines and answers, typed for real --------------------------------
fresh_line
text "export LC_ALL=C.UTF-8 FAKE_VO_LOG=$WORK/ran; cd $WORK"
keys Enter

# A nested quote does not hide the command substitution after it: TAB
# completes, and the file is not made.
fresh_line
text "FAKE_VO_REPLY=\$'alpha\\n:4\\n'"
keys Enter
fresh_line
# shellcheck disable=SC2016
text 'vo "${x:-"'"'"'"}$(touch nested-ran)" '
keys Tab
text 'Z'
wait_until "nested quotes: TAB and a sentinel" eval '[[ $(trimmed "$ROW") == *Z ]]'
count_check
[[ ! -e $WORK/nested-ran ]] || fail "nested quotes: TAB ran the command substitution"

# The common start of two candidates goes in quoted: run, the line passes
# exactly that start, and runs nothing.
fresh_line
text "FAKE_VO_REPLY=\$'x;touch common-ran;1\\nx;touch common-ran;2\\n:4\\n'"
keys Enter
fresh_line
rm -f "$WORK/ran"
text 'vo x'
keys Tab
line="${PROMPT}vo x\\;touch\\ common-ran\\;"
wait_until "common start: vo x<TAB>" row_is "$line" "${#line}"
keys Enter
ran_with() { [[ -f $WORK/ran ]] && [[ $(< "$WORK/ran") == *$'--end--\n'"$1" ]]; }
wait_until "common start: the line, run" ran_with $'arg[0]=x;touch common-ran;\n--end--'
count_check
[[ ! -e $WORK/common-ran ]] || fail "common start: the inserted line ran a command"

# After a redirection, file names; the quoted word is not evaluated.
fresh_line
: > "$WORK/\$(touch redirect-ran)'listed"
text "vo > '\$(touch redirect-ran)'\\'"
keys Tab
text 'Z'
wait_until "after a redirection: TAB and a sentinel" eval '[[ $(trimmed "$ROW") == *Z ]]'
count_check
[[ ! -e $WORK/redirect-ran ]] || fail "after a redirection: TAB ran the typed word"

# Escape sequences in active help and descriptions show in caret form.
fresh_line
text "FAKE_VO_REPLY=\$'_activeHelp_ \\e[31mRED\\e[0m hint\\nalpha\\t\\e]0;title\\a\\nbeta\\tplain\\n:4\\n'"
keys Enter
fresh_line
text 'vo '
keys Tab Tab
visible_shown()
{
    local screen
    printf -v screen '%s\n' "${SCREEN[@]}"
    [[ $screen == *'^[[31mRED^[[0m hint'* && $screen == *'alpha  (^[]0;title^G)'* ]]
}
wait_until "control characters in caret form" visible_shown

# With the list shown at once, it shows the candidates, and what readline
# inserts with it runs as that text.
listed_at_once()
{
    local screen
    printf -v screen '%s\n' "${SCREEN[@]}"
    [[ $screen == *"$listed"* && $(trimmed "$ROW") == "${PROMPT}vo $inserted" ]]
}
fresh_line
text "bind 'set show-all-if-ambiguous on'"
keys Enter
while IFS='|' read -r reply typed listed inserted; do
    fresh_line
    text "FAKE_VO_REPLY=\$'$reply'"
    keys Enter
    fresh_line
    rm -f "$WORK/ran"
    text "$typed"
    keys Tab
    wait_until "shown at once: $typed<TAB> answered $reply" listed_at_once
    keys Enter
    wait_until "shown at once: $typed<TAB>, run" ran_with "arg[0]=$inserted"$'\n--end--'
    count_check
    [[ ! -e $WORK/common-ran ]] || fail "shown at once: the inserted line ran a command"
done <<'TABLE'
x;touch common-ran;1\tone\nx;touch common-ran;2\ttwo\n:4\n|vo |x;touch common-ran;1  (one)|x
a b1\na b2\n:4\n|vo a|a b1|a
TABLE
finish
