#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, once the display accepts connections: the X
# server picks a free display number itself, so tests running side by side never meet, and admits
# only clients with this run's cookie. Gives the command's exit status.
#
#   with_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
# Seconds the server may take to start: long, for a machine that is busy several times over.
patience=120

keys=$(mktemp -d)
server=
trap '[ -z "$server" ] || { kill $server 2>/dev/null; wait $server; }; rm -rf "$keys"' EXIT
touch "$keys/server" "$keys/client"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads every cookie in its file whatever display it names; clients need the real number.
xauth -q -f "$keys/server" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || exit 1
# The server writes its display number once it accepts connections.
coproc xvfb { exec Xvfb -displayfd 1 -auth "$keys/server" -screen 0 1280x800x24 -nolisten tcp 2>/dev/null; }
server=$xvfb_PID
if ! read -r -t "$patience" number <&"${xvfb[0]}"; then
  echo "with_display: Xvfb did not accept connections within $patience s" >&2
  exit 1
fi
xauth -q -f "$keys/client" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" || exit 1
DISPLAY=:$number XAUTHORITY=$keys/client "$@"
