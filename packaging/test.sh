#!/usr/bin/env bash
# The packaging checks of packaging/checks.sh, run so that this machine is
# left as they found it.
#
#   bash packaging/test.sh [RELEASE_BUILD_DIR]
#
# As root, the installs into /usr and /usr/local happen in a throwaway root
# (packaging/throwaway-root.sh), and this script checks around them that the
# package database and the install folders are unchanged while a vo
# installed from the README's "From source" steps is in place: the one found
# in /usr/local, or else one installed here for the check and removed after
# it. Without root, or where no mount namespace can be made, checks.sh runs
# alone and skips the installs (under CI=true, skipping fails).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readme=${VO_README:-$root/README.md}
ci=${CI:-}

if [[ $(id -u) != 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
  exec bash "$root/packaging/checks.sh" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vo-packaging.XXXXXX")
system_tests=true
# shellcheck source=packaging/lib.sh
. "$root/packaging/lib.sh"

# What this script installed on the machine itself, to take back on exit.
own_manifest=
own_dirs=()
remove_own_install() {
  [[ -n $own_manifest ]] || return 0
  xargs rm -f <"$own_manifest"
  local dir
  for dir in "${own_dirs[@]}"; do rmdir "$dir" 2>/dev/null; done
  own_manifest=
}
cleanup() {
  kill_tmux_servers
  remove_own_install
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The folders that the README's installs and the package write to.
install_folders=(/usr/local /usr/bin /usr/share/bash-completion/completions /usr/share/zsh /usr/share/fish
                 /usr/share/man/man1 /usr/share/vo /usr/share/doc/vo /etc/bash_completion.d)

# The package database and the install folders: every package's version and
# state, the database file's checksum and vo's entries, and each path under
# the folders with its type, mode, size, change time and link target.
machine_state() {
  echo "## packages"
  dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort
  echo "## database"
  (cd /var/lib/dpkg && sha256sum status && find info -name 'vo.*' -o -name 'vo:*' | sort)
  echo "## install folders"
  find "${install_folders[@]}" -printf '%p %y %m %s %C@ %l\n' 2>/dev/null | sort
}

# The folders that installing the files of expected_install would make, the
# deepest first, so that removing them in this order empties each parent.
missing_parents() {
  local file dir
  expected_install usr/local | while read -r file; do
    dir=/$(dirname "$file")
    while [[ $dir != /usr/local ]]; do
      [[ -d $dir ]] || echo "$dir"
      dir=$(dirname "$dir")
    done
  done | sort -u | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2-
}

# --- A vo installed from source on the machine itself ------------------------
mkdir -p "$work/src"
tar -C "$root" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/src" -xf -
[[ -f $readme ]] && extract_readme_blocks "$work/readme"
mapfile -t source_blocks < <(blocks_titled 'source')
manifest=$work/installed-files
if [[ -e /usr/local/bin/vo ]]; then
  echo "note: a vo is installed in /usr/local; the checks run beside it"
  while read -r file; do
    [[ -e /$file ]] && echo "/$file"
  done < <(expected_install usr/local) >"$manifest"
elif ((${#source_blocks[@]} == 0)); then
  fail "a vo installed from the README's steps" "$readme has no '### From source' block under '## Install'"
  : >"$manifest"
else
  mapfile -t own_dirs < <(missing_parents)
  own_manifest=$manifest
  if run_block "${source_blocks[0]}" "$work/host-install.log"; then
    cp "$work/src/build/install/install_manifest.txt" "$manifest"
    pass "a vo installed on this machine from the README's 'From source' steps, for the checks to run beside"
  else
    fail "a vo installed on this machine from the README's 'From source' steps" \
      "$(tail -n 30 "$work/host-install.log")"
    [[ -f $work/src/build/install/install_manifest.txt ]] &&
      cp "$work/src/build/install/install_manifest.txt" "$manifest"
  fi
fi
xargs -r sha256sum <"$manifest" >"$work/installed-sums"

# --- The packaging checks, in the throwaway root ------------------------------
machine_state >"$work/state-before"
bash "$root/packaging/throwaway-root.sh" "$work/layers" \
  env VO_THROWAWAY_ROOT=1 VO_PACKAGING_WORK="$work" bash "$root/packaging/checks.sh" "$@"
checks_status=$?
machine_state >"$work/state-after"

if diffs=$(diff "$work/state-before" "$work/state-after"); then
  pass "the package database and the install folders are as they were before the checks"
else
  fail "the package database and the install folders are as they were before the checks" \
    "$(head -n 40 <<<"$diffs")"
fi
if [[ ! -s $work/installed-sums ]]; then
  fail "the vo installed in /usr/local is unchanged" "no installed files to compare"
elif sums=$(sha256sum --quiet -c "$work/installed-sums" 2>&1); then
  pass "the vo installed in /usr/local is byte for byte as before ($(wc -l <"$work/installed-sums") files)"
  # Still found where the README's install puts it: a new bash completes it.
  complete_in_new_shell "the vo installed in /usr/local: bash completes in a new shell" \
    "$(new_home bash host-bash)" /usr/local/bin:/usr/bin:/bin -- bash -i
else
  fail "the vo installed in /usr/local is unchanged" "$sums"
fi

if [[ -n $own_manifest ]]; then
  remove_own_install
  left=$(while read -r file; do [[ -e $file || -L $file ]] && echo "$file"; done <"$manifest"
         for dir in "${own_dirs[@]}"; do [[ -d $dir ]] && echo "$dir/"; done)
  if [[ -z $left ]]; then
    pass "the vo installed for the checks is removed, with the folders made for it"
  else
    fail "the vo installed for the checks is removed" "left: $left"
  fi
fi

echo "packaging, machine left as found: $passed passed, $failed failed, $skipped skipped"
((failed == 0 && checks_status == 0))
