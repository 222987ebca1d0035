#!/usr/bin/env bash
# Counts the processes that one completion attempt starts in fish: the
# program, and nothing else. strace follows one fish that loads the script
# and completes the same line once, then another that completes it twice; the
# difference is what one attempt costs, whatever fish does at start-up.
#   procs.sh VO_BINARY FAKE_DIR
# It stays on vo's tree: it counts processes only, which holds for any tree, and its cases name vo's answers.
set -u
vo=$(realpath "$1")
fake=$(realpath "$2")
fish=$(command -v fish) || { echo "FAIL: fish not found" >&2; exit 1; }
command -v strace >/dev/null || { echo "FAIL: strace not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/real" "$work/empty"
ln -s "$vo" "$work/real/vo"
"$vo" completion fish >"$work/vo.fish" || { echo "FAIL: vo completion fish failed" >&2; exit 1; }
failures=0

# count PATH LINE N [VAR=value...]: process starts (execve) and forks (clone,
# fork, vfork; not threads) in a fish that completes LINE N times.
count() {
  local path=$1 line=$2 n=$3
  shift 3
  local presses="" i quoted=${line//\\/\\\\}
  quoted=${quoted//\'/\\\'}
  for ((i = 0; i < n; i++)); do presses+="complete -C '$quoted' >/dev/null; "; done
  (cd "$work/empty" && env -i HOME="$work/home" PATH="$path" LANG=C.UTF-8 "$@" \
    strace -f -qq -o "$work/trace" -e trace=execve,fork,vfork,clone,clone3 \
    "$fish" --no-config -c "source $work/vo.fish; $presses") || return 1
  # Forks are counted in fish itself (the first line of the trace is its
  # start): fish starts threads now and then, and a program built with a
  # leak checker clones a tracer of its own at exit; neither is a process
  # that completion starts.
  local fish_pid
  fish_pid=$(awk 'NR == 1 { print $1 }' "$work/trace")
  echo "$(grep -c 'execve(' "$work/trace") $(grep -E "^$fish_pid +(v?fork|clone3?)\(" "$work/trace" | grep -vc CLONE_THREAD)"
}

# check NAME PATH LINE [VAR=value...]
check() {
  local name=$1 path=$2 line=$3
  shift 3
  local one two
  if ! one=$(count "$path" "$line" 1 "$@") || ! two=$(count "$path" "$line" 2 "$@"); then
    failures=$((failures + 1))
    echo "FAIL: $name: fish or strace failed" >&2
    return
  fi
  local execs=$((${two% *} - ${one% *})) forks=$((${two#* } - ${one#* }))
  if [ "$execs" != 1 ] || [ "$forks" != 1 ]; then
    failures=$((failures + 1))
    echo "FAIL: $name: one attempt should start one process (the program);" \
      "it ran $execs programs and forked $forks times" >&2
  fi
}

real_path="$work/real:$(dirname "$fish"):/usr/bin:/bin"
fake_path="$fake:$(dirname "$fish"):/usr/bin:/bin"
check "vo completion (candidates, no file names)" "$real_path" 'vo completion '
check "vo (directive 0, file names)" "$real_path" 'vo '
check "quoted words, variables and braces expanded" "$fake_path" \
  "vo \"\$HOME\" 'a b' {c,d} ~/e " FAKE_VO_REPLY=$'zeta\nalpha\n:36\n'
check "NoSpace with one candidate left" "$fake_path" 'vo al' FAKE_VO_REPLY=$'alpha\tfirst\nbeta\n:2\n'
check "debug lines written" "$real_path" 'vo completion ' BASH_COMP_DEBUG_FILE="$work/debug.log"

if [ "$failures" -gt 0 ]; then
  echo "fish processes: $failures failures" >&2
  exit 1
fi
echo "fish processes: one process per completion attempt"
