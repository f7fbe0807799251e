#!/usr/bin/env bash
# Builds every libFuzzer target with clang (build-fuzz/) and runs each for a
# while on its seed corpus in tests/fuzz-corpus/<target>/, two at a time.
# What a run finds goes to build-fuzz/fuzz-work/, never into the repository.
# A crash, a leak, a sanitizer report or a slow input fails the script and
# leaves the input in build-fuzz/fuzz-artifacts/.
#
#   bash scripts/fuzz.sh            # 30 s per target, as the test command runs it
#   bash scripts/fuzz.sh 600        # ten minutes per target
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-30}
jobs=${CPL_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCPL_BUILD_FUZZERS=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers

mapfile -t fuzzers < <(find build-fuzz/tests -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
for binary in "${fuzzers[@]}"; do
  name=$(basename "$binary")
  [ -d "tests/fuzz-corpus/$name" ] || { echo "$name has no seed corpus in tests/fuzz-corpus/$name" >&2; exit 1; }
done

mkdir -p build-fuzz/fuzz-work build-fuzz/fuzz-artifacts build-fuzz/fuzz-logs
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

run_one() {
  local binary=$1 seconds=$2 name
  name=$(basename "$binary")
  mkdir -p "build-fuzz/fuzz-work/$name"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/fuzz-artifacts/$name-" \
      "build-fuzz/fuzz-work/$name" "tests/fuzz-corpus/$name" >"build-fuzz/fuzz-logs/$name.log" 2>&1; then
    echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/fuzz-logs/$name.log" | tail -1)"
  else
    echo "$name FAILED; the end of its log:" >&2
    tail -40 "build-fuzz/fuzz-logs/$name.log" >&2
    return 1
  fi
}
export -f run_one
printf '%s\n' "${fuzzers[@]}" | xargs -P 2 -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
