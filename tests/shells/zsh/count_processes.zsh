# Counts the processes that one TAB press starts in an interactive zsh with
# the completion script of vo loaded: the program itself, and nothing else.
#
#   zsh -f count_processes.zsh VO_BINARY
# It stays on vo's tree because the lines it expects after each TAB are vo's own answers.
#
# The shell runs under strace on a pseudo-terminal. A widget bound to ^T
# marks the start and the end of one completion with a test of two paths
# that do not exist, and every process created between the marks is counted.

emulate -R zsh
setopt extended_glob no_unset pipe_fail
zmodload zsh/zpty zsh/datetime zsh/zselect || exit 2

if (( $# != 1 )); then
  print -u2 "usage: zsh -f count_processes.zsh VO_BINARY"
  exit 2
fi
vo_bin=${1:A}
[[ -x $vo_bin ]] || { print -u2 "FAIL: $vo_bin is not an executable"; exit 2 }
whence strace > /dev/null || { print -u2 "FAIL: strace is not installed"; exit 2 }
timeout=${ZT_TIMEOUT:-30}
# The first prompt comes after compinit has written its dump with every
# file access traced, which on a busy machine took over 30 s.
start_timeout=${ZT_START_TIMEOUT:-150}

work=$(mktemp -d "${TMPDIR:-/tmp}/vo-zsh-count.XXXXXX") || exit 2
trap 'zpty -d counted 2>/dev/null; [[ ${ZT_KEEP:-} == 1 ]] || rm -rf -- $work' EXIT
begin=$work/no-such-begin end=$work/no-such-end

$vo_bin completion zsh > $work/vo.zsh || { print -r -- "FAIL: vo completion zsh failed"; exit 1 }
mkdir -p $work/zdotdir $work/home
print -r -- "autoload -U compinit; compinit -u -d ${(q)work}/zcompdump
source ${(q)work}/vo.zsh
LISTMAX=0
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='zc%% '
RPS1=''
__zc_count() {
  [[ -e ${(q)begin} ]]
  zle complete-word
  [[ -e ${(q)end} ]]
  print -rn -- \$'\\x1e'\"\$BUFFER\"\$'\\x1d'
  zle send-break
}
zle -N __zc_count
bindkey '^T' __zc_count" > $work/zdotdir/.zshrc

zpty counted "exec env -i HOME=${(q)work}/home TERM=dumb ZDOTDIR=${(q)work}/zdotdir PATH=${(q)vo_bin:h}:/usr/bin:/bin strace -f --seccomp-bpf -qq -e signal=none -o ${(q)work}/trace -e trace=clone,clone3,fork,vfork,execve,access,faccessat,faccessat2 zsh -i" ||
  { print -r -- "FAIL: cannot start zsh under strace"; exit 1 }

session=counted
source ${0:A:h}/read_until.zsh

timeout=$start_timeout read_until '*zc% ' || { print -r -- "FAIL: no prompt within ${start_timeout}s"; exit 1 }

failed=0
# press LINE WANT_BUFFER: one TAB press on LINE, and the processes it started.
press() {
  local line=$1 want=$2
  : >| $work/trace.mark
  zpty -w -n counted "$line"$'\C-t'
  if ! read_until $'*\x1d*zc% '; then
    print -r -- "FAIL [$line]: no answer within ${timeout}s"
    failed=1
    return
  fi
  local got=${${out#*$'\x1e'}%%$'\x1d'*}
  [[ $got == $want ]] || { print -r -- "FAIL [$line]: the line became '$got', want '$want'"; failed=1 }

  # strace writes the log as it goes; wait for the end mark to be there.
  local -F deadline=$(( EPOCHREALTIME + timeout ))
  until [[ $(<$work/trace) == *${end}* ]] || (( EPOCHREALTIME > deadline )); do zselect -t 1; done
  local -a trace=("${(@f)$(<$work/trace)}")
  local from=${trace[(I)*${begin}*]} to=${trace[(I)*${end}*]}
  if (( from == 0 || to < from )); then
    print -r -- "FAIL [$line]: the marks are missing from the trace"
    failed=1
    return
  fi
  local -a between=("${(@)trace[from,to]}")
  local -a execs=("${(@M)between:#*execve\(*\) = 0}")
  # Processes that the program itself starts (a sanitizer's helper, say)
  # are its own business: only those of the shell count.
  local -a program_pids=(${${(M)execs:#*execve\(\"$vo_bin\"*}%% *})
  local -a created=() entry
  for entry in "${(@M)between:#*(clone|fork)*\) = [0-9]##}"; do
    [[ $entry == *CLONE_THREAD* ]] && continue
    (( ${program_pids[(Ie)${entry%% *}]} )) && continue
    created+=("$entry")
  done
  if (( $#created != 1 )) || (( $#execs != 1 )) || [[ $execs[1] != *execve\(\"$vo_bin\",\ \[\"vo\",\ \"__complete\",* ]]; then
    print -r -- "FAIL [$line]: one TAB press must start exactly one process, the program; it started ${#created}:"
    print -rl -- "    ${^created[@]}" "  and ran:" "    ${^execs[@]}"
    failed=1
  else
    print -r -- "ok [$line]: one process, $vo_bin __complete"
  fi
  trace=()
}

# The first press also loads the completion functions.
press 'vo completion z' 'vo completion zsh '
press 'vo completion z' 'vo completion zsh '
press 'vo ' 'vo '
press 'vo --h' 'vo --help '
exit $failed
