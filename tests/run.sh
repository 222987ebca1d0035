#!/usr/bin/env bash
# Checks the source format, then builds vo and runs every test three times:
# a statically linked release build, a dynamically linked release build, and
# a build under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# start-up instruction budget, the fuzz targets and the packaging checks.
#
# Installs what the tests need when it is missing and this runs as root;
# otherwise, or when a package cannot be installed, it names each missing
# package with what needs it, and stops.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
ci=${CI:-}

# Each package with what needs it, for the line that names it when missing.
packages=(
  "cmake=the build" "ninja-build=the build" "g++=the build" "libgtest-dev=the unit and process tests"
  "bash-completion=the bash completion tests" "zsh=the zsh completion tests" "fish=the fish completion tests"
  "tmux=the keystroke tests and the packaging checks" "shellcheck=the bash script checks"
  "clang-14=the fuzz build" "libclang-rt-14-dev=the fuzz build" "clang-format-14=the source format check"
  "valgrind=the start-up instruction budget" "hyperfine=the benchmark"
  "lintian=the packaging checks" "groff-base=the packaging checks" "man-db=the packaging checks"
  "dpkg-dev=the packaging checks" "file=the packaging checks"
  "strace=the process-count tests" "unicode-data=the quoting test against the Unicode database"
)
# A missing package stops the run here rather than in a build that then fails.
bash "$root/tools/ensure-packages.sh" "${packages[@]}" || exit 1

# PowerShell comes from the .NET tool feed; the SDK is there for this alone.
# 7.6.9 is the pwsh on PATH; 7.6.10 goes beside it, in ~/.dotnet/pwsh-7.6.10,
# where tests/shells/powershell/tests.cmake finds it and runs the suites again.
export PATH="$PATH:$HOME/.dotnet/tools"
if ! command -v pwsh >/dev/null || [[ ! -x $HOME/.dotnet/pwsh-7.6.10/pwsh ]]; then
  if command -v dotnet >/dev/null; then
    echo "Installing PowerShell"
    command -v pwsh >/dev/null || dotnet tool install --global PowerShell --version 7.6.9 >/dev/null
    [[ -x $HOME/.dotnet/pwsh-7.6.10/pwsh ]] ||
      dotnet tool install PowerShell --version 7.6.10 --tool-path "$HOME/.dotnet/pwsh-7.6.10" >/dev/null
  else
    echo "pwsh is missing and there is no dotnet to install it: the PowerShell tests cannot run" >&2
    [[ -z $ci ]] || exit 1
  fi
fi
export POWERSHELL_TELEMETRY_OPTOUT=1 POWERSHELL_UPDATECHECK=Off DOTNET_CLI_TELEMETRY_OPTOUT=1

echo "== source format"
bash "$root/tools/check-format.sh"

run_suite() {
  local dir=$1
  shift
  # The configure output is shown only when configuring fails.
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" -G Ninja -DVO_WERROR=ON "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "configuring $dir failed" >&2
    exit 1
  fi
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error
}

echo "== release build"
run_suite "$root/build/release" -DCMAKE_BUILD_TYPE=Release
echo "== release build, dynamically linked"
run_suite "$root/build/dynamic" -DCMAKE_BUILD_TYPE=Release -DVO_LINK_MODE=dynamic
echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVO_SANITIZE=ON

# Further checks, each given the release build folder.
for step in bench/check-instructions.sh fuzz/run.sh packaging/test.sh; do
  echo "== $step"
  bash "$root/$step" "$root/build/release"
done
bash "$root/tests/newer-shells.sh" "$root/build/release"
