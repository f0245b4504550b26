#!/usr/bin/env bash
# The capture tool's stand-in under a virtual display: a dragged region is written as PNG, Escape
# exits 0 without a file, a display that cannot be opened exits non-zero.
set -uo pipefail
tool=$1
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

# Waits until the stand-in's selection grabbed the pointer, then acts as the user.
when_selecting() {
  for _ in $(seq 100); do pgrep -P "$1" scrot >/dev/null && break; sleep 0.05; done
  sleep 0.3
  shift
  xdotool "$@"
}

"$tool" -i -o -x "$work/region.png" & pid=$!
when_selecting $pid mousemove 40 40 mousedown 1 mousemove 100 80 mousemove 240 140 mouseup 1
wait $pid; status=$?
check "a dragged region exits 0" '[ $status -eq 0 ]'
check "the region is written as a 200x100 PNG" '[ "$(identify -format "%m %wx%h" "$work/region.png")" = "PNG 200x100" ]'

"$tool" -i -o -x "$work/cancelled.png" & pid=$!
when_selecting $pid key Escape
wait $pid; status=$?
check "Escape exits 0" '[ $status -eq 0 ]'
check "Escape writes no file" '[ ! -e "$work/cancelled.png" ]'
check "nothing partial is left behind" '[ -z "$(ls -A "$work" | grep screencapture)" ]'

DISPLAY=:65000 "$tool" -i -o -x "$work/none.png" 2>/dev/null; status=$?
check "a display that cannot be opened exits non-zero" '[ $status -ne 0 ] && [ ! -e "$work/none.png" ]'

"$tool" -i -q "$work/bad.png" 2>/dev/null; status=$?
check "an unknown option exits non-zero" '[ $status -ne 0 ]'
exit $((failures > 0))
