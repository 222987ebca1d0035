#!/usr/bin/env bash
# Runs the real-shell suites of a build again in roots of newer Debian suites,
# whose bash, bash-completion, zsh and fish are newer than the host's:
#   newer-shells.sh [BUILD_DIR [SUITE...]] [-- CTEST_ARGUMENT...]
# BUILD_DIR defaults to build/release (a statically linked vo runs in any
# root), the suites to trixie and sid; ctest arguments narrow the run, for
# example `-- -R '^fish_'`. Each root is made when missing or out
# of date (tools/make-root.sh) and kept under VO_ROOTS, by default
# /var/cache/vo/roots. The suites run inside a private mount and process
# namespace: the checkout, the build folder and a fresh /tmp are mounted at
# the same paths inside the root, and every mount and process is gone when
# it ends. The tests of a shell that the root lacks (PowerShell) are left out.
# Needs root (elsewhere it says so and, unless CI is set, passes); VO_JOBS
# sets ctest's parallel jobs (default: all cores).
set -euo pipefail

checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$checkout/build/release
suites=()
extra_ctest_args=()
if [[ $# -gt 0 && $1 != -- ]]; then
  build=$1
  shift
fi
while [[ $# -gt 0 && $1 != -- ]]; do
  suites+=("$1")
  shift
done
[[ $# -eq 0 ]] || { shift; extra_ctest_args=("$@"); }
[[ ${#suites[@]} -gt 0 ]] || suites=(trixie sid)
build=$(realpath "$build")
roots=${VO_ROOTS:-/var/cache/vo/roots}
jobs=${VO_JOBS:-$(nproc)}

if [[ $(id -u) != 0 ]]; then
  echo "newer-shells: needs root (debootstrap, chroot and mounts); not run" >&2
  # Like a missing package in tests/run.sh: a failure only under CI.
  [[ -z ${CI:-} ]] || exit 1
  exit 0
fi
bash "$checkout/tools/ensure-packages.sh" debootstrap
if [[ ! -f $build/CTestTestfile.cmake ]]; then
  echo "newer-shells: $build is not a configured build folder" >&2
  exit 1
fi

# The shell each label of the build stands for, as found on the root's PATH.
declare -A shell_program=([bash]=bash [zsh]=zsh [fish]=fish [powershell]=pwsh)

# run_in_root ROOT TMP COMMAND...: COMMAND inside ROOT, with the checkout and
# the build folder at their own paths and TMP as /tmp. The mounts belong to a
# new mount namespace, and a new process namespace ends whatever the command
# leaves running (a tmux server, say) when it returns; bash stays as the
# namespace's first process, so that orphans are reaped.
run_in_root() {
  local root=$1 tmp=$2
  shift 2
  # shellcheck disable=SC2016 # expanded by the bash in the new namespace
  unshare --mount --pid --fork --propagation private -- bash -euc '
    root=$1 tmp=$2 checkout=$3 build=$4
    shift 4
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount --bind "$tmp" "$root/tmp"
    for dir in "$checkout" "$build"; do
      mkdir -p "$root$dir"
      mount --rbind "$dir" "$root$dir"
    done
    chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp/home \
      TERM=screen LANG=C.UTF-8 TMPDIR=/tmp "$@"
  ' run_in_root "$root" "$tmp" "$checkout" "$build" "$@"
}

versions() {
  # shellcheck disable=SC2016 # expanded inside the root
  run_in_root "$1" "$2" bash -c '
    echo "  bash            $BASH_VERSION"
    echo "  bash-completion $(dpkg-query -W -f "\${Version}" bash-completion)"
    echo "  zsh             $(zsh -fc "echo \$ZSH_VERSION")"
    echo "  fish            $(fish --version | sed "s/.* //")"
    echo "  tmux            $(tmux -V | sed "s/.* //")"
    echo "  ctest           $(ctest --version | sed -n "1s/.* //p")"'
}

# The labels of shells missing from the root, as a ctest regular expression.
missing_shells() {
  local root=$1 label missing=()
  for label in "${!shell_program[@]}"; do
    chroot "$root" sh -c "command -v ${shell_program[$label]}" >/dev/null ||
      missing+=("$label")
  done
  [[ ${#missing[@]} -gt 0 ]] || return 0
  local IFS='|'
  echo "^(${missing[*]})\$"
}

mkdir -p "$roots"
tmp=
trap '[[ -z $tmp ]] || rm -rf --one-file-system "$tmp"' EXIT
summary=()
failed=0
for suite in "${suites[@]}"; do
  root=$roots/$suite
  echo "== real-shell suites in Debian $suite ($root)"
  # Making a root replaces it: no run of this script may be inside it then.
  exec {lock}>"$roots/.lock-$suite"
  flock -x "$lock"
  bash "$checkout/tools/make-root.sh" "$suite" "$root"
  flock -s "$lock"

  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vo-newer-shells.XXXXXX")
  mkdir -p "$tmp/home"
  versions "$root" "$tmp"
  exclude=$(missing_shells "$root")
  ctest_args=(--test-dir "$build" -L '^shell$' -j "$jobs" --output-on-failure --timeout 600
              --no-tests=error
              "${extra_ctest_args[@]}")
  if [[ -n $exclude ]]; then
    echo "  left out (not in the root): ${exclude//[\^\$()]/}"
    ctest_args+=(-LE "$exclude")
  fi
  started=$SECONDS
  set +e
  run_in_root "$root" "$tmp" ctest "${ctest_args[@]}" | tee "$tmp/ctest.log"
  status=${PIPESTATUS[0]}
  set -e
  result=$(grep -E '^[0-9]+% tests passed' "$tmp/ctest.log" || echo "no tests ran")
  summary+=("$suite: $result ($((SECONDS - started)) s)")
  while read -r line; do
    summary+=("  $line")
  done < <(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/{/^[[:space:]]/p}' "$tmp/ctest.log")
  [[ $status == 0 ]] || failed=1
  rm -rf --one-file-system "$tmp"
  tmp=
  exec {lock}>&-
done

echo "== newer shells, summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
