#!/usr/bin/env bash
# Runs a command inside a private network namespace with only loopback up, so
# nothing it does can reach a real network. Where the machine does not allow
# a namespace, the command runs plainly and CPL_PRIVATE_NETNS stays unset;
# tests that need the namespace skip themselves then.
set -euo pipefail
if [ "${CPL_PRIVATE_NETNS:-}" != 1 ] && unshare -rn true 2>/dev/null; then
  exec unshare -rn bash -c 'ip link set lo up && CPL_PRIVATE_NETNS=1 exec "$@"' bash "$@"
fi
exec "$@"
