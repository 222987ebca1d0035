#!/usr/bin/env bash
# Tab in a real interactive pwsh with PSReadLine, driven through a private
# tmux server: what each Tab mode puts on the line and on the screen, that a
# completer answering one empty string leaves the line alone and offers no
# paths, and that the program's error stream never reaches the terminal.
#
#   interactive.sh VO_BINARY PWSH FAKE_DIR
set -u
vo=$1
pwsh=$2
fake_dir=$3

work=$(mktemp -d)
sock=$work/tmux.sock
failures=0
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/files"
# The one file of the working folder: path completion inserts it, which tells
# "paths offered" from "nothing offered".
: > "$work/files/only.txt"
cat > "$work/init.ps1" <<EOF
\$global:PromptNumber = 0
function global:prompt { \$global:PromptNumber++; "PS\$(\$global:PromptNumber)> " }
Set-PSReadLineOption -BellStyle None -PredictionSource None -HistorySaveStyle SaveNothing
Set-Location -LiteralPath '$work/files'
EOF

T() { tmux -S "$sock" -f /dev/null "$@"; }

# One reading of the screen and the cursor. Sets: screen (rows), before and
# after (the cursor's row split at the cursor), typed (what follows the
# prompt when only blanks follow the cursor, else a marker).
snapshot() {
  local out pos row
  out=$(T capture-pane -p -N \; display-message -p '#{cursor_x},#{cursor_y}') || return 1
  mapfile -t screen <<<"$out"
  pos=${screen[-1]}
  unset 'screen[-1]'
  row=${screen[${pos#*,}]:-}
  before=${row:0:${pos%,*}}
  after=${row:${pos%,*}}
  typed='<no prompt at the cursor>'
  if [[ $before =~ ^PS[0-9]+\>\ (.*)$ && -z ${after// /} ]]; then
    typed=${BASH_REMATCH[1]}
  fi
}

screen_has() {
  local text line
  for text in "$@"; do
    for line in "${screen[@]}"; do
      [[ $line == *"$text"* ]] && continue 2
    done
    return 1
  done
}

fail() {
  echo "FAIL: $1"
  shift
  for line in "$@"; do echo "    $line"; done
  echo "    screen:"
  for line in "${screen[@]}"; do echo "    |$line"; done
  failures=$((failures + 1))
}

# wait_for CASE SECONDS TYPED [SCREEN_TEXT...]: polls until the text after the
# prompt is TYPED with the cursor at its end and every SCREEN_TEXT is shown.
# A TYPED of "*" takes any line: while a menu is open the cursor is not on the
# prompt's row.
wait_for() {
  local case=$1 limit=$2 expected=$3
  shift 3
  local deadline=$((SECONDS + limit))
  while :; do
    if snapshot && [[ $expected == "*" || $typed == "$expected" ]] && screen_has "$@"; then
      return 0
    fi
    if ((SECONDS >= deadline)); then
      fail "$case" "expected the line <$expected> with the cursor at its end" "got <$typed>" \
        "and on the screen:" "${@/#/  <}"
      return 1
    fi
    sleep 0.01
  done
}

# Cancels the line and waits for a fresh, empty prompt.
new_line() {
  T send-keys C-c
  wait_for "a new prompt after: $1" 10 ""
}

run() {
  T send-keys -l "$1"
  T send-keys Enter
  wait_for "running: $1" 20 ""
}

# tab_case CASE TYPED EXPECTED: types TYPED, Tab and the sentinel "Q"; keys
# are handled in order, so once the Q shows the Tab has done all it does.
tab_case() {
  T send-keys -l "$2"
  T send-keys Tab
  T send-keys -l Q
  wait_for "$1" 10 "$3Q"
  new_line "$1"
}

T new-session -d -x 120 -y 30 \
  env -i HOME="$HOME" TERM=screen PATH="$(dirname "$vo"):/usr/bin:/bin" \
  POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off \
  "$pwsh" -NoProfile -NoLogo -NoExit -Command ". '$work/init.ps1'"
# Everything written to the terminal, to look for the program's error stream.
T pipe-pane -o "cat >> '$work/terminal.log'"

wait_for "pwsh starts" 60 "" || exit 1
run 'vo completion powershell | Out-String | Invoke-Expression'

# Complete, the default binding on Linux.
# This case quotes vo's own answer: its root offers nothing and allows paths.
tab_case "Complete: paths when the program allows them" 'vo ' 'vo ./only.txt'
tab_case "Complete: one match" 'vo completion p' 'vo completion powershell '
tab_case "Complete: one empty string shows nothing, no paths" 'vo completion x' 'vo completion x'
run 'Clear-Host'
T send-keys -l 'vo completion '
T send-keys Tab
T send-keys -l Q
wait_for "Complete: several matches are listed with their descriptions" 10 'vo completion Q' \
  'bash        (Generate the autocompletion script for bash)' \
  'fish        (Generate the autocompletion script for fish)' \
  'powershell  (Generate the autocompletion script for powershell)' \
  'zsh         (Generate the autocompletion script for zsh)'
new_line "Complete: the list"

run 'Set-PSReadLineKeyHandler -Key Tab -Function MenuComplete'
tab_case "MenuComplete: one match" 'vo completion p' 'vo completion powershell '
tab_case "MenuComplete: one empty string shows nothing, no paths" 'vo completion x' 'vo completion x'
run 'Clear-Host'
T send-keys -l 'vo completion '
T send-keys Tab
wait_for "MenuComplete: the first entry with its tooltip" 10 '*' \
  '> vo completion bash ' 'bash        fish        powershell  zsh' 'Generate the autocompletion script for bash'
T send-keys Right
wait_for "MenuComplete: the next entry with its tooltip" 10 '*' \
  '> vo completion fish ' 'Generate the autocompletion script for fish'
# Enter takes the highlighted entry and closes the menu.
T send-keys Enter
wait_for "MenuComplete: the chosen entry" 10 'vo completion fish '
new_line "MenuComplete: the menu"

run 'Set-PSReadLineKeyHandler -Key Tab -Function TabCompleteNext'
tab_case "TabCompleteNext: one match, no blank" 'vo completion p' 'vo completion powershell'
tab_case "TabCompleteNext: one empty string shows nothing, no paths" 'vo completion x' 'vo completion x'

# Several candidates in Complete mode: the common start goes into the line,
# and it must be escaped text that runs the program with the candidate.
run 'Set-PSReadLineKeyHandler -Key Tab -Function Complete'
run "\$env:PATH = '$fake_dir' + ':' + \$env:PATH; \$env:FAKE_VO_LOG = '$work/args.log'"
prefix_case() {
  local case=$1 reply=$2 inserted=$3 more=$4 received=$5
  rm -f "$work/args.log"
  run "\$env:FAKE_VO_REPLY = \"$reply\""
  T send-keys -l 'vo x '
  T send-keys Tab
  wait_for "$case: the common start" 10 "vo x $inserted" || { new_line "$case"; return; }
  T send-keys -l "$more"
  T send-keys Enter
  wait_for "$case: the line runs" 20 ""
  local last
  last=$(tail -n 3 "$work/args.log" 2>/dev/null | head -n 2 | tr '\n' '|')
  if [[ $last != "arg[0]=x|arg[1]=$received|" ]]; then
    fail "$case: the program receives the candidate" "expected <arg[0]=x|arg[1]=$received|>" "got <$last>"
  fi
  local held=("$work"/files/*)
  if [[ ${held[*]} != "$work/files/only.txt" ]]; then
    fail "$case: nothing else ran" "the folder holds: ${held[*]}"
  fi
}
# The backticks are PowerShell's escapes, in the answer and in the line.
# shellcheck disable=SC2016
prefix_case "a command in the common start" 'a;touch PWNED1`tone`na;touch PWNED2`ttwo`n:4`n' \
  'a`;touch` PWNED' '' 'a;touch PWNED'
# shellcheck disable=SC2016
prefix_case "a blank in the common start" 'my file1`nmy file2`n:4`n' 'my` file' '1' 'my file1'
# A dash starts a parameter token, where a backtick escapes nothing.
# shellcheck disable=SC2016
prefix_case "a value that begins with a dash" '-x;touch PWNED3`n:4`n' "'-x;touch PWNED3' " '' '-x;touch PWNED3'

# An escape sequence in a description shows as text in the menu, and the
# screen is not cleared by it.
run 'Set-PSReadLineKeyHandler -Key Tab -Function MenuComplete'
run 'Clear-Host'
run "'screen-stays'"
# shellcheck disable=SC2016
run '$env:FAKE_VO_REPLY = "v1`tclear`e[2Jhere`nv2`tbell`anow`n:4`n"'
T send-keys -l 'vo x '
T send-keys Tab
wait_for "MenuComplete: control characters in a tooltip show as text" 10 '*' \
  'v1  v2' 'clear^[[2Jhere' 'screen-stays'
# Enter takes the highlighted entry and closes the menu.
T send-keys Enter
wait_for "MenuComplete: the entry taken" 10 'vo x v1 '
new_line "MenuComplete: control characters"

T pipe-pane
if ! grep -q 'Generate the autocompletion script for powershell' "$work/terminal.log"; then
  fail "the terminal log records the session" "it lacks the list that Complete mode printed"
elif grep -q 'Completion ended with directive' "$work/terminal.log"; then
  fail "the program's error stream stays off the terminal" \
    "$(grep -m1 'Completion ended with directive' "$work/terminal.log" | cat -v)"
fi

if ((failures > 0)); then
  echo "powershell interactive completion: $failures failure(s)"
  exit 1
fi
echo "powershell interactive completion: all passed"
