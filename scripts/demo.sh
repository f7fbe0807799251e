#!/usr/bin/env bash
# Shows the program at work without hardware: installs what is missing,
# builds the program and the device simulator (Release, in build-release/),
# starts a simulated TK-310 and a simulated TK-320 on free ports of
# 127.0.0.1, and runs cpl-tk3x0 with settings of its own, preset to the
# TK-310. Your own settings (~/.config/Brennmark) are not read or written.
# Closing the program ends the simulators and removes the settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCPL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${CPL_JOBS:-$(nproc)}" --target cpl-tk3x0 tk3x0-sim cpl-tk3x0-preset

work=$(mktemp -d -t cpl-tk3x0-demo.XXXXXX)
. scripts/simulators.sh
trap end_simulators EXIT
trap 'exit 130' INT TERM
start_simulator "$build/bin/tk3x0-sim" TK-310 27
start_simulator "$build/bin/tk3x0-sim" TK-320 28
tk310=$(simulator_port TK-310)
tk320=$(simulator_port TK-320)

export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config-machine
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
"$build/bin/cpl-tk3x0-preset" --tcp "127.0.0.1:$tk310" --unit 1

cat <<EOF
Simulated devices (unit address 1, password "zetra"):
  TK-310  Modbus TCP 127.0.0.1:$tk310  (the program is set up for this one: press Connect)
  TK-320  Modbus TCP 127.0.0.1:$tk320  (Settings: "Modbus TCP", address 127.0.0.1, port $tk320)
Settings of this run: $XDG_CONFIG_HOME (removed when the program ends).
A copy of cpl-tk3x0 that already runs is brought forward instead; close it first.
EOF
# Not exec: the simulators are ended when the program has closed.
"$build/bin/cpl-tk3x0"
