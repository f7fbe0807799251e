#!/usr/bin/env bash
# Builds the benchmarks (Release, no sanitizers) and runs them all in one go,
# so the figures of ours and of the peers come from the same run on the same
# machine state. Everything talks to loopback only, inside a private network
# namespace where the machine allows it. The full discovery scan takes about
# three minutes with the program's time-outs; pass --no-discovery to skip it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

with_discovery=1
[ "${1:-}" = "--no-discovery" ] && with_discovery=0

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCPL_BUILD_BENCH=ON -DCPL_BUILD_TESTS=OFF
cmake --build build-bench -j "$(nproc)" --target modbus_bench tk3x0_sim_tcp_bench cpl_link_poll_bench cpl_main_window_bench \
  cpl_main_actions_bench cpl_traffic_bench cpl_trend_bench cpl_discovery_bench

run() { echo; echo "== $*"; bash scripts/in-private-netns.sh "$@"; }
run build-bench/bench/modbus/modbus_bench --benchmark_repetitions=20 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
run build-bench/bench/tools/tk3x0_sim_tcp_bench --benchmark_report_aggregates_only=true
run build-bench/bench/link/cpl_link_poll_bench
run build-bench/bin/cpl_main_window_bench
run build-bench/bin/cpl_main_actions_bench
# The diagnostics windows draw off screen.
QT_QPA_PLATFORM=offscreen run build-bench/bench/ui/traffic/cpl_traffic_bench
QT_QPA_PLATFORM=offscreen run build-bench/bench/ui/trend/cpl_trend_bench
if [ "$with_discovery" = 1 ]; then
  run build-bench/bench/ui/discovery/cpl_discovery_bench
fi
