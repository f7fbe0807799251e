#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, builds the
# suite with AddressSanitizer and UndefinedBehaviorSanitizer (warnings are
# errors) and runs it, runs every fuzz target briefly on its seed corpus, runs
# the threaded tests again under ThreadSanitizer, then builds the Debian
# package and checks it and the installed tree (scripts/test-package.sh).
# Everything runs inside a private network namespace where the machine allows
# one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

bash scripts/check-format.sh

jobs=${CPL_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCPL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
bash scripts/in-private-netns.sh ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 300

bash scripts/in-private-netns.sh bash scripts/fuzz.sh "${CPL_FUZZ_SECONDS:-30}"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCPL_TSAN=ON
cmake --build build-tsan -j "$jobs" --target cpl_tsan_tests
bash scripts/in-private-netns.sh ctest --test-dir build-tsan -L tsan -j "$jobs" --output-on-failure --timeout 300

bash scripts/in-private-netns.sh bash scripts/test-package.sh
