#!/usr/bin/env bash
# Makes, or refreshes, a minimal Debian root of one suite with the shells and
# the tools that the real-shell tests use:
#   make-root.sh SUITE ROOT
# A root is kept while it is complete, was made from the same package list,
# suite and mirror, and is younger than VO_ROOT_MAX_AGE_DAYS (default 7);
# otherwise a new one is made beside it and put in its place. Needs root
# (debootstrap) and changes nothing outside ROOT's folder.
set -euo pipefail

suite=$1
root=$2
max_age_days=${VO_ROOT_MAX_AGE_DAYS:-7}

# The shells, what the test scripts call (script, column, strace, shellcheck,
# tmux with TERM=screen, gawk), cmake for ctest, locales and a pager for trying things
# by hand, and certificates for apt inside the root on an https mirror.
packages=(bash bash-completion zsh fish tmux gawk strace procps util-linux
          bsdutils bsdextrautils ncurses-base ncurses-term locales cmake
          findutils diffutils file less ca-certificates shellcheck)

# The Debian mirror this machine's apt uses; the suites live on the same host.
apt_mirror() {
  local url
  url=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v '^[[:space:]]*#' | grep -oE 'https?://[^[:space:]]+/debian/?([[:space:]]|$)' | head -n 1 || true)
  url=${url%%[[:space:]]*}
  echo "${url:-http://deb.debian.org/debian}"
}

mirror=${VO_ROOT_MIRROR:-$(apt_mirror)}
stamp_text="suite=$suite mirror=$mirror packages=${packages[*]}"
stamp=$root/.vo-root

is_current() {
  [[ -f $stamp && $(cat "$stamp") == "$stamp_text" ]] &&
    [[ -z $(find "$stamp" -mtime "+$max_age_days") ]]
}

# Refuses to delete a folder that something is mounted under, in this mount
# namespace: rm would go into the mounted folders.
remove_unmounted() {
  local dir
  dir=$(realpath -m "$1")
  if awk -v d="$dir" '$5 == d || index($5, d "/") == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    echo "make-root: $dir has mounts under it; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# A process whose root or working folder is inside DIR: a chroot still uses it.
in_use() {
  local dir link target
  dir=$(realpath -m "$1")
  for link in /proc/[0-9]*/root /proc/[0-9]*/cwd; do
    target=$(readlink "$link" 2>/dev/null) || continue
    [[ $target == "$dir" || $target == "$dir"/* ]] && return 0
  done
  return 1
}

parent=$(dirname "$root")
new=$parent/.$(basename "$root").new
old=$parent/.$(basename "$root").old

# A replaced root is removed once nothing runs in it any more.
remove_old() {
  local dir
  for dir in "$old" "$old".*; do
    if [[ -e $dir ]] && ! in_use "$dir"; then
      remove_unmounted "$dir"
    fi
  done
}

if is_current; then
  remove_old
  exit 0
fi

if [[ $(id -u) != 0 ]]; then
  echo "make-root: making a root needs root (debootstrap)" >&2
  exit 1
fi
command -v debootstrap >/dev/null || { echo "make-root: debootstrap is missing" >&2; exit 1; }

mkdir -p "$parent"
[[ ! -e $new ]] || remove_unmounted "$new"

echo "make-root: making the $suite root at $root from $mirror"
log=$parent/.$(basename "$root").log
started=$SECONDS
packages_csv=$(IFS=,; echo "${packages[*]}")
if ! debootstrap --variant=minbase --include="$packages_csv" "$suite" "$new" "$mirror" >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "make-root: debootstrap failed; the full log is $log" >&2
  remove_unmounted "$new"
  # An unstable suite is now and then not installable: a root that worked
  # before is still worth testing in.
  if [[ -f $stamp ]]; then
    echo "make-root: going on with the $suite root of $(date -r "$stamp" +%F)" >&2
    exit 0
  fi
  exit 1
fi
# Nothing in the root keeps downloaded packages.
rm -rf --one-file-system "$new"/var/cache/apt/archives/*.deb
echo "$stamp_text" >"$new/.vo-root"

# Chroots that run in the replaced root keep it until they end; new ones get
# the new root.
if [[ -e $root ]]; then
  remove_old
  [[ ! -e $old ]] || mv "$old" "$old.$$"
  mv "$root" "$old"
fi
mv "$new" "$root"
remove_old
echo "make-root: $suite root made in $((SECONDS - started)) s"
