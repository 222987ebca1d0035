#!/usr/bin/env bash
# tools/ensure-packages.sh against stand-ins for id, dpkg-query and apt-get:
# it waits for a held package lock and says so once, names only the packages
# that cannot be installed, each with what needs it, and without root names
# what is missing. Nothing here touches the real package database.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $1"; shift; printf '    %s\n' "$@"; failed=$((failed + 1)); }

mkdir "$work/bin"
# The stand-ins keep their state in files: the installed packages, the
# packages apt knows, how many more calls find the lock held, and a log.
cat >"$work/bin/id" <<'STANDIN'
#!/bin/sh
cat "$STATE/uid"
STANDIN
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
package=$(eval echo "\${$#}")
grep -qxF "$package" "$STATE/installed" && printf 'install ok installed'
STANDIN
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/bash
echo "apt-get $*" >>"$STATE/calls"
held=$(cat "$STATE/held")
if ((held > 0)); then
  echo $((held - 1)) >"$STATE/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt-get)" >&2
  exit 100
fi
[[ $1 == update ]] && exit 0
packages=()
for word in "$@"; do [[ $word == -* || $word == install ]] || packages+=("$word"); done
for package in "${packages[@]}"; do
  grep -qxF "$package" "$STATE/known" || { echo "E: Unable to locate package $package" >&2; exit 100; }
done
printf '%s\n' "${packages[@]}" >>"$STATE/installed"
STANDIN
chmod +x "$work/bin"/*

# run UID HELD KNOWN... -- ARGS...: the output, both streams, and the status.
# A known package written +NAME is installed already.
run() {
  local state=$work/state-$RANDOM
  mkdir "$state"
  echo "$1" >"$state/uid"
  echo "$2" >"$state/held"
  shift 2
  : >"$state/installed"
  : >"$state/calls"
  while [[ $1 != -- ]]; do
    echo "${1#+}" >>"$state/known"
    [[ $1 == +* ]] && echo "${1#+}" >>"$state/installed"
    shift
  done
  shift
  touch "$state/known"
  output=$(STATE=$state PATH="$work/bin:$PATH" VO_APT_LOCK_SECONDS=${bound:-60} VO_APT_RETRY_SECONDS=0.1 \
    bash "$script" "$@" 2>&1)
  status=$?
  calls=$(cat "$state/calls")
}

bound=60 run 0 3 zsh -- "zsh=the zsh tests"
waits=$(grep -c 'Waiting up to 60 s for the package lock' <<<"$output")
if [[ $status != 0 || $waits != 1 ]]; then
  fail "a held lock is waited for, and said once" "status $status, $waits waiting lines:" "$output"
fi

bound=1 run 0 1000000 zsh -- "zsh=the zsh tests"
if [[ $status != 1 || $(tail -n1 <<<"$output") != "Could not install zsh, needed by the zsh tests" ]]; then
  fail "a lock held past the bound ends with the package and what needs it" "status $status:" "$output"
fi

run 0 0 zsh -- "zsh=the zsh tests" "vo-none=the fuzz build"
named=$(grep '^Could not install' <<<"$output")
if [[ $status != 1 || $named != "Could not install vo-none, needed by the fuzz build" ]]; then
  fail "only the package that cannot be installed is named" "status $status:" "$output"
fi

run 1000 0 zsh -- "zsh=the zsh tests" "fish=the fish tests"
if [[ $status != 1 || -n $calls ||
      $output != $'Missing (install it as root): zsh, needed by the zsh tests\nMissing (install it as root): fish, needed by the fish tests' ]]; then
  fail "without root, each missing package is named and apt is not run" "status $status, calls: $calls" "$output"
fi

run 0 0 +bash -- bash
if [[ $status != 0 || -n $calls ]]; then
  fail "nothing missing: apt is not run" "status $status, calls: $calls" "$output"
fi

((failed == 0)) && echo "ensure-packages: every case passed"
((failed == 0))
