#!/usr/bin/env bash
# Has fish parse the rendered script, with and without descriptions, without
# running it.
#   static.sh VO_BINARY
set -u
vo=$1
command -v fish >/dev/null || { echo "FAIL: fish not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for variant in "" --no-descriptions; do
  script="$work/vo${variant}.fish"
  # shellcheck disable=SC2086
  if ! "$vo" completion fish $variant >"$script"; then
    echo "FAIL: vo completion fish${variant:+ $variant} exited with an error" >&2
    status=1
    continue
  fi
  if [ ! -s "$script" ]; then
    echo "FAIL: vo completion fish${variant:+ $variant} wrote nothing" >&2
    status=1
  elif ! out=$(HOME="$work" fish --no-config --no-execute "$script" 2>&1) || [ -n "$out" ]; then
    echo "FAIL: fish --no-execute rejects the script of vo completion fish${variant:+ $variant}:" >&2
    printf '%s\n' "$out" >&2
    status=1
  fi
done
[ $status = 0 ] && echo "fish static check: both scripts parse"
exit $status
