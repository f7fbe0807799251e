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
simulators=()
cleanup() {
  for pid in "${simulators[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A simulated device of the model on a free port of 127.0.0.1.
start_simulator() {  # model, name
  "$build/bin/tk3x0-sim" --model "$1" --unit 1 --tcp 127.0.0.1:0 </dev/null >"$work/$2.log" 2>&1 &
  simulators+=($!)
}
port_of() {  # name: the port the simulator reports
  local port=
  for _ in $(seq 50); do
    port=$(sed -n 's/^Modbus TCP on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$1.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "The simulated $1 did not start:" >&2; cat "$work/$1.log" >&2; return 1; }
  echo "$port"
}
start_simulator 27 TK-310
start_simulator 28 TK-320
tk310=$(port_of TK-310)
tk320=$(port_of TK-320)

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
