# shellcheck shell=bash disable=SC2154 # work, readme, system_tests: the caller's
# Shared by the packaging checks and the driver that runs them: the verdict
# lines, the README's install blocks, and TAB completion in a new shell under
# a private tmux server. The caller sets `work` (a scratch folder it removes),
# `readme`, `ci` and `system_tests`.

passed=0 failed=0 skipped=0 shell_runs=0
pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() {
  echo "FAILED: $1"
  shift
  local line
  for line in "$@"; do printf '    %s\n' "$line"; done
  failed=$((failed + 1))
}
skip() {
  if [[ -n $ci ]]; then
    fail "$1" "cannot run here ($2), and CI must run it"
  else
    echo "skipped: $1 ($2)"
    skipped=$((skipped + 1))
  fi
}

# The files and links under a directory, one relative path a line, sorted;
# a link shows its target.
list_tree() {
  (cd "$1" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \) | sort)
}

# The fenced sh and zsh blocks of the README's Install section, one file each,
# named by the subsection they stand in: <n>.sh or <n>.zsh, with <n>.title
# beside it.
extract_readme_blocks() {
  local out=$1
  mkdir -p "$out"
  awk -v out="$out" '
    /^## / { in_section = ($0 ~ /^## Install[[:space:]]*$/); next }
    !in_section { next }
    /^### / { title = substr($0, 5); next }
    /^```(sh|zsh)[[:space:]]*$/ && !in_block {
      in_block = 1; n++; file = out "/" n "." substr($0, 4); sub(/[[:space:]]+$/, "", file)
      print title > (out "/" n ".title"); next
    }
    /^```[[:space:]]*$/ && in_block { in_block = 0; close(file); next }
    in_block { print > file }
  ' "$readme"
}

# Runs one README block in the source copy, answering yes to any question.
# When this run may install into the system, `sudo` runs the command itself
# (CI runs as root and has no sudo); otherwise the lines that need root are
# left out.
run_block() {
  local block=$1 log=$2 script=$work/run-block.sh
  if $system_tests; then
    { echo 'sudo() { "$@"; }'; cat "$block"; } >"$script"
  else
    grep -v '^sudo ' "$block" >"$script"
  fi
  (cd "$work/src" && bash -e -o pipefail "$script" < <(yes)) >"$log" 2>&1
}

# The block files whose subsection title matches the pattern, in README order.
blocks_titled() {
  local n
  for n in $(find "$work/readme" -name '*.title' -printf '%f\n' 2>/dev/null | sed 's/\.title$//' | sort -n); do
    grep -qiE "$1" "$work/readme/$n.title" && ls "$work/readme/$n".*sh
  done
}

# --- Completion in a new interactive shell, under a private tmux server ------

# Ends the tmux servers that complete_in_new_shell started and left.
kill_tmux_servers() {
  local sock
  for sock in "$work"/tmux-*.sock; do
    [[ -S $sock ]] && tmux -S "$sock" kill-server 2>/dev/null
  done
  return 0
}

# The text of the cursor's row up to the cursor.
cursor_line() {
  local sock=$1 lines position x y
  mapfile -t lines < <(tmux -S "$sock" capture-pane -p -N \; display-message -p '#{cursor_x},#{cursor_y}' 2>/dev/null)
  ((${#lines[@]} > 0)) || return 1
  position=${lines[-1]}
  x=${position%,*}
  y=${position#*,}
  local row=${lines[y]-}
  printf '%s' "${row:0:x}"
}

# Polls the cursor's row until it matches the pattern or the deadline passes.
wait_for_line() {
  local sock=$1 pattern=$2 seconds=$3 line deadline
  deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    line=$(cursor_line "$sock") && [[ $line =~ $pattern ]] && return 0
    sleep 0.02
  done
  return 1
}

# Starts a shell in a clean environment (HOME, PATH, TERM and the given
# variables only), waits for its prompt, types "vo completion b" and TAB, and
# checks that the line then reads "vo completion bash " with the cursor after
# the blank.
#   complete_in_new_shell NAME HOME PATH [VAR=value...] -- COMMAND...
complete_in_new_shell() {
  local name=$1 home=$2 path=$3
  shift 3
  local vars=()
  while [[ $1 != -- ]]; do vars+=("$1"); shift; done
  shift
  shell_runs=$((shell_runs + 1))
  local sock=$work/tmux-$shell_runs.sock cwd=$work/empty
  mkdir -p "$cwd"
  if ! tmux -S "$sock" -f /dev/null new-session -d -x 120 -y 30 -c "$cwd" \
      env -i HOME="$home" PATH="$path" TERM=screen LANG=C.UTF-8 "${vars[@]}" "$@"; then
    fail "$name" "tmux could not start $*"
    return
  fi
  # Any prompt of these shells ends in one of $ # % > and a blank.
  if ! wait_for_line "$sock" '[]$#%>] $' 20; then
    fail "$name" "no prompt within 20 s; screen:" "$(tmux -S "$sock" capture-pane -p 2>&1)"
    tmux -S "$sock" kill-server 2>/dev/null
    return
  fi
  tmux -S "$sock" send-keys -l 'vo completion b'
  tmux -S "$sock" send-keys Tab
  if wait_for_line "$sock" 'vo completion bash $' 15; then
    pass "$name"
  else
    fail "$name" "TAB did not complete to 'vo completion bash '; screen:" "$(tmux -S "$sock" capture-pane -p 2>&1)"
  fi
  tmux -S "$sock" kill-server 2>/dev/null
}

# A new HOME for one shell: bash gets the distribution's default ~/.bashrc,
# which starts bash-completion; zsh gets a ~/.zshrc with the compinit line
# and, for a prefix that is not on zsh's function path, that directory; fish
# gets nothing (its generated-completions folder is made beforehand, or
# the first start spends its time parsing every manual page on the machine).
new_home() {
  local shell=$1 home=$work/home-$2 fpath_dir=${3:-}
  mkdir -p "$home"
  case $shell in
    bash)
      if [[ -f /etc/skel/.bashrc ]]; then
        cp /etc/skel/.bashrc "$home/.bashrc"
      else
        printf '. /usr/share/bash-completion/bash_completion\n' >"$home/.bashrc"
      fi
      ;;
    zsh)
      # shellcheck disable=SC2016 # $fpath is zsh's, expanded by zsh
      [[ -n $fpath_dir ]] && printf 'fpath=(%q $fpath)\n' "$fpath_dir" >"$home/.zshrc"
      printf 'autoload -U compinit; compinit\n' >>"$home/.zshrc"
      ;;
    fish) mkdir -p "$home/.local/share/fish/generated_completions" ;;
  esac
  printf '%s' "$home"
}

# Completion in new bash, zsh and fish shells.
#   shells_complete LABEL PATH XDG_DATA_DIRS ZSH_FPATH_DIR
shells_complete() {
  local label=$1 path=$2 data_dirs=$3 fpath_dir=$4 xdg=()
  [[ -n $data_dirs ]] && xdg=(XDG_DATA_DIRS="$data_dirs")
  complete_in_new_shell "$label: bash completes in a new shell" "$(new_home bash "$label-bash")" "$path" \
    "${xdg[@]}" -- bash -i
  complete_in_new_shell "$label: zsh completes in a new shell" "$(new_home zsh "$label-zsh" "$fpath_dir")" "$path" \
    -- zsh -i
  complete_in_new_shell "$label: fish completes in a new shell" "$(new_home fish "$label-fish")" "$path" \
    "${xdg[@]}" -- fish
}

expected_install() { # prefix without its leading slash
  local p=$1
  printf '%s\n' "$p/bin/vo" "$p/share/bash-completion/completions/vo" "$p/share/fish/vendor_completions.d/vo.fish" \
    "$p/share/man/man1/vo.1.gz" "$p/share/vo/README" "$p/share/vo/vo.ps1" "$p/share/zsh/site-functions/_vo" | sort
}

