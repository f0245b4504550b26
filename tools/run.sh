#!/usr/bin/env bash
# Runs the program for a local demo: checks for an X display, installs what is missing, builds the
# program and its page (nothing else; tools/test.sh builds the tests and benchmarks), starts the
# local stand-in of the web service when the page talks to it, and stops the stand-in when the
# program ends.
#
# The page's service address is fixed when the page is built (VITE_SERVICE_BASE_URL); the stand-in
# listens on 127.0.0.1:PORT. Give one of them and the other follows from it:
#   bash tools/run.sh                                                  both 127.0.0.1:8787
#   PORT=8790 bash tools/run.sh                                        both 127.0.0.1:8790
#   VITE_SERVICE_BASE_URL=https://service.example bash tools/run.sh    a real service, no stand-in
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

stop() {
  echo "run: $*" >&2
  exit 1
}

# The hot key, the tray and the capture tool are X11's: say so before anything is built.
[ -n "${DISPLAY:-}" ] ||
  stop "DISPLAY is unset: Quillory needs an X11 session. Run it from a desktop session on X11, or start an X server (for example Xvfb) and set DISPLAY to it."

# The stand-in's port and the page's address, one derived from the other. Without either, both
# are the page's default address (web/src/config.ts), which is also the stand-in's default port.
default_port=8787
port=${PORT:-}
if [ -n "$port" ]; then
  [[ "$port" =~ ^[0-9]{1,5}$ ]] && ((10#$port >= 1 && 10#$port <= 65535)) ||
    stop "PORT must be a port number from 1 to 65535, got \"$port\""
  port=$((10#$port))
fi
if [ -n "${VITE_SERVICE_BASE_URL:-}" ]; then
  if [[ "$VITE_SERVICE_BASE_URL" =~ ^http://(127\.0\.0\.1|localhost):([0-9]{1,5})/*$ ]]; then
    address_port=$((10#${BASH_REMATCH[2]}))
    [ -z "$port" ] || [ "$port" -eq "$address_port" ] ||
      stop "PORT=$port and VITE_SERVICE_BASE_URL=$VITE_SERVICE_BASE_URL disagree: give only one of them, the other follows from it"
    port=$address_port
  else
    [ -z "$port" ] ||
      stop "PORT=$port is the local stand-in's port, but a page built for $VITE_SERVICE_BASE_URL does not talk to the stand-in: give only one of them"
  fi
elif [ -n "$port" ]; then
  export VITE_SERVICE_BASE_URL="http://127.0.0.1:$port"
else
  port=$default_port
fi

# Whatever already listens there would answer the page in the stand-in's place.
listening() { timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$1" 2>/dev/null; }
if [ -n "$port" ] && listening "$port"; then
  free=$((port < 65535 ? port + 1 : 1024))
  while listening "$free"; do free=$((free < 65535 ? free + 1 : 1024)); done
  stop "127.0.0.1:$port is taken by another program (or by the stand-in of a run still going), so the service stand-in cannot listen there: stop that program, or choose another port: PORT=$free bash tools/run.sh"
fi

bash tools/install.sh
xdpyinfo >/dev/null 2>&1 ||
  stop "cannot open the X display \"$DISPLAY\": Quillory needs an X11 session, and DISPLAY names no X server that lets this user in (check DISPLAY and XAUTHORITY)."

cmake -S . -B build >/dev/null
cmake --build build --target quillory -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

work=$(mktemp -d)
service_pid="" tail_pid=""
finish() {
  if [ -n "$service_pid" ]; then
    kill -TERM "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  if [ -n "$tail_pid" ]; then wait "$tail_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

if [ -n "$port" ]; then
  log=$work/service.log
  (cd tools/service && exec node --import tsx src/main.ts --port "$port") >"$log" 2>&1 </dev/null &
  service_pid=$!
  deadline=$((SECONDS + 120))
  until grep -q "listening on" "$log"; do
    if ! kill -0 "$service_pid" 2>/dev/null; then
      service_pid=""
      grep -q EADDRINUSE "$log" &&
        stop "127.0.0.1:$port was taken by another program meanwhile: stop that program, or choose another port: PORT=<port> bash tools/run.sh"
      cat "$log" >&2
      stop "the service stand-in ended before it listened on 127.0.0.1:$port"
    fi
    ((SECONDS < deadline)) || stop "the service stand-in did not listen on 127.0.0.1:$port within 120 s"
    sleep 0.2
  done
  # Its lines, the sign-in codes among them, go on to this terminal.
  tail -n +1 -f --pid="$service_pid" "$log" &
  tail_pid=$!
fi

status=0
build/src/quillory "$@" || status=$?
exit "$status"
