#!/usr/bin/env bash
# Runs the program for a local demo: installs what is missing, builds, starts the local stand-in of
# the web service (127.0.0.1:8787) when it is there, and stops it when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/install.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"

service_pid=""
stop_service() {
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill -- "-$service_pid" 2>/dev/null || kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT INT TERM

if [ -f tools/service/package.json ] && grep -q '"start"' tools/service/package.json; then
  # Its own process group, so that stopping it also stops what npm started.
  setsid npm --prefix tools/service start &
  service_pid=$!
fi

status=0
build/src/quillory "$@" || status=$?
exit "$status"
