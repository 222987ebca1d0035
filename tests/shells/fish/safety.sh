#!/usr/bin/env bash
# Runs safety.fish in a clean environment: a throw-away HOME, no user
# configuration, and a PATH on which no other vo can be found.
#   safety.sh VO_BINARY FAKE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vo=$(realpath "$1")
fake=$(realpath "$2")
fish=$(command -v fish) || { echo "FAIL: fish not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  PATH="$(dirname "$fish"):/usr/bin:/bin" LANG=C.UTF-8 TERM=dumb \
  "$fish" --no-config "$here/safety.fish" "$vo" "$fake" "$work"
