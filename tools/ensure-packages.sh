#!/usr/bin/env bash
# Installs the Debian packages that are missing, when run as root.
#
#   bash tools/ensure-packages.sh 'PACKAGE=what needs it' ... (or bare PACKAGE)
#
# Another apt or dpkg run holding the package lock is waited for, up to
# VO_APT_LOCK_SECONDS (default 600), with a line saying so. Exits 1 with one
# line per package that is still missing, naming what needs it, when it
# cannot be installed or this is not root.
set -euo pipefail

lock_seconds=${VO_APT_LOCK_SECONDS:-600}
retry_seconds=${VO_APT_RETRY_SECONDS:-5}
declare -A purpose
missing=()
for entry in "$@"; do
  package=${entry%%=*}
  if [[ $entry == *=* ]]; then purpose[$package]=${entry#*=}; else purpose[$package]="this command"; fi
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

report_missing() {
  local package
  for package in "${missing[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$1 $package, needed by ${purpose[$package]}" >&2
    fi
  done
  exit 1
}

if [[ $(id -u) != 0 ]] || ! command -v apt-get >/dev/null; then
  report_missing "Missing (install it as root):"
fi

# Runs apt-get, again every few seconds while another process holds one of
# its locks ("Could not get lock", "Unable to acquire the dpkg frontend
# lock"), until the bound; its other failures end the wait at once.
apt_get() {
  local log deadline=$((SECONDS + lock_seconds)) said=false
  log=$(mktemp)
  while ! DEBIAN_FRONTEND=noninteractive apt-get "$@" >"$log" 2>&1; do
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log" ||
        ((SECONDS >= deadline)); then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if ! $said; then
      echo "Waiting up to ${lock_seconds} s for the package lock, which another apt or dpkg process holds," \
        "to install: ${missing[*]}"
      said=true
    fi
    sleep "$retry_seconds"
  done
  rm -f "$log"
}

echo "Installing: ${missing[*]}"
apt_get update -qq || true
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}" 2>"${TMPDIR:-/tmp}/vo-apt-errors.$$"; then
  # One package that cannot be had fails the whole list: install the rest
  # one by one, so that only those that cannot be installed are named.
  for package in "${missing[@]}"; do
    apt_get install -y -qq --no-install-recommends "$package" 2>/dev/null || true
  done
  grep -E '^E: ' "${TMPDIR:-/tmp}/vo-apt-errors.$$" | sort -u >&2
  rm -f "${TMPDIR:-/tmp}/vo-apt-errors.$$"
  report_missing "Could not install"
fi
rm -f "${TMPDIR:-/tmp}/vo-apt-errors.$$"
