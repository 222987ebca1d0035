#!/usr/bin/env bash
# Renders nimbus's manual page with the generator that writes vo's, and
# checks that groff reads it without a warning and that it holds every
# command path with its short text and every flag as nimbus itself lists them.
#
# Usage: tests/nimbus/manpage.sh GENERATOR NIMBUS
set -euo pipefail
generator=$1 nimbus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work/nimbus.1" 0.1.0 2026-01-01

warnings=$(groff -ww -z -man -Tutf8 "$work/nimbus.1" 2>&1)
if [[ -n $warnings ]]; then
  echo "nimbus(1) renders with warnings: $warnings" >&2
  exit 1
fi
text=$(groff -man -rHY=0 -rLL=400n -Tascii -P-cbou "$work/nimbus.1" 2>/dev/null | tr -s ' \n' ' ')

wanted=(NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS ENVIRONMENT NIMBUS_COMPLETION_DESCRIPTIONS NIMBUS_ACTIVE_HELP)
# path: a command's words; lists its children and flags as completion does.
visit() {
  local name description flag usage
  while IFS=$'\t' read -r name description; do
    [[ $name == :* ]] && continue
    wanted+=("nimbus $* $name" "$description")
    visit "$@" "$name"
  done < <("$nimbus" __complete "$@" '' 2>/dev/null | grep -P '\t')
  while IFS=$'\t' read -r flag usage; do
    [[ $flag == :* || $flag == -h || $flag == --help ]] && continue
    wanted+=("$flag" "$usage")
  done < <("$nimbus" __complete "$@" - 2>/dev/null)
}
visit
missing=()
for entry in "${wanted[@]}"; do
  entry=${entry/nimbus  /nimbus }
  grep -qF -- "$entry" <<<"$text" || missing+=("$entry")
done
if ((${#missing[@]} > 0)); then
  printf 'nimbus(1) lacks: %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "nimbus(1) renders without warnings and holds ${#wanted[@]} commands, flags and texts"
