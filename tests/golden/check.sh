#!/usr/bin/env bash
# Compares every rendered completion script with its golden file, byte for
# byte. With VO_UPDATE_GOLDEN=1 it rewrites the golden files instead. The
# shells are those that vo itself offers after `vo completion `, so a shell
# without golden files fails, and so does a golden file without its shell.
set -u
vo=$1
dir=$2
status=0
mapfile -t shells < <("$vo" __completeNoDesc completion '' 2>/dev/null | grep -v '^:')
if [ ${#shells[@]} = 0 ]; then
  echo "FAIL: $vo __completeNoDesc completion '' offers no shell"
  exit 1
fi
declare -A expected=()
for shell in "${shells[@]}"; do
  for variant in "" "--no-descriptions"; do
    golden="$dir/$shell${variant:+-no-descriptions}.golden"
    expected[$golden]=1
    actual=$(mktemp)
    # shellcheck disable=SC2086
    "$vo" completion "$shell" $variant > "$actual"
    if [ "${VO_UPDATE_GOLDEN:-}" = 1 ]; then
      install -m 644 "$actual" "$golden"
      echo "rewrote $golden"
    elif ! cmp -s "$actual" "$golden"; then
      echo "FAIL: vo completion $shell $variant differs from $golden:"
      diff -u "$golden" "$actual" | head -40
      status=1
    fi
    rm -f "$actual"
  done
done
for golden in "$dir"/*.golden; do
  if [[ -z ${expected[$golden]:-} ]]; then
    echo "FAIL: $golden belongs to no shell that vo completes"
    status=1
  fi
done
exit $status
