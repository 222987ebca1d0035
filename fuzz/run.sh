#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build/fuzz, and
# runs each target from a copy of its committed corpus (fuzz/corpus/<target>),
# which is never written to.
#
#   fuzz/run.sh [release-build-dir]
#       each target for VO_FUZZ_SECONDS seconds (default 60 when CI=true,
#       else 10). The release build folder that tests/run.sh passes is not
#       needed: the fuzz build is a build of its own.
#   fuzz/run.sh --long [executions]
#       each target in VO_FUZZ_JOBS parallel jobs (default: every core) until
#       it has run at least `executions` inputs (default 10000000). The
#       working corpus stays in build/fuzz/long/<target>/corpus for the next
#       long run.
#
# Fails on any crash, leak, timeout, out-of-memory or sanitizer report, and
# names the saved input that found it; copy that input into the target's
# corpus once the fault is fixed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
targets=(flag_words quote execute execute_nimbus)

long=0
executions=10000000
if [[ ${1:-} == --long ]]; then
  long=1
  executions=${2:-$executions}
  [[ $executions =~ ^[0-9]+$ && $executions -gt 0 ]] || { echo "fuzz/run.sh: bad execution count: $executions" >&2; exit 2; }
fi
if [[ -n ${CI:-} && $CI != false ]]; then
  seconds=${VO_FUZZ_SECONDS:-60}
else
  seconds=${VO_FUZZ_SECONDS:-10}
fi
jobs=${VO_FUZZ_JOBS:-$(nproc)}

for tool in clang-14 clang++-14; do
  command -v "$tool" >/dev/null || { echo "fuzz/run.sh: $tool is missing (packages clang-14, libclang-rt-14-dev)" >&2; exit 1; }
done

mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVO_FUZZ=ON -DVO_SANITIZE=ON -DVO_WERROR=ON -DVO_BUILD_TESTS=OFF -DVO_BUILD_BENCH=OFF \
    >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "fuzz/run.sh: configuring $build failed" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The options every run shares; the words of the command line are worth a
# dictionary, raw bytes are not.
options() {
  local target=$1
  printf '%s\n' -max_len=4096 -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
  [[ $target == quote ]] || printf '%s\n' "-dict=$root/fuzz/vo.dict"
}

# The executed inputs of every log given, summed.
count_executions() {
  awk '/^stat::number_of_executed_units:/ { total += $2 } END { print total + 0 }' "$@"
}

# Inputs that libFuzzer saved for a fault, in the folder given.
findings() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'slow-unit-*' \) | sort
}

failed=0
for target in "${targets[@]}"; do
  binary=$build/fuzz/${target}_fuzzer
  mapfile -t flags < <(options "$target")
  if (( long )); then
    work=$build/long/$target
    mkdir -p "$work/corpus"
    rm -f "$work"/fuzz-*.log "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*
    cp -n "$root/fuzz/corpus/$target"/* "$work/corpus/" 2>/dev/null || true
    runs=$(( (executions + jobs - 1) / jobs ))
    echo "== $target: $jobs jobs of $runs executions"
    status=0
    # Each job writes fuzz-<n>.log in the current folder.
    (cd "$work" && "$binary" "${flags[@]}" -jobs="$jobs" -workers="$jobs" -runs="$runs" \
      -artifact_prefix="$work/" corpus >/dev/null 2>&1) || status=$?
    logs=("$work"/fuzz-*.log)
  else
    work=$build/runs/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp "$root/fuzz/corpus/$target"/* "$work/corpus/"
    echo "== $target: ${seconds}s"
    status=0
    "$binary" "${flags[@]}" -max_total_time="$seconds" -artifact_prefix="$work/" "$work/corpus" \
      >"$work/fuzz.log" 2>&1 || status=$?
    logs=("$work/fuzz.log")
  fi
  found=$(findings "$work")
  echo "   $(count_executions "${logs[@]}") executions, corpus of $(find "$work/corpus" -type f | wc -l) inputs"
  if (( status != 0 )) || [[ -n $found ]]; then
    failed=1
    echo "!! $target failed (exit status $status); the report:" >&2
    for log in "${logs[@]}"; do
      if grep -qE '^==[0-9]+==|invariant broken|ERROR: libFuzzer|runtime error:' "$log"; then
        sed -n '/invariant broken\|^==[0-9]*==\|runtime error:/,$p' "$log" | head -n 80 >&2
        break
      fi
    done
    while read -r input; do
      [[ -z $input ]] || echo "!! input kept: $input" >&2
    done <<<"$found"
  fi
done
exit "$failed"
