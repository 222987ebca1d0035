# Drives the zsh completion script of vo in real interactive zsh sessions
# and checks what zsh inserts into the line and what it lists.
#
#   zsh -f run_completion.zsh MODE VO_BINARY FAKE_DIR
#
# MODE "sourced": the script is sourced after compinit.
# MODE "fpath":   the script is saved as _vo in a folder that is put on
#                 fpath before compinit, and nothing is sourced.
#
# Each session is an interactive zsh on a pseudo-terminal (zsh/zpty) with
# TERM=dumb, so that zsh writes its listings as plain lines. Keys are typed
# as a user types them; after them comes ^T, bound to a widget that prints
# the line buffer and a few facts between control-character markers and then
# abandons the line, which gives an exact reading of what completion
# inserted. Every case also checks that nothing ran (a marker file), that
# the folder, OLDPWD, IFS, the options and the set of parameters are as
# before, and that no error reached the terminal. Set ZT_VERBOSE=1 to see
# the raw terminal output of every case, ZT_ONLY=PATTERN to run only some.

emulate -R zsh
setopt extended_glob no_unset pipe_fail
zmodload zsh/zpty zsh/datetime zsh/zselect || exit 2

if (( $# != 3 )) || [[ $1 != (sourced|fpath) ]]; then
  print -u2 "usage: zsh -f run_completion.zsh sourced|fpath VO_BINARY FAKE_DIR"
  exit 2
fi
mode=$1
vo_bin=${2:A}
fake_dir=${3:A}
[[ -x $vo_bin ]] || { print -u2 "FAIL: $vo_bin is not an executable"; exit 2 }
[[ -x $fake_dir/vo ]] || { print -u2 "FAIL: $fake_dir/vo is not an executable"; exit 2 }

# Seconds to wait for one answer of the shell before a case fails.
timeout=${ZT_TIMEOUT:-15}

work=$(mktemp -d "${TMPDIR:-/tmp}/vo-zsh-$mode.XXXXXX") || exit 2
session=
cleanup() {
  [[ -n $session ]] && zpty -d $session 2>/dev/null
  if [[ ${ZT_KEEP:-} == 1 ]]; then print "kept $work"; else rm -rf -- $work; fi
}
trap cleanup EXIT

MS=$'\x1e'   # start of the readout
FS=$'\x1f'   # between its fields
ME=$'\x1d'   # end of the readout
PROMPT_TEXT='zt% '

failed_cases=()
marker=$work/marker
chpwd_log=$work/chpwd.log

# ---------------------------------------------------------------------------
# The folder the sessions work in. The fake sessions also start with a
# directory stack of one entry, so that a stray popd would show.

files=$work/files
mkdir -p $files/other $files/sub/alpha $files/sub/inner
: > $files/a.txt
: > $files/b.log
: > $files/c.md
: > $files/sub/x.txt
# ./vo: the fixture, answering from a reply file of its own so that a case
# can tell which program the script ran.
local_reply=$work/local-reply
print -r -- "#!/bin/sh
FAKE_VO_REPLY_FILE='$local_reply' exec '$fake_dir/vo' \"\$@\"" > $files/vo
chmod +x $files/vo
print -rn -- $'local\tfrom the folder\n:4\n' > $local_reply

# ---------------------------------------------------------------------------
# Sessions

# session_start NAME KIND, KIND being real, nodesc or fake. A fake session
# starts in $session_folder (default: $files). $user_rc, when set, is run at
# the end of the rc file, and a sourced script is loaded through $load_with
# (for example "emulate sh -c") when that is set.
session_start() {
  local name=$1 kind=$2
  local folder=${session_folder:-$files}
  local dir=$work/$name
  local zdotdir=$dir/zdotdir fndir=$dir/functions home=$dir/home
  mkdir -p $zdotdir $fndir $home
  reply_file=$dir/reply
  args_log=$dir/args.log
  debug_log=$dir/debug.log
  status_file=$dir/status
  fn_file=$fndir/_vo

  local -a render=($vo_bin completion zsh)
  [[ $kind == nodesc ]] && render+=(--no-descriptions)
  if ! $render > $dir/vo.zsh 2> $dir/render.err || [[ ! -s $dir/vo.zsh ]]; then
    print -r -- "FAIL [$mode/$name]: '$render' failed: $(<$dir/render.err)"
    exit 1
  fi

  {
    if [[ $mode == fpath ]]; then
      cp $dir/vo.zsh $fn_file
      print -r -- "fpath=(${(q)fndir} \$fpath)"
    fi
    print -r -- "autoload -U compinit; compinit -u -d ${(q)dir}/zcompdump"
    if [[ $mode == sourced ]]; then
      if [[ $kind == fake ]]; then
        # vo on PATH is the fixture here, so load what the built program wrote.
        if [[ -n ${load_with:-} ]]; then
          print -r -- "$load_with ${(q):-source ${(q)dir}/vo.zsh}"
        else
          print -r -- "source ${(q)dir}/vo.zsh"
        fi
      else
        print -r -- "source <(vo ${(j: :)render[2,-1]})"
      fi
    fi
    print -r -- "LISTMAX=0
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='${PROMPT_TEXT/\%/%%}'
RPS1=''
bindkey -e
__zt_readout() {
  print -rn -- \$'\\x1e'\"\$BUFFER\"\$'\\x1f'\"\$PWD\"\$'\\x1f'\"\${(j.:.)dirstack}\"\$'\\x1f'\"\$(whence -v _vo)\"\$'\\x1f'\"\${_comps[vo]-}\"\$'\\x1f'\"OLDPWD=\$OLDPWD IFS=\${(q+)IFS}\"\$'\\x1f'\"\${(j: :)\${(ok)options[(R)on]}}\"\$'\\x1f'\"\${(j: :)\${(ok)parameters}}\"\$'\\x1d'
  zle send-break
}
zle -N __zt_readout
bindkey '^T' __zt_readout"
    if [[ $kind == fake ]]; then
      print -r -- "pushd -q ${(q)folder}"
      # A completer of another command that uses the same completion
      # functions as _vo, so that their own globals exist before the
      # baseline of the shell state is taken.
      print -r -- "_zt_other() { local -a c=(a:b c:d); _describe x c; _arguments '*:f:_files -/' }
compdef _zt_other ztother"
      # ^X^L puts the line in $work/long-line into the buffer and
      # completes, as a paste and TAB would (zle on a dumb terminal redraws
      # a typed line once per key, which takes minutes at that length).
      print -r -- "__zt_long() { BUFFER=\$(<${(q)work}/long-line); CURSOR=\${#BUFFER}; zle complete-word }
zle -N __zt_long
bindkey '^X^L' __zt_long"
      # ztref: the same answer handed to _describe as plainly as can be,
      # the reference for how zsh lists the candidates of vo.
      print -r -- "_ztref() {
  local -a lines=(\"\${(@f)\$(<${(q)reply_file})}\") c opts order
  local d=\${lines[-1]#:} p
  lines=(\"\${(@)lines[1,-2]}\")
  c=(\"\${(@)\${(@)\${(@)lines//\\\\/\\\\\\\\}//:/\\\\:}/\$'\\t'/:}\")
  (( d & 2 )) && opts+=(-S '')
  (( d & 32 )) && order=(-V)
  if [[ \${words[CURRENT]} == *-*=* ]]; then p=\${words[CURRENT]%=*}=; opts+=(-P \"-\${p#*-}\"); fi
  _describe \"\${(@)order}\" completions c \"\${(@)opts}\"
}
compdef _ztref ztref"
      # Any change of folder would show in this log.
      print -r -- "chpwd() { print -r -- \$PWD >> ${(q)chpwd_log} }
chpwd_functions+=(chpwd)"
      if [[ $mode == sourced && -z ${load_with:-} ]]; then
        # Records the status of every call; zsh never shows it. (A function
        # loaded in sh emulation cannot be copied.)
        print -r -- "functions -c _vo __zt_vo_under_test
_vo() { __zt_vo_under_test \"\$@\"; local s=\$?; print -r -- \$s >| ${(q)status_file}; return \$s }"
      fi
    fi
    [[ -n ${user_rc:-} ]] && print -r -- $user_rc
  } > $zdotdir/.zshrc

  local -a environment=(HOME=$home TERM=dumb ZDOTDIR=$zdotdir)
  if [[ $kind == fake ]]; then
    environment+=(PATH=$fake_dir:/usr/bin:/bin
      FAKE_VO_REPLY_FILE=$reply_file FAKE_VO_LOG=$args_log BASH_COMP_DEBUG_FILE=$debug_log)
    start_dir=$folder/sub
    mkdir -p $start_dir
  else
    environment+=(PATH=${vo_bin:h}:/usr/bin:/bin)
    start_dir=$files
  fi

  session=zt_$name
  session_name=$name
  zpty $session "cd ${(q)start_dir} && exec env -i ${(j: :)${(@q)environment}} zsh -i" || {
    print -r -- "FAIL [$mode/$name]: cannot start zsh on a pseudo-terminal"
    exit 1
  }
  if ! read_until "*$PROMPT_TEXT"; then
    print -r -- "FAIL [$mode/$name]: no prompt within ${timeout}s; the shell wrote:"
    print -r -- "${(q+)out}"
    exit 1
  fi
}

session_stop() {
  zpty -d $session
  session=
  baseline_state=
}

# Takes the shell state after a completion of another command; every later
# case of the session checks that vo's completion left it so.
take_baseline() {
  case_start "baseline of the shell state"
  keys="ztother $TAB"
  run_case
  baseline_state=${got_state-}
}

source ${0:A:h}/read_until.zsh

# ---------------------------------------------------------------------------
# Cases. A case sets its inputs and the expectations it cares about, then
# calls run_case:
#   reply        the fixture's answer (fake sessions)
#   keys         the keys typed; ^T for the readout follows them
#   want_buf     the line buffer afterwards
#   want_list    the lines zsh listed, runs of blanks squeezed; () for none
#   want_args    the fixture's arguments: exactly one call with these
#   want_status  the status of _vo (sourced fake session only)
#   want_log     lines that the debug log must hold
#   want_nolog   lines that it must not hold
#   want_logfile the whole debug log
#   want_dirs    "PWD|directory stack" afterwards
#   want_whence  the text of whence -v _vo afterwards
# ---------------------------------------------------------------------------

case_start() {
  case_name=$1
  reply=
  keys=
  unset want_buf want_list want_raw_list want_args want_marker want_run want_status want_log want_nolog want_logfile want_dirs want_whence want_state
  case_failed=0
}

fail() {
  (( case_failed )) || failed_cases+=("$mode/$session_name: $case_name")
  case_failed=1
  print -r -- "FAIL [$mode/$session_name] $case_name: $1"
  shift
  local line
  for line in "$@"; do print -r -- "    $line"; done
}

run_case() {
  # ZT_ONLY=PATTERN runs only the cases whose names match.
  [[ -n ${ZT_ONLY:-} && $case_name != ${~ZT_ONLY} ]] && return
  print -rn -- $reply >| $reply_file
  : >| $args_log
  : >| $debug_log
  rm -f $status_file $marker $chpwd_log
  zpty -w -n $session "$keys"$'\C-t'
  if ! read_until "*$ME*$PROMPT_TEXT"; then
    fail "no readout within ${timeout}s; the shell wrote:" "${(q+)out}"
    return
  fi
  [[ ${ZT_VERBOSE:-} == 1 ]] && print -r -- "[$case_name] ${(q+)out}"

  local before=${out%%$MS*}
  local readout=${${out#*$MS}%%$ME*}
  local -a fields=("${(@ps:$FS:)readout}")
  local got_buf=$fields[1] got_dirs="$fields[2]|$fields[3]" got_whence=$fields[4] got_comps=$fields[5]
  # OLDPWD, IFS, the options that are on, and the names of all parameters:
  # what a completion must leave as it found it.
  # (ZLE_LINE_ABORTED comes from the readout's own send-break.)
  local -a params=(${(s: :)fields[8]})
  params=(${params:#ZLE_LINE_ABORTED})
  got_state=${(pj:\n:)fields[6,7]}$'\n'${(j: :)params}

  # The first line echoes the typed keys, the last one is the prompt drawn
  # again; whatever stands between them is the listing.
  local -a lines=("${(@f)${before//$'\r'/}}") got_list=()
  local line
  last_raw_list=()
  for line in "${(@)lines[2,-2]}"; do
    last_raw_list+=("${line%%[[:blank:]]#}")
    line=${${line%%[[:blank:]]#}//[[:blank:]]##/ }
    got_list+=("$line")
  done
  (( ${+want_raw_list} )) && [[ ${(j:\n:)last_raw_list} != ${(j:\n:)want_raw_list} ]] &&
    fail "listing, blank for blank" "want:" "  ${(@)^${(@qq)want_raw_list}}" "got:" "  ${(@)^${(@qq)last_raw_list}}"

  [[ $got_comps == _vo ]] ||
    fail "vo is not completed by _vo" "_comps[vo] is '$got_comps'"
  # Nothing typed or answered may run, change folder or print an error.
  if (( ${+want_marker} )); then
    [[ -e $marker ]] || fail "the control case did not create the marker file"
  else
    [[ -e $marker ]] && fail "a command ran: the marker file was created"
  fi
  [[ -e $chpwd_log ]] && fail "the folder was changed" "$(<$chpwd_log)"
  [[ $before == *(bad math|parse error|not found|Is a directory|No such file|denied|bad pattern)* ]] &&
    fail "an error reached the terminal" "${(q+)before}"
  (( ${+want_state} )) || [[ -z ${baseline_state:-} ]] || want_state=$baseline_state
  if (( ${+want_state} )) && [[ $got_state != $want_state ]]; then
    local -a want_words got_words
    want_words=(${(s: :)${want_state//$'\n'/ }})
    got_words=(${(s: :)${got_state//$'\n'/ }})
    local -a lost=(${want_words:|got_words}) gained=(${got_words:|want_words})
    fail "shell state (OLDPWD, IFS, options, parameter names)" "lost:   $lost" "gained: $gained"
  fi
  if (( ${+want_buf} )) && [[ $got_buf != $want_buf ]]; then
    fail "line buffer" "want: ${(qq)want_buf}" "got:  ${(qq)got_buf}"
  fi
  if (( ${+want_list} )) && [[ ${(j:\n:)got_list} != ${(j:\n:)want_list} ]]; then
    fail "listing" "want:" "  ${(@)^${(@qq)want_list}}" "got:" "  ${(@)^${(@qq)got_list}}"
  fi
  if (( ${+want_args} )); then
    local expected= i
    for (( i = 1; i <= $#want_args; i++ )); do
      expected+="arg[$(( i - 1 ))]=${want_args[i]}"$'\n'
    done
    expected+=$'--end--\n'
    local got_args=$(<$args_log; print -n x)
    got_args=${got_args%x}
    [[ $got_args == $expected ]] ||
      fail "arguments of the program (one call expected)" "want:" "  ${(@f)^expected}" "got:" "  ${(@f)^got_args}"
  fi
  if (( ${+want_run} )); then
    # The last call is the line run with Enter after the completion.
    local ran=$(<$args_log; print -n x) i
    ran=${${ran%x}%--end--$'\n'}
    ran=${ran##*--end--$'\n'}
    local expected_run=
    for (( i = 1; i <= $#want_run; i++ )); do
      expected_run+="arg[$(( i - 1 ))]=${want_run[i]}"$'\n'
    done
    [[ $ran == $expected_run ]] ||
      fail "arguments of the line run after completion" "want: ${(q+)expected_run}" "got:  ${(q+)ran}"
  fi
  if (( ${+want_status} )) && [[ $mode == sourced ]]; then
    local got_status='(none)'
    [[ -f $status_file ]] && got_status=$(<$status_file)
    [[ $got_status == $want_status ]] || fail "status of _vo" "want: $want_status" "got:  $got_status"
  fi
  local -a log_lines=("${(@f)$(<$debug_log)}")
  if (( ${+want_log} )); then
    for line in "${want_log[@]}"; do
      (( ${log_lines[(Ie)$line]} )) || fail "debug log lacks the line ${(qq)line}"
    done
  fi
  if (( ${+want_nolog} )); then
    for line in "${want_nolog[@]}"; do
      (( ${log_lines[(Ie)$line]} )) && fail "debug log holds the line ${(qq)line}"
    done
  fi
  if (( ${+want_logfile} )); then
    local got_log=$(<$debug_log; print -n x)
    got_log=${got_log%x}
    [[ $got_log == $want_logfile ]] ||
      fail "debug log" "want:" "  ${(@f)^${(@qq)${(@f)want_logfile}}}" "got:" "  ${(@f)^${(@qq)${(@f)got_log}}}"
  fi
  if (( ${+want_dirs} )) && [[ $got_dirs != $want_dirs ]]; then
    fail "directory and directory stack" "want: $want_dirs" "got:  $got_dirs"
  fi
  if (( ${+want_whence} )) && [[ $got_whence != $want_whence ]]; then
    fail "whence -v _vo" "want: $want_whence" "got:  $got_whence"
  fi
  last_list=("${(@)got_list}") last_buf=$got_buf
  if (( case_failed )) && [[ ${ZT_VERBOSE:-} != 1 ]]; then
    print -r -- "    terminal output: ${(q+)out}"
    [[ -s $debug_log ]] && print -rl -- "    debug log:" "      ${(@)^${(@f)$(<$debug_log)}}"
  fi
}

# Before the first completion the function is only marked for autoloading;
# the first TAB loads the file and must be answered at once.
check_first_load() {
  case_start "registered before the first completion"
  want_whence="_vo is an autoload shell function from $fn_file"
  run_case
}

# ---------------------------------------------------------------------------
# These cases stay on vo's tree because they quote vo's own answers; nimbus.zsh
# drives a tree with children.
# The real program. BASH_COMP_DEBUG_FILE is unset here, so a debug helper that
# wrote anyway would put an error into the exact listings.

TAB=$'\t'
LEFT=$'\C-b'

session_start real real
[[ $mode == fpath ]] && check_first_load

case_start "completion z inserts zsh and a blank"
keys="vo completion z$TAB"
want_buf='vo completion zsh '
[[ $mode == fpath ]] && want_whence="_vo is a shell function from $fn_file"
run_case

case_start "the four shells with descriptions"
keys="vo completion $TAB"
want_buf='vo completion '
want_list=(
  'bash -- Generate the autocompletion script for bash'
  'fish -- Generate the autocompletion script for fish'
  'powershell -- Generate the autocompletion script for powershell'
  'zsh -- Generate the autocompletion script for zsh'
)
run_case

case_start "flags of completion bash"
keys="vo completion bash -$TAB"
want_buf='vo completion bash -'
# zsh puts flags with the same description on one line.
want_list=(
  '--help -h -- help for bash'
  '--no-descriptions -- disable completion descriptions'
)
run_case

case_start "a flag name inserted"
keys="vo completion bash --no$TAB"
want_buf='vo completion bash --no-descriptions '
run_case
session_stop

session_start nodesc nodesc
[[ $mode == fpath ]] && check_first_load

case_start "no descriptions: the four shells"
keys="vo completion $TAB"
want_list=('bash fish powershell zsh')
run_case

case_start "no descriptions: completion p inserts powershell"
keys="vo completion p$TAB"
want_buf='vo completion powershell '
run_case
session_stop

# ---------------------------------------------------------------------------
# The fixture, for every directive bit and active help

# Variables whose values are code, for the typed words below that would
# evaluate them.
hostile_vars="x='*(#qe:touch ${(q)marker}:)' e='\$(touch ${(q)marker})' n='a[\$(touch ${(q)marker})]'"
user_rc=$hostile_vars session_start fake fake
[[ $mode == fpath ]] && check_first_load
take_baseline
home_dirs="$files|$files/sub"
all_files=('a.txt b.log c.md other/ sub/ vo*')

case_start "empty new word: request, listing and the whole debug log"
reply=$'alpha\tfirst letter\nbeta\tsecond letter\n:4\n'
keys="vo $TAB"
want_buf='vo '
want_list=('alpha -- first letter' 'beta -- second letter')
want_args=(__complete '')
want_status=0
[[ $mode == fpath ]] && want_whence="_vo is a shell function from $fn_file"
want_logfile="
========= starting completion logic ==========
CURRENT: 2, words[*]: vo 
Truncated words[*]: vo ,
lastParam: , lastChar: 
Adding extra empty parameter
About to call: eval vo __complete  \"\"
completion output: alpha${TAB}first letter
beta${TAB}second letter
:4
last line: :4
directive: 4
completions: alpha${TAB}first letter
beta${TAB}second letter
flagPrefix: 
Adding completion: alpha:first letter
Adding completion: beta:second letter
Calling _describe
_describe found some completions
"
run_case

case_start "one match is inserted without its description"
reply=$'alpha\tfirst letter\nbeta\tsecond letter\n:4\n'
keys="vo al$TAB"
want_buf='vo alpha '
want_list=()
want_args=(__complete al)
want_nolog=('Adding extra empty parameter')
run_case

case_start "quoted words reach the program evaluated"
reply=$':4\n'
keys="vo 'a b' \"c\"d $TAB"
want_args=(__complete 'a b' cd '')
run_case

case_start "colons in a value and its description"
reply=$'host:port\tthe address: primary\nhostname\tplain\n:4\n'
keys="vo host$TAB"
want_buf='vo host'
want_list=('host:port -- the address: primary' 'hostname -- plain')
want_log=('Adding completion: host\:port:the address\: primary' 'Adding completion: hostname:plain')
run_case

case_start "a value with a colon is inserted whole"
reply=$'host:port\tthe address: primary\nhostname\tplain\n:4\n'
keys="vo host:$TAB"
want_buf='vo host:port '
run_case

case_start "flag with =: no empty word, values listed"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo --flag=$TAB"
want_buf='vo --flag='
want_list=('alpha -- first' 'beta -- second')
want_args=(__complete --flag=)
want_log=('flagPrefix: -P --flag=')
want_nolog=('Adding extra empty parameter')
run_case

case_start "flag with =: the value goes behind the flag"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo --flag=a$TAB"
want_buf='vo --flag=alpha '
want_args=(__complete --flag=a)
run_case

case_start "short flag with =: the value goes behind the flag"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo -o=b$TAB"
want_buf='vo -o=beta '
want_log=('flagPrefix: -P -o=')
run_case

case_start "NoSpace: no blank after the value"
reply=$'alpha\tfirst\nbeta\tsecond\n:6\n'
keys="vo al$TAB"
want_buf='vo alpha'
want_log=('Activating nospace.')
run_case

case_start "KeepOrder: the answer's order"
reply=$'zeta\nalpha\nmid\n:36\n'
keys="vo $TAB"
want_list=('zeta alpha mid')
want_log=('Activating keep order.')
run_case

case_start "without KeepOrder zsh sorts"
reply=$'zeta\nalpha\nmid\n:4\n'
keys="vo $TAB"
want_list=('alpha mid zeta')
want_nolog=('Activating keep order.')
run_case

case_start "NoFileComp and no match: status 1, no file names"
reply=$'alpha\n:4\n'
keys="vo zz$TAB"
want_buf='vo zz'
want_list=()
want_status=1
want_log=('_describe did not find completions.' 'Checking if we should do file completion.' 'deactivating file completion')
run_case

case_start "NoFileComp and no candidates: no file names"
reply=$':4\n'
keys="vo $TAB"
want_buf='vo '
want_list=()
want_status=1
run_case

case_start "only a directive line, no bits: file names"
reply=$':0\n'
keys="vo $TAB"
want_list=($all_files)
want_status=0
want_log=('completions: ' 'Activating file completion')
run_case

case_start "no answer at all: file names"
reply=
keys="vo c$TAB"
want_buf='vo c.md '
want_log=('No directive found.  Setting do default' 'directive: 0')
run_case

case_start "no directive line: every line is a candidate"
reply=$'alpha\nbeta\n'
keys="vo $TAB"
want_list=('alpha beta')
want_log=('last line: beta' 'No directive found.  Setting do default' 'directive: 0' 'Adding completion: beta')
run_case

case_start "Error: nothing listed"
reply=$'alpha\nbeta\n:1\n'
keys="vo $TAB"
want_buf='vo '
want_list=()
want_log=('Completion received error. Ignoring completions.')
want_nolog=('Calling _describe' 'Adding completion: alpha')
run_case

case_start "Error: no file names"
reply=$'alpha\n:1\n'
keys="vo c$TAB"
want_buf='vo c'
want_list=()
run_case

case_start "FilterFileExt: a *-pattern and a bare extension"
reply=$'txt\n*.log\n:8\n'
keys="vo $TAB"
want_list=('a.txt b.log other/ sub/')
want_log=('File filtering command: _files -g \*.txt -g \*.log ')
run_case

# A *-pattern is matched where the files are listed, not where the shell
# happens to stand: a.txt here must not hide sub/x.txt.
case_start "FilterFileExt: a *-pattern in another folder"
reply=$'*.txt\n:8\n'
keys="vo sub/$TAB"
want_list=('alpha/ inner/ x.txt')
want_log=('File filtering command: _files -g \*.txt ')
run_case

case_start "FilterFileExt: NoSpace and KeepOrder have no effect"
reply=$'md\n:42\n'
keys="vo c$TAB"
want_buf='vo c.md '
run_case

case_start "FilterFileExt behind a flag with ="
reply=$'md\n:8\n'
keys="vo --out=c$TAB"
want_buf='vo --out=c.md '
want_log=('File filtering command: _files -g \*.md -P --out=')
run_case

case_start "both filter bits: extensions win"
reply=$'md\n:24\n'
keys="vo $TAB"
want_list=('c.md other/ sub/')
run_case

case_start "FilterDirs: directories of a named directory"
reply=$'sub\n:16\n'
keys="vo $TAB"
want_list=('alpha/ inner/')
want_dirs=$home_dirs
want_log=('Listing directories in sub')
run_case

case_start "FilterDirs: NoSpace and KeepOrder have no effect"
reply=$'sub\n:50\n'
keys="vo $TAB"
want_list=('alpha/ inner/')
want_dirs=$home_dirs
run_case

case_start "FilterDirs: directories of the current directory"
reply=$':16\n'
keys="vo $TAB"
want_list=('other/ sub/')
want_dirs=$home_dirs
want_log=('Listing directories in .')
run_case

case_start "FilterDirs: a directory that does not exist"
reply=$'nosuch\n:16\n'
keys="vo $TAB"
want_list=('other/ sub/')
want_dirs=$home_dirs
want_log=('Listing directories in nosuch')
run_case

case_start "active help with candidates: text, delimiter, candidates"
reply=$'_activeHelp_ Pick a letter\nalpha\nbeta\n:4\n'
keys="vo $TAB"
want_list=('Pick a letter' '--' 'alpha beta')
want_log=('ActiveHelp found: _activeHelp_ Pick a letter' 'ActiveHelp will need delimiter' 'Adding activeHelp delimiter')
run_case

case_start "active help alone with NoFileComp: no delimiter"
reply=$'_activeHelp_ Nothing to add\n:4\n'
keys="vo $TAB"
want_list=('Nothing to add')
want_nolog=('Adding activeHelp delimiter')
run_case

case_start "active help alone with NoFileComp clear: delimiter, file names"
reply=$'_activeHelp_ Files follow\n:0\n'
keys="vo $TAB"
want_list=('Files follow' '--' $all_files)
want_log=('Adding activeHelp delimiter')
run_case

case_start "active help with an empty text: nothing shown, no delimiter"
reply=$'_activeHelp_ \nalpha\nbeta\n:4\n'
keys="vo $TAB"
want_list=('alpha beta')
want_log=('ActiveHelp found: _activeHelp_ ')
want_nolog=('ActiveHelp will need delimiter' 'Adding activeHelp delimiter')
run_case

case_start "words right of the cursor take no part"
reply=$'alpha\n:4\n'
keys="vo al extra${LEFT}${LEFT}${LEFT}${LEFT}${LEFT}${LEFT}$TAB"
want_buf='vo alpha  extra'
want_args=(__complete al)
want_log=('Truncated words[*]: vo al,')
run_case

case_start "empty word under the cursor before further words"
reply=$':4\n'
keys="vo one  two${LEFT}${LEFT}${LEFT}${LEFT}$TAB"
want_args=(__complete one '')
run_case

case_start "the program typed as ./vo"
keys="./vo $TAB"
want_buf='./vo local '
want_args=(__complete '')
run_case

case_start "the program typed as an absolute path"
keys="$files/vo l$TAB"
want_buf="$files/vo local "
want_args=(__complete l)
run_case

# ---------------------------------------------------------------------------
# Nothing typed runs. Every case also checks that the marker file was not
# created and that no error reached the terminal.

M=$marker
typeset -A inert_words=(
  'command substitution'          "\$(touch $M)"
  'backticks'                     "\`touch $M\`"
  'in double quotes'              "\"\$(touch $M)\""
  'behind a flag'                 "--o=\$(touch $M)"
  'process substitution <(…)'     "<(touch $M)"
  'process substitution >(…)'     ">(touch $M)"
  'process substitution =(…)'     "=(touch $M)"
  'an arithmetic subscript'       "\${a[b[\\\$\\(touch $M\\)]]}"
  'the (e) expansion flag'        "\${(e):-\\\$\\(touch $M\\)}"
  'old arithmetic'                "\$[1+1]"
  'a glob flag'                   "(#qe:'touch $M':)*"
  'a value used as a pattern'     '$~x'
  'a value used as a pattern ${~}' '${~x}'
  'a value used as a name'        '${(P)n}'
  'a value evaluated (e)'         '${(e)e}'
  'a subscript named by a value'  '$path[n]'
  'braced subscript'              '${path[n]}'
  'arithmetic on a value'         '$((n))'
  'a command path by ='           '=touch'
  'a dynamic directory name'      '~[x]'
  'a brace product'               'x{1..9}x{1..9}x{1..9}x{1..9}x{1..9}x{1..9}x{1..9}x{1..9}'
  'a range too long'              'x{1..99999999}'
  'a recursive glob'              '/**/nosuch'
)
# The variables above do run code when the shell evaluates them so.
case_start "control: the hostile variables run code when evaluated"
keys="(setopt extended_glob; : \$~x)"$'\r'
want_marker=1
run_case

for name word in "${(@kv)inert_words}"; do
  case_start "typed $name: inert, passed as typed"
  reply=$':4\n'
  keys="vo $word $TAB"
  want_args=(__complete $word '')
  run_case
done

# A word of 16,000 characters is not expanded, and checking it takes no
# time to speak of (the case has the usual deadline).
long_word=
repeat 3200 long_word+='$HOME'
long_word+='('
print -rn -- "vo $long_word" > $work/long-line
case_start "typed a long word: inert, passed as typed"
reply=$':4\n'
keys=$'\C-x\C-l'
want_args=(__complete $long_word)
run_case

case_start "a glob qualifier that would run code is not one"
reply=$':4\n'
keys="vo *(e:'touch $M':) $TAB"
run_case

case_start "variables, tilde and globs are still resolved"
reply=$':4\n'
keys="vo \$HOME ~ \"\$HOME\"x \${HOME}y sub/*.txt {a,b}c ~+ $TAB"
home=$work/$session_name/home
want_args=(__complete $home $home ${home}x ${home}y sub/x.txt ac bc $files '')
run_case

case_start "a function named like the program is called"
reply=$':4\n'
keys="vo() { print -r -- called >> ${(q)work}/fn.log; command vo \"\$@\" }"$'\r'"vo a$TAB"
want_args=(__complete a)
run_case
if [[ -z ${ZT_ONLY:-} ]]; then
  [[ -s $work/fn.log ]] || fail "the function vo was not called"
  zpty -w -n $session $'unfunction vo\r'
fi

case_start "an alias named like the program changes nothing"
reply=$'alpha\n:4\n'
keys="alias vo='print -r -- aliased >> ${(q)work}/alias.log; vo'"$'\r'"vo al$TAB"
want_buf='vo alpha '
want_args=(__complete al)
run_case
if [[ -z ${ZT_ONLY:-} ]]; then
  [[ -e $work/alias.log ]] && fail "the alias ran during completion"
  zpty -w -n $session $'unalias vo\r'
fi

case_start "a program path with blanks"
mkdir -p "$work/with blank"
ln -sf $files/vo "$work/with blank/vo"
keys="$work/with\\ blank/vo l$TAB"
want_buf="$work/with\\ blank/vo local "
want_args=(__complete l)
run_case

# ---------------------------------------------------------------------------
# Crafted answers: a malformed directive is 0, quietly, and never evaluated.

typeset -A directives=(
  ':x[$(touch M)]'  0
  ':abc def'        0
  $':4\r'           0
  ':4.6'            0
  ':1234567890'     0
  ':'               0
  ':010'            10
  ':000000004'      4
  $':0\r:4'        0
  ':-4'             0
  ':+4'             0
  ': 4'             0
  ':4 '             0
)
for line number in "${(@kv)directives}"; do
  case_start "directive line ${(q+)line}: directive $number"
  reply="alpha"$'\n'"beta"$'\n'"${line//M/$M}"$'\n'
  keys="vo $TAB"
  want_log=("directive: $number" 'Adding completion: alpha' 'Adding completion: beta')
  want_nolog=("Adding completion: ${line//M/$M}")
  # Other bits would list files instead.
  (( number == 0 || number == 4 )) && want_list=('alpha beta')
  run_case
done

case_start "no directive line: a last candidate that looks like one is kept"
reply="host:9090"$'\n'"host:a[\$(touch $M)]"$'\n'
keys="vo host:$TAB"
want_log=('directive: 0')
want_list=("host:9090" "host:a[\$(touch $M)]")
run_case

# What goes into the line, run with Enter, gives the program the candidate.
inserted=(
  'C:\Users\'
  'a\b'
  '\'
  "host:a[\$(touch $M)]"
  "it's a \"test\""
  '%F{red}%B'
  '-n'
  '*.txt'
  '~root'
  $'esc\e[31m;touch '$M
  $'cr\rand\x01\x7f'
)
for value in "${inserted[@]}"; do
  case_start "inserted and run: ${(q+)value}"
  reply="$value"$'\tthe description\n:4\n'
  keys="vo $TAB"$'\r'
  want_run=($value)
  run_case
done

# zsh 5.9 crashes in _describe on values of about 6000 characters and more.
big=${(l:6500::a:)${:-}}
case_start "values too long for _describe: the shell survives and inserts them"
reply=x${big}$'\tthe first\n'y${big}$'\tthe second\nshort\tand short\n:4\n'
keys="vo x$TAB"
want_buf="vo x${big} "
run_case

case_start "values too long for _describe: the short ones keep their descriptions"
reply=x${big}$'\tthe first\nshort\tand short\nshorter\tand shorter\n:4\n'
keys="vo short$TAB"
want_buf='vo short'
want_list=('short -- and short' 'shorter -- and shorter')
run_case

case_start "backslashes: values and descriptions listed as they are"
reply=$'C:\\Users\\\tthe user\\folder\na\\b\tone\n\\\tjust a backslash\n:4\n'
keys="vo $TAB"
want_list=('\ -- just a backslash' 'C:\Users\ -- the user\folder' 'a\b -- one')
run_case

# Prompt escapes are never applied to what the program wrote.
case_start "prompt escapes in active help and descriptions are shown as text"
reply=$'_activeHelp_ %F{red}red%f %B100%%\\n\nalpha\t%B bold %F{red}\nbeta\t%%\n:4\n'
keys="vo $TAB"
want_list=('%F{red}red%f %B100%%\n' '--' 'alpha -- %B bold %F{red}' 'beta -- %%')
run_case

# Control characters from the answer reach the terminal in a visible form
# only: raw, an escape sequence could retitle or recolour the terminal, and
# a CR overwrite what was listed. (The listing is read with every CR
# removed, so a raw CR shows as a missing ^M.)
case_start "control characters in active help, descriptions and values are shown visibly"
reply=$'_activeHelp_ help\e]0;title\a\rHELP\nv\e[31m1\tdesc\e[41m\x01\x7f\rDESC\nv2\rV\tsecond\0nul\nplain\e[1m\n:4\n'
keys="vo $TAB"
want_list=('help^[]0;title^G^MHELP' '--' 'v2^MV -- second^@nul' 'v^[[31m1 -- desc^[[41m^A^?^MDESC' 'plain^[[1m')
run_case
if [[ -z ${ZT_ONLY:-} || $case_name == ${~ZT_ONLY} ]]; then
  [[ $out != *$'\e'* ]] || fail "an escape character from the answer reached the terminal" "${(q+)out}"
fi

# zsh lists the candidates of vo as it lists them when they are handed to
# _describe (ztref): values, descriptions, the line inserted.
described=$'alpha\tfirst letter\nbeta\tsecond letter\ngamma\tthe third one\n'
short_long=
for i in {1..12}; do
  short_long+="v$i"$'\t'"the description of value $i, long enough to be cut at the edge of the screen"$'\n'
done
long_described=
for i in {1..12}; do
  long_described+="value-$i-${(l:i*3::x:)${:-}}"$'\t'"a description of the value number $i, long enough to be cut at the edge"$'\n'
done
typeset -a same_listing=(
  # name | columns | answer | typed
  "descriptions|80|${described}:4|"
  "no descriptions|80|zeta"$'\n'"alpha"$'\n'"mid"$'\n'":4|"
  "colons and backslashes|80|host:port"$'\t'"the address: primary"$'\n'"hostname"$'\t'"pl\\ain"$'\n'":4|host"
  "long descriptions|80|${long_described}:4|value-"
  "short values, long descriptions|80|${short_long}:4|v"
  "short values, long descriptions, narrow screen|40|${short_long}:4|v"
  "long descriptions, narrow screen|40|${long_described}:4|value-"
  "short values, very narrow screen|20|${described}:4|"
  "values over half the screen|30|${long_described}:4|value-"
  "shared descriptions|80|alpha"$'\t'"same"$'\n'"beta"$'\t'"same"$'\n'"gamma"$'\t'"other"$'\n'":4|"
  "some described|80|alpha"$'\t'"first"$'\n'"beta"$'\n'":4|"
  "an empty value|80|"$'\t'"no value"$'\n'"beta"$'\t'"second"$'\n'":4|"
  "two tabs in one line, none in another|80|alpha"$'\t'"first"$'\t'"more"$'\n'"beta"$'\n'"gamma"$'\t'"third"$'\n'":4|"
  "NoSpace|80|${described}:6|"
  "NoSpace, one match|80|${described}:6|al"
  "KeepOrder|80|zeta"$'\t'"last"$'\n'"alpha"$'\t'"first"$'\n'":36|"
  "KeepOrder without descriptions|80|zeta"$'\n'"alpha"$'\n'":36|"
  "behind a flag|80|${described}:4|--flag="
  "behind a flag, one match|80|${described}:4|--flag=g"
)
compare_listing() {
  local entry=$1
  local -a parts=("${(@ps:|:)entry}")
  case_start "listed as _describe lists it: $parts[1]"
  reply=$parts[3]
  keys="COLUMNS=$parts[2]"$'\r'"ztref $parts[4]$TAB"
  run_case
  # (Less the line that set COLUMNS.)
  want_ref=("${(@)last_raw_list:#$PROMPT_TEXT*}") want_ref_buf=${last_buf#ztref }
  case_start "listed as _describe lists it: $parts[1]"
  reply=$parts[3]
  keys="vo $parts[4]$TAB"
  want_raw_list=("${(@)want_ref}")
  want_buf="vo $want_ref_buf"
  run_case
}
for entry in "${same_listing[@]}"; do compare_listing $entry; done
# A user's format for the group headers applies to both.
zpty -w -n $session $'zstyle \':completion:*:descriptions\' format \'== %d ==\'\r'
read_until "*$PROMPT_TEXT"
compare_listing "descriptions, with a header format|80|${described}:4|"
compare_listing "no descriptions, with a header format|80|zeta"$'\n'"alpha"$'\n'":4|"
zpty -w -n $session $'zstyle -d \':completion:*:descriptions\' format; COLUMNS=80\r'
read_until "*$PROMPT_TEXT"

# ---------------------------------------------------------------------------
# File-extension filters reach _files as patterns: nothing in them runs.

# The session stands in $files: "cd ..;touch marker" creates the marker with
# no "/", which _files would take as a path.
C='cd ..;touch marker'
case_start "FilterFileExt: extensions that hold shell code"
reply="\$($C)"$'\n'"\`$C\`"$'\n'"\${(e)x};\`$C\`"$'\n'"'a b' \"c\" {d,e} a(b) a#b"$'\ntxt\n:8\n'
keys="vo $TAB"
want_list=('a.txt other/ sub/')
run_case

# With a "/" no file name can match, and _files lists every file; but the
# extension still runs nothing.
case_start "FilterFileExt: an extension with a path in a command substitution"
reply="\$(touch $M)"$'\ntxt\n:8\n'
keys="vo $TAB"
run_case

# Glob qualifiers and flags in a pattern from the program are matched
# literally, so only the folders are left. A group with "|" stays a group.
typeset -A qualified=(
  "*(e:'$C':)"     'other/ sub/'
  '*(+touch)'      'other/ sub/'
  '*(#qe:touch:)'  'other/ sub/'
  "*\`$C\`"        'other/ sub/'
  "*(e|$C|)"       ''
)
for pat listed in "${(@kv)qualified}"; do
  case_start "FilterFileExt: the pattern ${(q+)pat} runs nothing"
  reply="$pat"$'\n:8\n'
  keys="vo $TAB"
  [[ -n $listed ]] && want_list=($listed)
  run_case
done

case_start "FilterFileExt: a pattern with alternatives still works"
reply=$'*.(txt|md)\n:8\n'
keys="vo $TAB"
want_list=('a.txt c.md other/ sub/')
run_case
# ---------------------------------------------------------------------------
# The debug file: written only when it is a regular file or a new one in an
# existing folder; anything else is skipped without blocking or a message.

mkfifo $work/fifo
ln -s $work/fifo $work/fifo-link
mkdir -p $work/logs
typeset -A debug_targets=(
  'a FIFO without a reader'     $work/fifo
  'a symlink to a FIFO'         $work/fifo-link
  'a folder'                    $work/logs
  'a missing folder'            $work/nosuch/debug.log
  'a device that is full'       /dev/full
  'a new file'                  $work/logs/new.log
)
for name target in "${(@kv)debug_targets}"; do
  case_start "debug file: $name"
  reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
  keys="BASH_COMP_DEBUG_FILE=${(q)target}"$'\r'"vo al$TAB"
  want_buf='vo alpha '
  run_case
done
[[ -n ${ZT_ONLY:-} || $(<$work/logs/new.log) == *'========= starting completion logic =========='* ]] ||
  fail "debug file: a new file in an existing folder was not written"
[[ -p $work/fifo ]] || fail "debug file: the FIFO was replaced"

# Logging off takes another path through the script.
case_start "no debug file: active help, escapes and candidates"
reply=$'_activeHelp_ %B help\nC:\\x\tone\nbeta\ttwo\n:4\n'
keys="BASH_COMP_DEBUG_FILE="$'\r'"vo $TAB"
want_list=('zt% vo' '%B help' '--' 'C:\x -- one' 'beta -- two')
run_case

case_start "debug file: back to the regular file"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="BASH_COMP_DEBUG_FILE=${(q)debug_log}"$'\r'"vo al$TAB"
want_buf='vo alpha '
want_log=('Adding completion: alpha:first')
run_case
session_stop

# ---------------------------------------------------------------------------
# Directory names that look like options of pushd or cd are listed as the
# folders they name; folder, directory stack, OLDPWD and hooks stay as they
# were.

odd=$work/odd
mkdir -p $odd/-1/one $odd/+1/plus $odd/--/dd $odd/-n/en $odd/-/dash $odd/=ls/eq $odd/'~'/tilde \
  $odd/'~odd'/tname $odd/'a*'/star $odd/'$HOME'/dollar $odd/'[x]'/bracket $odd/'x(N)'/qual
session_folder=$odd session_start odd fake
[[ $mode == fpath ]] && check_first_load
take_baseline
typeset -A odd_dirs=(-1 one/ +1 plus/ -- dd/ -n en/ - dash/ '=ls' eq/ '~' tilde/ '~odd' tname/
  'a*' star/ '$HOME' dollar/ '[x]' bracket/ 'x(N)' qual/)
for dir listed in "${(@kv)odd_dirs}"; do
  case_start "FilterDirs: the directory ${(q+)dir}"
  reply="$dir"$'\n:16\n'
  keys="vo $TAB"
  want_buf="vo $listed"
  want_dirs="$odd|$odd/sub"
  run_case
done
session_stop

# ---------------------------------------------------------------------------
# Settings users have: shell options that change how code runs, the script
# sourced in sh emulation, IFS set, and styles for menus and matching.

user_rc="setopt KSH_ARRAYS SH_WORD_SPLIT NO_UNSET ERR_EXIT GLOB_SUBST NULL_GLOB
IFS=,
zstyle ':completion:*' menu select
zstyle ':completion:*' matcher-list 'm:{a-z}={A-Z}'"
load_with='emulate sh -c' user_rc=$user_rc session_start settings fake
[[ $mode == fpath ]] && check_first_load
take_baseline

case_start "settings: a single match is inserted"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo al$TAB"
want_buf='vo alpha '
want_args=(__complete al)
want_log=('Adding completion: alpha:first' '_describe found some completions')
run_case

case_start "settings: the matcher-list style still applies"
reply=$'Alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo al$TAB"
want_buf='vo Alpha '
run_case

case_start "settings: words are resolved, substitutions stay inert"
reply=$':4\n'
keys="vo 'a b' \"c\"d \$HOME \$(touch $M) $TAB"
want_args=(__complete 'a b' cd $work/settings/home "\$(touch $M)" '')
run_case

case_start "settings: a value behind a flag"
reply=$'alpha\tfirst\nbeta\tsecond\n:4\n'
keys="vo --flag=b$TAB"
want_buf='vo --flag=beta '
run_case

case_start "settings: NoSpace"
reply=$'alpha\tfirst\n:6\n'
keys="vo a$TAB"
want_buf='vo alpha'
run_case

case_start "settings: FilterDirs"
reply=$'sub\n:16\n'
keys="vo al$TAB"
want_buf='vo alpha/'
want_dirs=$home_dirs
run_case

case_start "settings: FilterFileExt"
reply=$'md\n:8\n'
keys="vo c$TAB"
want_buf='vo c.md '
run_case
session_stop

if (( $#failed_cases )); then
  print -r -- "zsh completion ($mode): ${#failed_cases} failing case(s):"
  print -rl -- "  ${^failed_cases[@]}"
  exit 1
fi
print -r -- "zsh completion ($mode): all cases passed"
