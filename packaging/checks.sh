#!/usr/bin/env bash
# The installed vo as a user meets it: the README's two ways to install, run
# word for word in a copy of the source tree; the Debian package (its control
# fields, its files, lintian); the files that `cmake --install` puts in a
# DESTDIR and under --prefix; the manual page; and TAB completion in new bash,
# zsh and fish shells that load nothing of vo's by hand.
#
#   bash packaging/checks.sh [RELEASE_BUILD_DIR]
#
# packaging/test.sh runs this. The steps that install into /usr and /usr/local
# run only in the throwaway root that packaging/test.sh makes
# (VO_THROWAWAY_ROOT=1); elsewhere they are skipped, and said so; under
# CI=true a skipped step counts as failed. VO_PACKAGING_WORK names a scratch
# folder that the caller owns and removes; without it this makes its own.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release=$(cd "${1:-$root/build/release}" 2>/dev/null && pwd) || release=${1:-$root/build/release}
readme=${VO_README:-$root/README.md}
ci=${CI:-}
in_throwaway_root=false
[[ ${VO_THROWAWAY_ROOT:-} == 1 && $(id -u) == 0 ]] && in_throwaway_root=true

if [[ -n ${VO_PACKAGING_WORK:-} ]]; then
  work=$VO_PACKAGING_WORK
  mkdir -p "$work"
  own_work=false
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/vo-packaging.XXXXXX")
  own_work=true
fi
# shellcheck source=packaging/lib.sh
. "$root/packaging/lib.sh"

cleanup() {
  kill_tmux_servers
  if $own_work; then rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The PowerShell README's profile line, put in a new profile, registers the
# completer: PowerShell then completes "vo completion b" to bash.
powershell_profile_line() {
  local label=$1 installed_readme=$2 path=$3 pwsh line home answer
  pwsh=$(command -v pwsh || echo "$HOME/.dotnet/tools/pwsh")
  if [[ ! -x $pwsh ]]; then
    skip "$label: the README's PowerShell profile line" "pwsh is not installed"
    return
  fi
  line=$(grep -m1 "^\. '" "$installed_readme")
  if [[ -z $line ]]; then
    fail "$label: the README's PowerShell profile line" "no line starting with \". '\" in $installed_readme"
    return
  fi
  home=$work/home-$label-pwsh
  mkdir -p "$home/.config/powershell"
  printf '%s\n' "$line" >"$home/.config/powershell/Microsoft.PowerShell_profile.ps1"
  # shellcheck disable=SC2016 # PowerShell's variables
  answer=$(env -i HOME="$home" PATH="$path" TERM=dumb POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off \
    DOTNET_CLI_TELEMETRY_OPTOUT=1 "$pwsh" -NonInteractive -Command \
    '(TabExpansion2 -inputScript "vo completion b" -cursorColumn 15).CompletionMatches | ForEach-Object { $_.CompletionText.Trim() }' \
    2>/dev/null)
  if [[ $answer == bash ]]; then
    pass "$label: the README's PowerShell profile line ($line)"
  else
    fail "$label: the README's PowerShell profile line" "line: $line" "completions of 'vo completion b': [$answer]"
  fi
}

# --- The manual page ---------------------------------------------------------

# Renders without a groff warning, through man -l as well, and holds every
# command with its short text, every flag with its usage, as the installed
# program itself reports them, and the completion variables.
check_manpage() {
  local label=$1 page=$2 program=$3 warnings text missing=() entry name description
  if [[ ! -f $page ]]; then
    fail "$label: manual page" "$page is missing"
    return
  fi
  warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1; MANWIDTH=200 man --warnings=w -E ascii -l "$page" 2>&1 >/dev/null)
  text=$(MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null)
  local wanted=("NAME" "SYNOPSIS" "DESCRIPTION" "COMMANDS" "OPTIONS" "ENVIRONMENT" "SHELL COMPLETION"
                "vo - " VO_COMPLETION_DESCRIPTIONS CMDTREE_COMPLETION_DESCRIPTIONS VO_ACTIVE_HELP BASH_COMP_DEBUG_FILE)
  # Commands and flags as the completion requests of the installed program
  # list them: "name<TAB>description" lines, then the directive.
  while IFS=$'\t' read -r name description; do
    [[ $name == :* ]] && continue
    wanted+=("vo completion $name" "$description")
    # The help flag's usage names its command; the page says it once for all.
    while IFS=$'\t' read -r flag usage; do
      [[ $flag == :* ]] && continue
      wanted+=("$flag")
      [[ $flag == -h || $flag == --help ]] || wanted+=("$usage")
    done < <("$program" __complete completion "$name" - 2>/dev/null)
  done < <("$program" __complete completion '' 2>/dev/null)
  for entry in "${wanted[@]}"; do
    grep -qF -- "$entry" <<<"$text" || missing+=("$entry")
  done
  if [[ -n $warnings ]]; then
    fail "$label: manual page renders without warnings" "$warnings"
  elif ((${#missing[@]} > 0)); then
    fail "$label: manual page holds the command tree" "missing: ${missing[*]}"
  else
    pass "$label: manual page renders without warnings (groff -ww, man -l) and holds the commands, flags and variables"
  fi
}

# ---------------------------------------------------------------------------
# cmake --install of the release build: DESTDIR and --prefix

scripts_match_program() {
  local base=$1 program=$2 shell file
  for shell in bash:bash-completion/completions/vo zsh:zsh/site-functions/_vo \
      fish:fish/vendor_completions.d/vo.fish powershell:vo/vo.ps1; do
    file=$base/share/${shell#*:}
    cmp -s "$file" <("$program" completion "${shell%%:*}") || { echo "${shell#*:}"; }
  done
}

if [[ ! -f $release/cmake_install.cmake || ! -x $release/vo ]]; then
  fail "cmake --install of the release build" "$release is not a built build folder"
else
  stage=$work/stage
  if ! DESTDIR=$stage cmake --install "$release" --prefix /usr/local >"$work/install.log" 2>&1; then
    fail "cmake --install into a DESTDIR" "$(cat "$work/install.log")"
  else
    diffs=$(diff <(expected_install usr/local) <(list_tree "$stage"))
    stale=$(scripts_match_program "$stage/usr/local" "$stage/usr/local/bin/vo")
    if [[ -n $diffs ]]; then
      fail "cmake --install into a DESTDIR lists exactly the expected files" "$diffs"
    elif [[ -n $stale ]]; then
      fail "cmake --install into a DESTDIR: scripts are the program's output" "differ: $stale"
    elif ! grep -qxF ". '/usr/local/share/vo/vo.ps1'" "$stage/usr/local/share/vo/README"; then
      fail "cmake --install into a DESTDIR: the PowerShell README names the installed script" \
        "$(cat "$stage/usr/local/share/vo/README")"
    else
      pass "cmake --install into a DESTDIR lists exactly the expected files, scripts written by the built vo"
    fi
    check_manpage "DESTDIR" "$stage/usr/local/share/man/man1/vo.1.gz" "$stage/usr/local/bin/vo"
  fi

  prefix=$work/prefix
  if ! cmake --install "$release" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install --prefix" "$(cat "$work/install.log")"
  else
    diffs=$(diff <(expected_install "${prefix#/}") <(cd / && list_tree "$prefix" | sed "s|^|${prefix#/}/|"))
    if [[ -n $diffs ]]; then
      fail "cmake --install --prefix lists exactly the expected files" "$diffs"
    else
      pass "cmake --install --prefix lists exactly the expected files"
    fi
    # A prefix of one's own is on no shell's search path: bash and fish are
    # pointed at it through XDG_DATA_DIRS, zsh through fpath.
    shells_complete "--prefix" "$prefix/bin:/usr/bin:/bin" "$prefix/share:/usr/share" \
      "$prefix/share/zsh/site-functions"
    powershell_profile_line "--prefix" "$prefix/share/vo/README" "$prefix/bin:/usr/bin:/bin"
  fi
fi

# ---------------------------------------------------------------------------
# The README's Install section, word for word, in a copy of the source tree

mkdir -p "$work/src"
tar -C "$root" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/src" -xf -
if [[ -f $readme ]]; then extract_readme_blocks "$work/readme"; fi
mapfile -t source_blocks < <(blocks_titled 'source')
mapfile -t deb_blocks < <(blocks_titled 'debian')
readme_ok=true
if ((${#source_blocks[@]} < 2 || ${#deb_blocks[@]} < 2)); then
  fail "README Install section" "$readme needs an '## Install' section with '### From source' and" \
    "'### As a Debian package' subsections, each with an install block and an uninstall block (\`\`\`sh)"
  readme_ok=false
fi

# Files of vo that would make a fresh shell complete without the install
# under test.
foreign_files() {
  local file
  for file in /usr/bin/vo /usr/local/bin/vo /usr/share/bash-completion/completions/vo \
      /usr/local/share/bash-completion/completions/vo /usr/share/zsh/vendor-completions/_vo \
      /usr/share/zsh/site-functions/_vo /usr/local/share/zsh/site-functions/_vo \
      /usr/share/fish/vendor_completions.d/vo.fish /usr/local/share/fish/vendor_completions.d/vo.fish; do
    [[ -e $file || -L $file ]] && echo "$file"
  done
}

if $in_throwaway_root && $readme_ok; then
  # The throwaway root starts as a copy of this machine: a vo installed here
  # would answer for the installs under test, so it is taken away there only.
  if dpkg-query -W -f='${Status}' vo 2>/dev/null | grep -q 'ok installed'; then
    echo "note: the throwaway root hides this machine's vo package"
    dpkg --purge vo >/dev/null
  fi
  while read -r file; do
    if [[ -e /$file || -L /$file ]]; then
      echo "note: the throwaway root hides this machine's /$file"
      rm -f "/$file"
    fi
  done < <(expected_install usr/local)
fi

system_tests=true
if ! $in_throwaway_root; then
  skip "README installs in /usr/local and /usr, new shells complete, uninstall removes every file" \
    "no throwaway root (it needs root and unshare): only the README's build steps run"
  system_tests=false
elif ! $readme_ok; then
  system_tests=false
elif [[ -n $(foreign_files) ]]; then
  fail "no vo outside the installs under test" "these files would answer for them: $(foreign_files | tr '\n' ' ')"
  system_tests=false
fi

# --- Completion for one user: the README's lines, in a HOME of this test's own
# The sh blocks run there with the built vo on PATH; the zsh block is the
# ~/.zshrc. A new bash, fish and zsh must then complete from those files
# alone, so no vo may be installed where a shell would find it first.
mapfile -t user_blocks < <(blocks_titled 'one user')
if ((${#user_blocks[@]} == 0)); then
  fail "README: completion for one user" "no '### Completion for one user' subsection with sh blocks under '## Install'"
elif [[ ! -x $release/vo ]]; then
  fail "README: completion for one user" "$release/vo is not built"
elif [[ -n $(foreign_files) ]]; then
  skip "README: completion for one user" "a vo installed on this machine would answer: $(foreign_files | tr '\n' ' ')"
else
  user_home=$work/home-one-user
  mkdir -p "$user_home" "$work/one-user-bin" "$user_home/.local/share/fish/generated_completions"
  ln -sf "$release/vo" "$work/one-user-bin/vo"
  user_path=$work/one-user-bin:/usr/bin:/bin
  cp /etc/skel/.bashrc "$user_home/.bashrc"
  user_blocks_ok=true
  for block in "${user_blocks[@]}"; do
    if [[ $block == *.zsh ]]; then
      cat "$block" >>"$user_home/.zshrc"
    elif ! (cd "$user_home" && env -i HOME="$user_home" PATH="$user_path" bash -e -o pipefail "$block") \
        >"$work/one-user.log" 2>&1; then
      fail "README, completion for one user: $(head -n1 "$block")" "$(cat "$work/one-user.log")"
      user_blocks_ok=false
    fi
  done
  if $user_blocks_ok; then
    complete_in_new_shell "one user: bash loads ~/.local/share/bash-completion/completions/vo" \
      "$user_home" "$user_path" -- bash -i
    complete_in_new_shell "one user: fish autoloads ~/.config/fish/completions/vo.fish" \
      "$user_home" "$user_path" -- fish
    complete_in_new_shell "one user: zsh loads _vo from the folder that ~/.zshrc puts on fpath" \
      "$user_home" "$user_path" -- zsh -i
  fi
fi

# --- From source ---
if $readme_ok; then
  installed_manifest=$work/src/build/install/install_manifest.txt
  if ! run_block "${source_blocks[0]}" "$work/source-install.log"; then
    fail "README, from source: install block" "$(tail -n 30 "$work/source-install.log")"
  elif $system_tests; then
    diffs=$(diff <(expected_install usr/local | sed 's|^|/|') <(sort "$installed_manifest"))
    if [[ -z $diffs ]]; then
      pass "README, from source: installs the expected files in /usr/local"
    else
      fail "README, from source: installs the expected files in /usr/local" "$diffs"
    fi
    # As the README says, fish finds /usr/local/share through XDG_DATA_DIRS.
    shells_complete "/usr/local" "/usr/local/bin:/usr/bin:/bin" "/usr/local/share:/usr/share" ""
    powershell_profile_line "/usr/local" /usr/local/share/vo/README "/usr/local/bin:/usr/bin:/bin"
    if ! run_block "${source_blocks[1]}" "$work/source-remove.log"; then
      fail "README, from source: uninstall block" "$(tail -n 30 "$work/source-remove.log")"
    else
      left=$(while read -r file; do [[ -e $file || -L $file ]] && echo "$file"; done <"$installed_manifest")
      if [[ -z $left ]]; then
        pass "README, from source: uninstall removes every installed file"
      else
        fail "README, from source: uninstall removes every installed file" "left: $left"
      fi
    fi
  else
    pass "README, from source: build steps (installing needs the throwaway root)"
  fi
fi

# --- As a Debian package ---
deb=
if $readme_ok; then
  if ! run_block "${deb_blocks[0]}" "$work/deb-install.log"; then
    fail "README, Debian package: build and install block" "$(tail -n 30 "$work/deb-install.log")"
  else
    debs=("$work"/src/build/deb/vo_*.deb)
    if [[ ${#debs[@]} == 1 && -f ${debs[0]} ]]; then
      deb=${debs[0]}
    else
      fail "README, Debian package: cpack makes one package" "found: ${debs[*]}"
    fi
  fi
fi

if [[ -n $deb ]]; then
  # Control fields: name, the project's version, this machine's architecture,
  # Depends as dpkg-shlibdeps computes it for the packaged binary.
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/src/build/deb/CMakeCache.txt")
  mkdir -p "$work/shlibs/debian" "$work/extract"
  dpkg-deb -x "$deb" "$work/extract"
  printf 'Source: vo\n\nPackage: vo\nArchitecture: any\n' >"$work/shlibs/debian/control"
  computed=$(cd "$work/shlibs" && dpkg-shlibdeps -O -e "$work/extract/usr/bin/vo" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
  problems=()
  [[ $(dpkg-deb -f "$deb" Package) == vo ]] || problems+=("Package: $(dpkg-deb -f "$deb" Package)")
  [[ -n $version && $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
    problems+=("Version: $(dpkg-deb -f "$deb" Version), project: $version")
  [[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] ||
    problems+=("Architecture: $(dpkg-deb -f "$deb" Architecture)")
  [[ -n $computed && $(dpkg-deb -f "$deb" Depends) == "$computed" ]] ||
    problems+=("Depends: $(dpkg-deb -f "$deb" Depends), computed: $computed")
  description=$(dpkg-deb -f "$deb" Description)
  [[ $(wc -l <<<"$description") -ge 3 && -n $(head -n1 <<<"$description") ]] ||
    problems+=("Description needs a synopsis and a long text: $description")
  if ((${#problems[@]} == 0)); then
    pass "package control: vo $version $(dpkg --print-architecture), Depends: $computed"
  else
    fail "package control fields" "${problems[@]}"
  fi

  expected_deb=$(printf '%s\n' usr/bin/vo usr/share/bash-completion/completions/vo usr/share/doc/vo/changelog.gz \
    usr/share/doc/vo/copyright usr/share/fish/vendor_completions.d/vo.fish usr/share/man/man1/vo.1.gz \
    usr/share/vo/README usr/share/vo/vo.ps1 usr/share/zsh/site-functions/_vo \
    "usr/share/zsh/vendor-completions/_vo -> ../site-functions/_vo" | sort)
  diffs=$(diff <(echo "$expected_deb") <(list_tree "$work/extract"))
  if [[ -n $diffs ]]; then
    fail "package files" "$diffs"
  elif ! cmp -s "$work/extract/usr/share/doc/vo/copyright" "$root/LICENSE"; then
    fail "package files: copyright is the LICENSE"
  elif ! cmp -s <(zcat "$work/extract/usr/share/doc/vo/changelog.gz") "$root/packaging/changelog"; then
    fail "package files: changelog.gz is packaging/changelog"
  elif ! grep -qxF ". '/usr/share/vo/vo.ps1'" "$work/extract/usr/share/vo/README"; then
    fail "package files: the PowerShell README names /usr/share/vo/vo.ps1"
  else
    pass "package files: exactly the expected ones under /usr, with copyright and changelog"
  fi

  if command -v lintian >/dev/null; then
    # Errors and warnings fail; the informational tags left are explained
    # beside the packaging code.
    if lintian --fail-on error,warning --display-level '>=info' "$deb" >"$work/lintian.log" 2>&1; then
      pass "lintian: no errors or warnings ($(grep -c '^I: ' "$work/lintian.log") informational tags)"
      sed -n 's/^I: /    lintian info: /p' "$work/lintian.log"
    else
      fail "lintian" "$(grep -v 'running with root privileges' "$work/lintian.log")"
    fi
  else
    skip "lintian" "lintian is not installed"
  fi
fi

if [[ -n $deb ]] && $system_tests; then
  if [[ $(dpkg-query -W -f='${Status}' vo 2>/dev/null) == "install ok installed" ]]; then
    pass "README, Debian package: dpkg -i installs it"
    if [[ $(man -w vo 2>/dev/null) == /usr/share/man/man1/vo.1.gz ]]; then
      pass "man vo finds the installed page"
    else
      fail "man vo finds the installed page" "man -w vo: $(man -w vo 2>&1)"
    fi
    check_manpage "package" /usr/share/man/man1/vo.1.gz /usr/bin/vo
    # Debian's own search paths, nothing pointed at the package.
    shells_complete "package" "/usr/local/bin:/usr/bin:/bin" "" ""
    powershell_profile_line "package" /usr/share/vo/README "/usr/local/bin:/usr/bin:/bin"

    if ! run_block "${deb_blocks[1]}" "$work/deb-remove.log"; then
      fail "README, Debian package: uninstall block" "$(tail -n 30 "$work/deb-remove.log")"
    else
      # Every file of the package is gone, and so is every folder that
      # nothing else uses.
      left=()
      while read -r entry; do
        path=/${entry%% -> *}
        [[ -e $path || -L $path ]] && left+=("$path")
      done < <(list_tree "$work/extract")
      while read -r dir; do
        dir=/${dir#./}
        dir=${dir%/}
        [[ -d $dir && -z $(ls -A "$dir") ]] && ! dpkg-query -S "$dir" >/dev/null 2>&1 && left+=("$dir/")
      done < <(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {print $6}')
      status=$(dpkg-query -W -f='${db:Status-Abbrev}' vo 2>/dev/null)
      if ((${#left[@]} == 0)) && [[ $status != ii* ]]; then
        pass "README, Debian package: uninstall removes every installed file"
      else
        fail "README, Debian package: uninstall removes every installed file" "status: $status" "left: ${left[*]}"
      fi
    fi
  else
    fail "README, Debian package: dpkg -i installs it" "$(tail -n 30 "$work/deb-install.log")"
  fi
fi

echo "packaging: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
