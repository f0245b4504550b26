#!/usr/bin/env bash
# The capture tool's stand-in on a virtual display ($DISPLAY): a dragged region is written as PNG,
# Escape exits 0 without a file, a display that cannot be opened exits non-zero.
#
# Usage: screencapture_stand_in_test.sh TOOL WATCH_GRABS
set -uo pipefail
tool=$1 watch_grabs=$2
# How long, in seconds, the selection may take to be ready: long, for a machine that is busy many
# times over.
patience=120
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi; }

# Runs the stand-in on FILE in the background (its process number in $pid) and acts as the user with
# the xdotool ARGUMENTS once its selection holds the pointer and the keyboard.
select_with() {
  local file=$1 watcher
  shift
  coproc watcher { "$watch_grabs" "$patience"; }
  read -r -u "${watcher[0]}" _  # "watching"
  "$tool" -i -o -x "$file" & pid=$!
  if read -r -u "${watcher[0]}" _; then
    xdotool "$@"
  else
    echo "FAILED: the selection did not take the pointer and the keyboard within $patience s"
    failures=$((failures + 1))
    kill $pid
  fi
}

select_with "$work/region.png" mousemove 40 40 mousedown 1 mousemove 100 80 mousemove 240 140 mouseup 1
wait $pid; status=$?
check "a dragged region exits 0" '[ $status -eq 0 ]'
check "the region is written as a 200x100 PNG" '[ "$(identify -format "%m %wx%h" "$work/region.png")" = "PNG 200x100" ]'

select_with "$work/cancelled.png" key Escape
wait $pid; status=$?
check "Escape exits 0" '[ $status -eq 0 ]'
check "Escape writes no file" '[ ! -e "$work/cancelled.png" ]'
check "nothing partial is left behind" '[ -z "$(ls -A "$work" | grep screencapture)" ]'

DISPLAY=:65000 "$tool" -i -o -x "$work/none.png" 2>/dev/null; status=$?
check "a display that cannot be opened exits non-zero" '[ $status -ne 0 ] && [ ! -e "$work/none.png" ]'

"$tool" -i -q "$work/bad.png" 2>/dev/null; status=$?
check "an unknown option exits non-zero" '[ $status -ne 0 ]'
exit $((failures > 0))
