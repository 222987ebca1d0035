# Real keystrokes: an interactive zsh in a tmux window of a private server,
# with the completion script of vo loaded and the fake program answering,
# driven by send-keys and read back from the screen.
#
#   zsh -f keystrokes.zsh VO_BINARY FAKE_DIR
#
# Checks what a user sees: control characters of the answer shown as ^X
# and never acted on, the exit status of the last command kept over a TAB,
# and a typed word that would run code left alone.

emulate -R zsh
setopt extended_glob no_unset pipe_fail
zmodload zsh/datetime zsh/zselect || exit 2

if (( $# != 2 )); then
  print -u2 "usage: zsh -f keystrokes.zsh VO_BINARY FAKE_DIR"
  exit 2
fi
vo_bin=${1:A} fake_dir=${2:A}
whence tmux > /dev/null || { print -u2 "FAIL: tmux is not installed"; exit 2 }
timeout=${ZT_TIMEOUT:-15}

work=$(mktemp -d "${TMPDIR:-/tmp}/vo-zsh-keys.XXXXXX") || exit 2
socket=$work/tmux.socket
trap 'tmux -S $socket kill-server 2>/dev/null; rm -rf -- $work' EXIT
mkdir -p $work/zdotdir $work/home $work/folder
reply=$work/reply marker=$work/marker

$vo_bin completion zsh > $work/vo.zsh || { print -r -- "FAIL: vo completion zsh failed"; exit 1 }
print -r -- "autoload -U compinit; compinit -u -d ${(q)work}/zcompdump
source ${(q)work}/vo.zsh
LISTMAX=0
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='zk%% '
RPS1=''
x='*(#qe:touch ${(q)marker}:)'
cd ${(q)work}/folder" > $work/zdotdir/.zshrc
: > $work/folder/file

tmux -S $socket -f /dev/null new-session -d -x 100 -y 30 \
  env -i HOME=$work/home TERM=screen ZDOTDIR=$work/zdotdir PATH=$fake_dir:/usr/bin:/bin \
  FAKE_VO_REPLY_FILE=$reply zsh -i || { print -r -- "FAIL: cannot start tmux"; exit 1 }

screen_text() { tmux -S $socket capture-pane -p -J }

# wait_for PATTERN: polls the screen until it matches, with a deadline.
wait_for() {
  local -F deadline=$(( EPOCHREALTIME + timeout ))
  while (( EPOCHREALTIME < deadline )); do
    [[ $(screen_text) == $~1 ]] && return 0
    zselect -t 1
  done
  return 1
}

failed=0
fail() { print -r -- "FAIL: $1"; print -r -- "  screen:"; screen_text | sed 's/^/    /'; failed=1 }
clear_screen() { tmux -S $socket send-keys C-u; tmux -S $socket send-keys -l 'clear'; tmux -S $socket send-keys Enter; }

wait_for '*zk% *' || { fail "no prompt"; exit 1 }

# An answer with an escape sequence that would colour the screen and set the
# window title, and a CR that would overwrite the description.
print -rn -- $'v1\tred\e[31mtext\e]2;TITLE\a\nv2\tback\rOVER\n:4\n' > $reply
tmux -S $socket send-keys -l 'vo v'
tmux -S $socket send-keys Tab
if wait_for '*v2 ##-- back^MOVER*'; then
  [[ $(screen_text) == *v1\ ##'-- red^[[31mtext^[]2;TITLE^G'* ]] || fail "the escape sequence is not shown as ^X text"
  [[ $(tmux -S $socket display-message -p '#{pane_title}') != TITLE ]] || fail "the answer set the window title"
  tmux -S $socket capture-pane -p -e | grep -q $'\e\\[31m' && fail "the answer coloured the screen"
else
  fail "the descriptions are not listed with ^X for control characters"
fi

# The status of the last command is the same after a TAB.
clear_screen
wait_for '*zk% ' || fail "no prompt after clear"
print -rn -- $'alpha\n:4\n' > $reply
tmux -S $socket send-keys -l '(exit 7)'
tmux -S $socket send-keys Enter
tmux -S $socket send-keys -l 'vo al'
tmux -S $socket send-keys Tab
wait_for '*zk% vo alpha *' || fail "TAB did not complete alpha"
tmux -S $socket send-keys C-u
tmux -S $socket send-keys -l 'print status=$?'
tmux -S $socket send-keys Enter
wait_for '*status=7*' || fail "the exit status changed over a TAB"

# A value that holds code, used as a pattern, is not evaluated.
clear_screen
wait_for '*zk% ' || fail "no prompt after clear"
print -rn -- $':4\n' > $reply
tmux -S $socket send-keys -l 'vo $~x '
tmux -S $socket send-keys Tab
tmux -S $socket send-keys -l 'Z'
wait_for '*zk% vo $\~x Z*' || fail "the line is not as typed after TAB"
[[ -e $marker ]] && fail "a typed word ran code on TAB"

(( failed )) || print -r -- "zsh keystrokes under tmux: all cases passed"
exit $failed
