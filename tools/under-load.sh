#!/usr/bin/env bash
# Runs a command on a busy machine: two busy loops per core compete with it for as long as it runs,
# as other builds and tests would on a shared or CI machine. Gives the command's exit status.
#
#   tools/under-load.sh bash tools/test.sh
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: tools/under-load.sh COMMAND [ARGUMENT...]" >&2; exit 2; }

loops=()
stop_load() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null; }
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each loop also ends by itself once this script is gone, however it ended.
for _ in $(seq $((2 * $(nproc)))); do
  (while kill -0 $$ 2>/dev/null; do :; done) &
  loops+=($!)
done
echo "under-load: ${#loops[@]} busy loops on $(nproc) cores" >&2
"$@"
