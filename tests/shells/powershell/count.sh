#!/usr/bin/env bash
# The processes that TAB presses start in PowerShell: one run of the program
# per press, nothing else. Counted with strace over the presses of
# count.ps1, between its two marker runs of /bin/true.
#
#   count.sh VO_BINARY PWSH
# It stays on vo's tree: it counts processes only, which holds for any tree; count.ps1 presses vo's lines.
set -u
vo=$(realpath "$1")
pwsh=$2
presses=4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

strace -f -qq -e trace=execve -o "$work/trace" \
  "$pwsh" -NoProfile -NoLogo -NonInteractive -File "$(dirname "$0")/count.ps1" -Vo "$vo" || {
  echo "FAIL: count.ps1 did not run"
  exit 1
}
# The successful execve calls between the markers, each as its program path.
mapfile -t started < <(awk '
  /execve\(/ && / = 0$/ {
    match($0, /execve\("[^"]*"/)
    path = substr($0, RSTART + 8, RLENGTH - 9)
    if ($0 ~ /tab-count-begin/) { inside = 1; next }
    if ($0 ~ /tab-count-end/) { inside = 0; next }
    if (inside) print path
  }' "$work/trace")

failures=0
if ((${#started[@]} != presses)); then
  echo "FAIL: $presses TAB presses started ${#started[@]} processes, expected $presses"
  failures=1
fi
for path in "${started[@]}"; do
  if [[ $path != "$vo" ]]; then
    echo "FAIL: a TAB press started $path, not the program"
    failures=1
  fi
done
if ((failures > 0)); then
  printf '    started: %s\n' "${started[@]}"
  exit 1
fi
echo "powershell processes per TAB: all passed"
