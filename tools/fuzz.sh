#!/usr/bin/env bash
# Fuzzes the parsers of outside input with libFuzzer, built in build-fuzz/ with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   tools/fuzz.sh TARGET SECONDS   one target: its committed corpus, then SECONDS of fuzzing
#   tools/fuzz.sh all SECONDS      every target so, up to four at a time
#   tools/fuzz.sh list             the targets
#
# The committed seeds are tests/fuzz/corpus/TARGET/ (read only); what a run learns goes to
# build-fuzz/corpus/TARGET/, an input that breaks a target to build-fuzz/findings/TARGET/, the
# run's output to build-fuzz/logs/TARGET.log. Keep every finding as a seed once it is mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build-fuzz

# Generous for any one input, on a busy machine too (a seed image of 2048x2048 pixels through the
# text detector takes half a minute there): beyond them an input counts as a hang or a memory blow-up.
per_input=(-timeout=60 -rss_limit_mb=2560)
# New inputs stay small, so that time goes to many of them; seeds may be larger (a regression can
# need its size) and run whole before fuzzing starts.
max_new_input=4096

targets() { for f in tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done; }

usage() {
  echo "usage: tools/fuzz.sh TARGET|all SECONDS, or tools/fuzz.sh list; targets: $(targets | tr '\n' ' ')" >&2
  exit 2
}

build_targets() {
  [ -f web/dist/index.html ] || (cd web && npm run build --silent)
  cmake -S . -B "$build" -DQUILLORY_FUZZ=ON -DQUILLORY_WEB_BUILD=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$build" --target fuzz_targets -j"$(nproc)" >"$build/build.log" 2>&1 ||
    { tail -40 "$build/build.log"; exit 1; }
}

# Runs one target over its seeds, then fuzzes it, the output in its log; fails when the target
# found something.
run_target() {
  local name=$1 seconds=$2
  local binary="$build/tests/fuzz/${name}_fuzz" seeds="tests/fuzz/corpus/$name" corpus="$build/corpus/$name"
  local findings="$build/findings/$name" log="$build/logs/$name.log"
  local options=("${per_input[@]}" -artifact_prefix="$findings/")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  mkdir -p "$corpus" "$findings" "$build/logs"
  export UBSAN_OPTIONS=print_stacktrace=1
  "$binary" "${options[@]}" -runs=0 "$seeds" >"$log" 2>&1 &&
    "$binary" "${options[@]}" -max_len="$max_new_input" -max_total_time="$seconds" -print_final_stats=1 \
      "$corpus" "$seeds" >>"$log" 2>&1
}

# "NAME: 123456 runs, cov 812 ft 2345, corpus 210" from a finished run's log.
summary() {
  local log="$build/logs/$1.log"
  local runs done_line
  runs=$(grep -a '^stat::number_of_executed_units:' "$log" | sed 's/.*: *//' | tail -1)
  done_line=$(grep -aE '^#[0-9]+[[:space:]]+(DONE|INITED)' "$log" | tail -1)
  echo "$1: ${runs:-?} runs, $(sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/cov \1 ft \2, corpus \3/' <<<"$done_line")"
}

report() {
  local name=$1 status=$2
  if [ "$status" -eq 0 ]; then
    echo "passed $(summary "$name")"
  else
    echo "FAILED $name (status $status); the end of $build/logs/$name.log:"
    tail -40 "$build/logs/$name.log"
  fi
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then targets; exit 0; fi
[ $# -eq 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage
mkdir -p "$build"

if [ "$1" != all ]; then
  targets | grep -x "$1" >/dev/null || usage
  build_targets
  status=0
  run_target "$1" "$2" || status=$?
  report "$1" "$status"
  exit "$status"
fi

build_targets
parallel=$(( $(nproc) < 4 ? $(nproc) : 4 ))
declare -A pids=()
passed=0 failed=0
# Reports the target whose run ended first.
reap() {
  local done_pid status=0 name
  wait -n -p done_pid "${pids[@]}" || status=$?
  for name in "${!pids[@]}"; do
    if [ "${pids[$name]}" = "$done_pid" ]; then
      unset "pids[$name]"
      report "$name" "$status"
      if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    fi
  done
}
for name in $(targets); do
  [ ${#pids[@]} -lt "$parallel" ] || reap
  run_target "$name" "$2" &
  pids[$name]=$!
done
while [ ${#pids[@]} -gt 0 ]; do reap; done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
