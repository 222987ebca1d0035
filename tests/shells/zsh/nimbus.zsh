# Completion of the example program's tree in a real interactive zsh, with
# the built nimbus answering: subcommands and aliases, own and inherited
# flags, flag values in every form, "--", the completer that reads the
# instance list, active help and each directive bit.
#
#   zsh -f nimbus.zsh NIMBUS_BINARY INSTANCES_FILE
#
# As in run_completion.zsh, one zsh runs on a pseudo-terminal (zsh/zpty)
# with TERM=dumb, so that listings come as plain lines; after the keys of a
# case comes ^T, bound to a widget that prints the line buffer between
# markers and abandons the line. The script is loaded as users load it:
# `source <(nimbus completion zsh)` after compinit.

emulate -R zsh
setopt extended_glob no_unset pipe_fail
zmodload zsh/zpty zsh/datetime zsh/zselect || exit 2

if (( $# != 2 )); then
  print -u2 "usage: zsh -f nimbus.zsh NIMBUS_BINARY INSTANCES_FILE"
  exit 2
fi
nimbus=${1:A}
instances=${2:A}
[[ -x $nimbus ]] || { print -u2 "FAIL: $nimbus is not an executable"; exit 2 }
[[ -r $instances ]] || { print -u2 "FAIL: cannot read $instances"; exit 2 }
timeout=${ZT_TIMEOUT:-15}

work=$(mktemp -d "${TMPDIR:-/tmp}/nimbus-zsh.XXXXXX") || exit 2
session=
trap '[[ -n $session ]] && zpty -d $session 2>/dev/null; rm -rf -- $work' EXIT

MS=$'\x1e' ME=$'\x1d'
PROMPT_TEXT='nz% '
TAB=$'\t'
failures=0

# A folder for the file filters: two files that the upload filter keeps,
# one that it drops, and two folders.
files=$work/files
mkdir -p $files/sub $files/logs.d $work/home $work/bin
: > $files/a.json; : > $files/b.yaml; : > $files/c.txt; : > $files/sub/d.json
# The program under its own name, alone on PATH with the system's tools.
ln -s $nimbus $work/bin/nimbus

# session_start NAME HOW [RENDER_FLAG]: an interactive zsh in $files with the
# script of `nimbus completion zsh [RENDER_FLAG]` loaded. HOW is "source"
# (sourced after compinit) or "fpath" (saved as _nimbus in a folder on fpath
# before compinit, and found there by its first line).
session_start() {
  local zdotdir=$work/$1 load
  mkdir -p $zdotdir
  if [[ $2 == fpath ]]; then
    mkdir -p $zdotdir/functions
    $nimbus completion zsh ${3-} > $zdotdir/functions/_nimbus
    load="fpath=(${(q)zdotdir}/functions \$fpath)
autoload -U compinit; compinit -u -d ${(q)zdotdir}/zcompdump"
  else
    load="autoload -U compinit; compinit -u -d ${(q)zdotdir}/zcompdump
source <(nimbus completion zsh ${3-})"
  fi
  print -r -- "$load
LISTMAX=0
unset zle_bracketed_paste
unsetopt PROMPT_SP BEEP
PS1='${PROMPT_TEXT/\%/%%}'
RPS1=''
bindkey -e
__nz_readout() {
  print -rn -- \$'\\x1e'\"\$BUFFER\"\$'\\x1d'
  zle send-break
}
zle -N __nz_readout
bindkey '^T' __nz_readout" > $zdotdir/.zshrc
  session=nz_$1
  zpty $session "cd ${(q)files} && exec env -i HOME=${(q)work}/home TERM=dumb ZDOTDIR=${(q)zdotdir} PATH=${(q)work}/bin:/usr/bin:/bin NIMBUS_DATA=${(q)instances} zsh -i" ||
    { print -r -- "FAIL: cannot start zsh on a pseudo-terminal"; exit 1 }
  read_until "*$PROMPT_TEXT" ||
    { print -r -- "FAIL: no prompt within ${timeout}s: ${(q+)out}"; exit 1 }
}

session_stop() { zpty -d $session; session= }

source ${0:A:h}/read_until.zsh

# run_line LINE: runs LINE in the session and waits for the next prompt.
run_line() {
  zpty -w -n $session "$1"$'\r'
  read_until "*$PROMPT_TEXT" || { print -r -- "FAIL: '$1' gave no prompt: ${(q+)out}"; (( failures++ )) }
}

fail() {
  (( failures++ ))
  print -r -- "FAIL: $1"
  shift
  print -rl -- "    "${^@}
}

# tab KEYS WANT_BUFFER [WANT_LISTING_LINE...]: types KEYS (a TAB among
# them), then checks the line buffer and the lines zsh listed, with runs of
# blanks squeezed; no listing lines means that nothing was listed.
tab() {
  local keys=$1 want_buf=$2
  shift 2
  local -a want_list=("$@")
  zpty -w -n $session "$keys"$'\C-t'
  if ! read_until "*$ME*$PROMPT_TEXT"; then
    fail "${(q+)keys}: no readout within ${timeout}s" "${(q+)out}"
    return
  fi
  local before=${out%%$MS*} got_buf=${${out#*$MS}%%$ME*}
  # The first line echoes the keys, the last one is the prompt drawn again;
  # what stands between them is the listing.
  local -a lines=("${(@f)${before//$'\r'/}}") got_list=()
  local line
  for line in "${(@)lines[2,-2]}"; do
    got_list+=("${${line%%[[:blank:]]#}//[[:blank:]]##/ }")
  done
  [[ $got_buf == $want_buf ]] ||
    fail "${(q+)keys}: line buffer" "want: ${(qq)want_buf}" "got:  ${(qq)got_buf}"
  [[ ${(pj:\n:)got_list} == ${(pj:\n:)want_list} ]] ||
    fail "${(q+)keys}: listing" "want:" "  "${^${(@qq)want_list}} "got:" "  "${^${(@qq)got_list}}
  [[ $before == *(parse error|not found|No such file|bad math|bad pattern)* ]] &&
    fail "${(q+)keys}: an error reached the terminal" "${(q+)before}"
}

session_start desc source

# --- commands: names, aliases, the hidden one ------------------------------
tab "nimbus $TAB" 'nimbus ' \
  'completion -- Generate the autocompletion script for the specified shell' \
  'config -- Read and write settings' \
  'instance -- Manage instances' \
  'storage -- Manage storage' \
  'version -- Print the version'
tab "nimbus in$TAB" 'nimbus instance '
tab "nimbus comp$TAB" 'nimbus completion '
# debug is hidden: not offered, and no file names either.
tab "nimbus de$TAB" 'nimbus de'
tab "nimbus vm $TAB" 'nimbus vm ' \
  'list -- List instances' \
  'start -- Start instances' \
  'stop -- Stop instances'
tab "nimbus inst l$TAB" 'nimbus inst list '
tab "nimbus st d$TAB" 'nimbus st download '

# --- flag names, inherited and own ------------------------------------------
# zsh puts the forms of one flag, which share a description, on one line.
tab "nimbus instance list -$TAB" 'nimbus instance list -' \
  '--all -a -- include stopped instances' \
  '--help -h -- help for list' \
  '--limit -l -- the most instances to list' \
  '--region -r -- the region to work in' \
  '--tag -t -- only instances with these tags'
tab "nimbus vm ls --r$TAB" 'nimbus vm ls --region '
tab "nimbus instance list -a -r eu-west-1 --l$TAB" 'nimbus instance list -a -r eu-west-1 --limit '

# --- flag values in every form ---------------------------------------------
# Values that share a description stand on one line, as zsh groups them.
regions=('us-west-2 us-east-1 eu-west-1 -- region')
for line in 'instance list --region ' 'instance list --region=' 'instance list -r ' \
    'instance list -r=' '--region '; do
  tab "nimbus $line$TAB" "nimbus $line" $regions
done
tab "nimbus instance list --region=e$TAB" 'nimbus instance list --region=eu-west-1 '
tab "nimbus instance list -r=us-w$TAB" 'nimbus instance list -r=us-west-2 '
tab "nimbus instance list -r e$TAB" 'nimbus instance list -r eu-west-1 '
# --limit has no completer: zsh falls back to file names.
tab "nimbus instance list --limit $TAB" 'nimbus instance list --limit ' 'a.json b.yaml c.txt logs.d/ sub/'
tab "nimbus instance list --tag $TAB" 'nimbus instance list --tag ' 'dev prod web'
tab "nimbus instance list --tag dev -t p$TAB" 'nimbus instance list --tag dev -t prod '

# --- after "--" a word with "-" is positional --------------------------------
tab "nimbus instance start -- -$TAB" 'nimbus instance start -- -'
tab "nimbus instance list -- -$TAB" 'nimbus instance list -- -'

# --- the instance list named by NIMBUS_DATA -------------------------------
tab "nimbus instance start $TAB" 'nimbus instance start ' \
  'db-1 -- database' \
  'web-1 -- web server, running' \
  'web-2 -- web server, stopped'
tab "nimbus instance start -r eu-west-1 $TAB" 'nimbus instance start -r eu-west-1 eu-web-1 '
tab "nimbus --region eu-west-1 vm stop $TAB" 'nimbus --region eu-west-1 vm stop eu-web-1 '
tab "nimbus vm start web-1 db-1 $TAB" 'nimbus vm start web-1 db-1 web-2 '

# --- active help ---------------------------------------------------------------
hint='set NIMBUS_DATA to a file that lists instances'
run_line 'unset NIMBUS_DATA'
tab "nimbus instance start $TAB" 'nimbus instance start ' $hint
run_line "export NIMBUS_DATA=${(q)work}/no-such-file"
tab "nimbus instance start $TAB" 'nimbus instance start ' $hint
run_line 'export NIMBUS_ACTIVE_HELP=0'
tab "nimbus instance start $TAB" 'nimbus instance start '
run_line "unset NIMBUS_ACTIVE_HELP; export NIMBUS_DATA=${(q)instances}"

# --- directives ---------------------------------------------------------------
# NoSpace: the value goes in with no blank after it.
tab "nimbus storage upload --bucket $TAB" 'nimbus storage upload --bucket ' 'backups/ logs/ media/'
tab "nimbus storage upload --bucket l$TAB" 'nimbus storage upload --bucket logs/'
tab "nimbus st upload -b=m$TAB" 'nimbus st upload -b=media/'
# KeepOrder: listed in the completer's order.
tab "nimbus config get $TAB" 'nimbus config get ' 'region profile output'
tab "nimbus config set $TAB" 'nimbus config set ' 'output profile region'
tab "nimbus config set region $TAB" 'nimbus config set region '
# FilterFileExt: only *.json and *.yaml files, and folders.
tab "nimbus storage upload $TAB" 'nimbus storage upload ' 'a.json b.yaml logs.d/ sub/'
tab "nimbus storage upload b$TAB" 'nimbus storage upload b.yaml '
# FilterDirs: folders only.
tab "nimbus storage download $TAB" 'nimbus storage download ' 'logs.d/ sub/'
tab "nimbus storage download s$TAB" 'nimbus storage download sub/'
session_stop

# --- the script without descriptions ----------------------------------------
session_start nodesc source --no-descriptions
tab "nimbus $TAB" 'nimbus ' 'completion config instance storage version'
tab "nimbus instance list --region=$TAB" 'nimbus instance list --region=' 'eu-west-1 us-east-1 us-west-2'
tab "nimbus instance start web-2 $TAB" 'nimbus instance start web-2 ' 'db-1 web-1'
session_stop

# --- the script found on fpath ------------------------------------------------
session_start autoloaded fpath
tab "nimbus vm $TAB" 'nimbus vm ' \
  'list -- List instances' \
  'start -- Start instances' \
  'stop -- Stop instances'
tab "nimbus instance list --region=e$TAB" 'nimbus instance list --region=eu-west-1 '
session_stop

if (( failures )); then
  print -r -- "zsh completion of nimbus: $failures failure(s)"
  exit 1
fi
print -r -- "zsh completion of nimbus: all cases passed"
