# Simulated TK-3x0 devices on free ports of 127.0.0.1, for the scripts that
# show or test the program. Sourced; needs $work, a folder of the caller's.

simulators=()

# A simulated device of the model (27 or 28) at unit 1; its console output
# is added to $work/<name>.log (which the caller may empty at any time), its
# commands come from input (default none).
start_simulator() {  # program, name, model, [input]
  "$1" --model "$3" --unit 1 --tcp 127.0.0.1:0 <"${4:-/dev/null}" >>"$work/$2.log" 2>&1 &
  simulators+=($!)
}

# The port the named simulator reports, once it does.
simulator_port() {  # name
  local port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^Modbus TCP on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$1.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "The simulated $1 did not start:" >&2; cat "$work/$1.log" >&2; return 1; }
  echo "$port"
}

# Ends the simulators and removes $work.
end_simulators() {
  for pid in "${simulators[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
