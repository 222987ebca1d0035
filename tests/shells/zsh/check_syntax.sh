#!/bin/sh
# Parses the zsh script that the built program writes, with and without
# descriptions, with zsh's own parser.
#
#   sh check_syntax.sh VO_BINARY
set -u
vo=$1
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
status=0
for variant in "" --no-descriptions; do
  label="vo completion zsh${variant:+ $variant}"
  # shellcheck disable=SC2086
  if ! "$vo" completion zsh $variant > "$tmp/script" 2> "$tmp/err"; then
    echo "FAIL: $label exited with an error: $(cat "$tmp/err")"
    status=1
    continue
  fi
  if [ ! -s "$tmp/script" ]; then
    echo "FAIL: $label wrote nothing"
    status=1
    continue
  fi
  if ! zsh -f -n "$tmp/script" > "$tmp/err" 2>&1; then
    echo "FAIL: zsh -f -n rejects the output of $label:"
    cat "$tmp/err"
    status=1
  fi
done
[ "$status" = 0 ] && echo "zsh -f -n accepts both scripts"
exit "$status"
