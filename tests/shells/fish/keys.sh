#!/usr/bin/env bash
# Keystroke tests: an interactive fish under a private tmux server, the Tab
# key pressed as a user presses it, the screen and cursor read back.
# FEATURES, when given, is passed to fish's --features.
#   keys.sh VO_BINARY FAKE_DIR [FEATURES]
set -u
vo=$(realpath "$1")
fake=$(realpath "$2")
features=${3:-}
fish=$(command -v fish) || { echo "FAIL: fish not found" >&2; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux not found" >&2; exit 1; }

work=$(mktemp -d)
sock=$work/tmux.sock
cleanup() {
  tmux -S "$sock" -f /dev/null kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/real" "$work/one-file"
# The folder every session starts in: one file, so that a fall-back to file
# names completes it at once.
touch "$work/one-file/a.txt"
ln -s "$vo" "$work/real/vo"
base_path="$(dirname "$fish"):/usr/bin:/bin"
failures=0
deadline_seconds=10

unset TMUX
t() { tmux -S "$sock" -f /dev/null "$@"; }

# start NAME LOAD PATH [VAR=value...]: a fresh fish in its own session, with
# the completion script loaded by the fish command LOAD.
start() {
  local name=$1 load=$2 path=$3
  shift 3
  local init="set -g fish_greeting ''
function fish_prompt; printf '> '; end
function fish_right_prompt; end
function fish_title; end
set -g fish_autosuggestion_enabled 0
$load"
  t new-session -d -s "$name" -x 120 -y 20 -c "$work/one-file" \
    env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    TERM=screen LANG=C.UTF-8 PATH="$path" "$@" \
    "$fish" --no-config --private ${features:+"--features=$features"} --init-command "$init"
}

# Sets row, col and screen from one reading of the pane.
read_screen() {
  local out
  out=$(t capture-pane -p -N -t "$1" \; display-message -p -t "$1" '#{cursor_x},#{cursor_y}')
  local cursor=${out##*$'\n'}
  screen=${out%$'\n'*}
  col=${cursor%,*}
  local y=${cursor#*,}
  row=$(sed -n "$((y + 1))p" <<<"$screen")
  # Blanks right of the cursor are how fish 4 clears the rest of the line: no
  # text. Blanks before the cursor are kept, so a completed word's blank counts.
  while ((${#row} > col)) && [[ $row == *' ' ]]; do row=${row% }; done
  screen=$(printf '%s' "$screen")
}

# wait_line NAME TEXT: waits until the cursor's row reads TEXT and the cursor
# stands right behind it, with only blanks after it. Returns 1 at the
# deadline.
wait_line() {
  local name=$1 want=$2
  local end=$((SECONDS + deadline_seconds))
  while :; do
    read_screen "$name"
    # Blanks behind the cursor count as empty: newer fish pads the line.
    local rest=${row:${#want}}
    [[ ${row:0:${#want}} == "$want" && -z ${rest// /} && $col == "${#want}" ]] && return 0
    ((SECONDS >= end)) && return 1
    sleep 0.01
  done
}

fail() {
  failures=$((failures + 1))
  echo "FAIL: $1" >&2
  shift
  printf '    %s\n' "$@" >&2
}

# tab_case NAME TYPED EXPECTED [KEYS...]: types TYPED (then KEYS), presses Tab
# (then the text in $sentinel, when set) and expects the command line to read
# EXPECTED with the cursor at its end.
tab_case() {
  local name=$1 typed=$2 want=$3
  shift 3
  if ! wait_line "$name" "> "; then
    fail "$name: no prompt" "screen:" "$screen"
    return
  fi
  t send-keys -t "$name" -l "$typed"
  [ $# -gt 0 ] && t send-keys -t "$name" "$@"
  t send-keys -t "$name" Tab
  [ -n "${sentinel:-}" ] && t send-keys -t "$name" -l "$sentinel"
  if ! wait_line "$name" "$want"; then
    fail "$name: after '$typed' and Tab the line should read '$want' with the cursor at its end" \
      "line:   '$row' (cursor at column $col)" "screen:" "$screen"
  elif grep -q 'noise on standard error' <<<"$screen"; then
    fail "$name: the program's standard error reached the terminal" "screen:" "$screen"
  fi
}

# The real tree, script loaded as a user loads it.
real_path="$work/real:$base_path"
start real1 'vo completion fish | source' "$real_path"
start real2 'vo completion fish | source' "$real_path"
start real3 'vo completion fish --no-descriptions | source' "$real_path"
# The fixture first on PATH; the script comes from the built program.
load_fixture="'$vo' completion fish | source"
fake_path="$fake:$base_path"
start nospace "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'value\tthe value\n:2\n'
start cursor "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'abcdefgh\tfirst\nabcxyz\n:2\n' \
  FAKE_VO_LOG="$work/cursor.log" BASH_COMP_DEBUG_FILE="$work/cursor.debug"

# Directive bits, each decoded as the user sees it: no blank after NoSpace,
# no file name with NoFileComp, and the file names, not the candidates, when
# a filter is asked for. A Tab that must change nothing is followed by a
# sentinel key, which shows that the Tab was handled.
start nospace2 "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'apple\tfruit\nbanana\tfruit\n:2\n'
start nofiles "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'xyz\n:6\n'
start fileext "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'txt\n:12\n'
start dirs "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'sub\n:16\n'
start tilde "$load_fixture" "$fake_path" FAKE_VO_REPLY=$'~root/x\tthe value\n:4\n'

tab_case real1 'vo completion f' '> vo completion fish '
tab_case real2 'vo completion bash --no' '> vo completion bash --no-descriptions '
tab_case real3 'vo completion z' '> vo completion zsh '
tab_case nospace 'vo v' '> vo value'
tab_case nospace2 'vo ap' '> vo apple'
sentinel=Z tab_case nofiles 'vo a' '> vo aZ'
tab_case fileext 'vo ' '> vo a.txt '
tab_case dirs 'vo ' '> vo a.txt '

# fish inserts a value's leading ~ bare, and the line would run /root/x: for
# an empty word such values are listed beside a hint, and nothing goes in.
# The list shows until the next key, so it is read before the sentinel.
wait_line tilde "> " && t send-keys -t tilde -l 'vo ' && t send-keys -t tilde Tab
end=$((SECONDS + deadline_seconds))
until read_screen tilde; grep -q '~root/x' <<<"$screen" && grep -q "type ' first" <<<"$screen"; do
  if ((SECONDS >= end)); then
    fail "tilde: the value and the hint should be listed" "screen:" "$screen"
    break
  fi
  sleep 0.01
done
t send-keys -t tilde -l Z
wait_line tilde '> vo Z' || fail "tilde: Tab should insert nothing after 'vo '" "line: '$row'" "screen:" "$screen"

# Cursor inside a word: "vo abc|def". fish hands completion the command line up
# to the end of that word, and fish 3.6 places the cursor there too, so the
# request may carry the whole word; it must never carry more or less than the
# word up to some point at or after the cursor. The filter matches the whole
# word: only abcdefgh is left, and with NoSpace it is inserted without a blank
# (abcxyz would be kept by a filter on "abc" and stop the insertion).
tab_case cursor 'vo abcdef' '> vo abcdefgh' C-b C-b C-b
last_args=$(grep -c -- '--end--' "$work/cursor.log" 2>/dev/null)
sent=$(grep '^arg\[1\]=' "$work/cursor.log" 2>/dev/null)
if [ "$last_args" != 1 ] || ! grep -qx 'arg\[1\]=abc\(def\)\{0,1\}' <<<"$sent" || grep -q '^arg\[2\]' "$work/cursor.log"; then
  fail "cursor inside a word: one request whose last argument is the word up to the cursor (abc, or abcdef in fish 3.6)" \
    "argument log:" "$(cat "$work/cursor.log" 2>/dev/null)"
fi
if ! grep -qx 'prefix: abcdef' "$work/cursor.debug" 2>/dev/null; then
  fail "cursor inside a word: the filter prefix should be the whole word 'abcdef'" \
    "debug lines:" "$(grep -E '^(prefix|last arg):' "$work/cursor.debug" 2>/dev/null)"
fi

# Insertion: Tab completes the one candidate into the line, Enter runs the
# line, and the fixture, run as the command, records what it received. That
# must be the candidate, byte for byte, as one argument, and nothing else may
# run (a marker file would appear in the session's folder).
# insert_case NAME TYPED CANDIDATE [VAR=value...]
insert_case() {
  local name=$1 typed=$2 candidate=$3
  shift 3
  local dir="$work/run-$name" log="$work/$name.log"
  mkdir -p "$dir"
  # From a file: fish re-encodes a non-ASCII variable that it passes on under
  # LC_ALL=C, which is not what is tested here.
  printf '%s\n:4\n' "$candidate" >"$work/$name.reply"
  t new-session -d -s "$name" -x 120 -y 20 -c "$dir" \
    env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    TERM=screen LANG=C.UTF-8 PATH="$fake_path" FAKE_VO_LOG="$log" \
    FAKE_VO_REPLY_FILE="$work/$name.reply" "$@" \
    "$fish" --no-config --private ${features:+"--features=$features"} --init-command "set -g fish_greeting ''
function fish_prompt; printf '> '; end
function fish_right_prompt; end
function fish_title; end
set -g fish_autosuggestion_enabled 0
$load_fixture"
  if ! wait_line "$name" "> "; then
    fail "$name: no prompt" "screen:" "$screen"
    return
  fi
  t send-keys -t "$name" -l "$typed"
  t send-keys -t "$name" Tab
  # The completion call is the first record; wait for the line to grow.
  local end=$((SECONDS + deadline_seconds))
  while :; do
    read_screen "$name"
    ((col > ${#typed} + 2)) && break
    if ((SECONDS >= end)); then
      fail "$name: Tab inserted nothing after '$typed'" "screen:" "$screen"
      return
    fi
    sleep 0.01
  done
  t send-keys -t "$name" Enter
  end=$((SECONDS + deadline_seconds))
  until [ "$(grep -c -- '^--end--$' "$log" 2>/dev/null)" = 2 ]; do
    if ((SECONDS >= end)); then
      fail "$name: running the completed line did not run the fixture" "screen:" "$screen"
      return
    fi
    sleep 0.01
  done
  local want got
  want=$(printf 'arg[0]=%s\n--end--' "$candidate")
  got=$(sed -n '/^--end--$/,$p' "$log" | sed 1d)
  if [ "$got" != "$want" ]; then
    fail "$name: the completed line passed something else than the candidate" \
      "expected: $want" "actual:   $got" "screen:" "$screen"
  fi
  if [ -n "$(ls -A "$dir")" ]; then
    fail "$name: a command ran during completion or in the line" "created: $(ls -A "$dir")"
  fi
}

insert_case semicolon 'vo ' 'a;touch PWNED'
# shellcheck disable=SC2016 # the candidate is a literal command substitution
insert_case subst 'vo ' '$(touch PWNED)(touch PWNED2)'
insert_case quotes 'vo ' "it's \"a\" \\ *?~"
insert_case blanks 'vo my' 'my file'
insert_case c-locale 'vo ca' 'café' LC_ALL=C
insert_case qmark 'vo ' 'what?' LC_ALL=C
# After a typed quote, fish inserts a leading ~ inside it.
insert_case tilde-quoted "vo '" '~root/x'

if [ "$failures" -gt 0 ]; then
  echo "fish keystrokes: $failures failures" >&2
  exit 1
fi
echo "fish keystrokes: all cases passed"
