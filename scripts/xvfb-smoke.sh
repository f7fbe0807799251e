#!/usr/bin/env bash
# The installed program under a real X server (Xvfb, platform xcb), worked
# with real input events (xdotool) against the device simulator on
# 127.0.0.1:
#   1. connect: a click on the connect button; the simulator must see the
#      program's polling and its parameter read; a screenshot of the window;
#   2. restart: settings, the Russian language file, save, Yes; the first
#      copy must end and a second copy must come up with a Russian window.
# Installs the build's Runtime component into a temporary folder and runs
# it from there with private settings folders. Needs the private network
# namespace of scripts/in-private-netns.sh (the program's single-instance
# marker and the simulator live there); skips (status 77) outside one.
#
#   scripts/xvfb-smoke.sh <build folder> [<screenshot folder>]
set -euo pipefail
build=$(realpath "${1:?build folder}")
shots=$(realpath -m "${2:-$build/test-output/xvfb}")
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${CPL_PRIVATE_NETNS:-}" != 1 ]; then
  echo "skip: needs the private network namespace of scripts/in-private-netns.sh"
  exit 77
fi
for tool in xvfb-run Xvfb xauth xdotool import; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
export WORK=$work
. "$root/scripts/simulators.sh"
trap end_simulators EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the installed tree -----------------------------------------------------
DESTDIR=$work/stage cmake --install "$build" --prefix /usr --component Runtime >/dev/null
prefix=$work/stage/usr
program=$prefix/bin/cpl-tk3x0
version=$("$program" --version | awk '{print $2}')
title() {  # language file: the main window's title in it
  sed -n 's/^MAIN_TITLE=//p' "$prefix/share/cpl-tk3x0/$1" | sed "s/%s/$version/"
}
text() { sed -n "s/^$2=//p" "$prefix/share/cpl-tk3x0/$1"; }

# --- the simulator ----------------------------------------------------------
mkfifo "$work/sim-in"
start_simulator "$prefix/bin/tk3x0-sim" TK-310 27 "$work/sim-in"
exec 3>"$work/sim-in"
port=$(simulator_port TK-310) || fail "the simulator did not start"
# Measuring a voltage, with its conversion on: the picture shows more rows.
echo "set 100 2" >&3
echo "set 130 1" >&3
# --- the program's settings -------------------------------------------------
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config-machine XDG_RUNTIME_DIR=$work
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
"$build/bin/cpl-tk3x0-preset" --tcp "127.0.0.1:$port" --unit 1 --language english.lng

# --- under the X server -----------------------------------------------------
mkdir -p "$shots"
cat >"$work/session.sh" <<'EOF'
set -euo pipefail
# Dialog units to pixels, as the program lays its windows out.
px() { echo $(((($1) * 3 + 1) / 2)); }
py() { echo $(((($1) * 13 + 4) / 8)); }
# Clicks the centre of a control given in dialog units (left, top, width, height).
click() {  # window, left, top, width, height
  xdotool mousemove --sync --window "$1" "$(px "$2 + $4 / 2")" "$(py "$3 + $5 / 2")" click 1
}
# The first visible window with exactly this title (of this process, if
# given); fails after 30 s.
window() {  # exact title, [pid]
  local found
  found=$(timeout 30 xdotool search --sync --onlyvisible --all ${2:+--pid "$2"} --name "^$1\$" | head -n 1) || true
  [ -n "$found" ] || { echo "FAIL: no window \"$1\"" >&2; cat "$WORK"/program-*.log >&2; exit 1; }
  echo "$found"
}
shot() { import -window "$1" "$SHOTS/$2.png"; }
# Waits until the simulator, whose console is on descriptor 3, has received
# a request matching the pattern.
saw() {  # pattern, seconds
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    : >"$WORK/TK-310.log"
    echo requests >&3
    sleep 0.3
    grep -q "$1" "$WORK/TK-310.log" && return 0
  done
  return 1
}

# 1. Connect with a click; the simulator sees the polling and the read.
QT_QPA_PLATFORM=xcb "$PROGRAM" >"$WORK/program-1.log" 2>&1 &
first=$!
main=$(window "$TITLE_EN" "$first")
click "$main" 18 371 109 26
saw 'function 3 register 100 value 4' 20 || { echo "FAIL: no polling after the click" >&2; exit 1; }
saw 'function 3 register 117 value 8' 20 || { echo "FAIL: the parameters were not read" >&2; exit 1; }
sleep 1  # a few display ticks
shot "$main" connected
echo "ok: connected with a click; the simulator saw the polling and the read"

# 2. Disconnect, choose Russian in the settings, save, and restart.
click "$main" 18 371 109 26
click "$main" 146 371 109 26
dialog=$(window "$SETTINGS_EN" "$first")
click "$dialog" 95 205 95 14
sleep 0.5
xdotool key --delay 100 End Return
click "$dialog" 106 237 94 25
question=$(window "$WARNING_EN" "$first")
xdotool windowfocus --sync "$question" key y
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the first copy ended with status $status" >&2; cat "$WORK/program-1.log" >&2; exit 1; }
second=$(window "$TITLE_RU")
second_pid=$(xdotool getwindowpid "$second")
[ "$second_pid" != "$first" ] || { echo "FAIL: no new copy" >&2; exit 1; }
sleep 0.5
shot "$second" restarted-russian
kill -TERM "$second_pid"
for _ in $(seq 100); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$second_pid" 2>/dev/null || { echo "FAIL: the new copy did not end" >&2; exit 1; }
echo "ok: the restart ended the first copy and brought up a Russian one"
EOF
export PROGRAM=$program SHOTS=$shots
export TITLE_EN TITLE_RU SETTINGS_EN WARNING_EN
TITLE_EN=$(title english.lng)
TITLE_RU=$(title russian.lng)
SETTINGS_EN=$(text english.lng SETT_TITLE)
WARNING_EN=$(text english.lng MSG_TITLE_WARNING)
# A sanitizer build's strict string checks trip over libxkbcommon-x11, which
# hands strndup a keymap name that is not NUL-terminated within its bounds;
# they stay on for everything of ours outside the X session.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0
# The simulator's console stays open on descriptor 3 for saw.
xvfb-run -a -s "-screen 0 1280x900x24 -dpi 96 -nolisten tcp" bash "$work/session.sh"
echo "screenshots: $shots"
