#!/usr/bin/env bash
# Runs one of the fish test scripts in a clean environment: a throw-away
# HOME, no user configuration, and a PATH on which no other vo can be found.
# FEATURES, when given, is passed to fish's --features (qmark-noglob, the
# default of newer fish, changes what "?" means in patterns).
#   clean_env.sh TEST.fish VO_BINARY FAKE_DIR [FEATURES]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
test_script=$1
vo=$(realpath "$2")
fake=$(realpath "$3")
features=${4:-}
fish=$(command -v fish) || { echo "FAIL: fish not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  PATH="$(dirname "$fish"):/usr/bin:/bin" LANG=C.UTF-8 TERM=dumb \
  "$fish" --no-config ${features:+"--features=$features"} "$here/$test_script" "$vo" "$fake" "$work"
