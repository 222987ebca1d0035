#!/usr/bin/env bash
# Compares every rendered completion script with its golden file, byte for
# byte. With VO_UPDATE_GOLDEN=1 it rewrites the golden files instead.
set -u
vo=$1
dir=$2
status=0
for shell in bash zsh fish powershell; do
  for variant in "" "--no-descriptions"; do
    golden="$dir/$shell${variant:+-no-descriptions}.golden"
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
exit $status
