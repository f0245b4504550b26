#!/usr/bin/env bash
# Every test of the project: installs what is missing, builds, and runs the native tests
# (plain and under AddressSanitizer + UndefinedBehaviorSanitizer), the front-end tests,
# the page tests in Chromium, the whole-program tests under a virtual X display, and a short run
# of every fuzz target.
#
# Every stage runs even when an earlier one failed, so that one failure hides nothing else; only
# the tests of a build that failed are skipped. A summary of the stages ends the output, and the
# script fails when any stage did.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
jobs=$(nproc)

declare -a order=()
declare -A outcome=() took=()

# stage NAME NEEDED COMMAND...: runs COMMAND unless the stage NEEDED (when not empty) did not pass.
stage() {
  local name=$1 needed=$2 start=$SECONDS
  shift 2
  order+=("$name")
  if [ -n "$needed" ] && [ "${outcome[$needed]}" != passed ]; then
    outcome[$name]="skipped ($needed ${outcome[$needed]%% *})"
    took[$name]=0
    printf '\n== %s: skipped, %s did not pass ==\n' "$name" "$needed"
    return
  fi
  printf '\n== %s ==\n' "$name"
  if "$@"; then outcome[$name]=passed; else outcome[$name]=failed; fi
  took[$name]=$((SECONDS - start))
}

native_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j"$jobs"
}

page_tests() {
  # The native build normally leaves web/dist behind; without it (front end not built there) build it here.
  { [ -f web/dist/index.html ] || (cd web && npm run build --silent); } &&
    (cd web && npm run test:page --silent)
}

front_end_tests() { (cd web && npm test --silent); }

native_tests() { (cd build && ctest --output-on-failure -j"$jobs"); }

asan_build() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_WEB_BUILD=OFF >/dev/null &&
    cmake --build build-asan -j"$jobs"
}

asan_tests() {
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$jobs" -LE desktop)
}

stage install "" bash tools/install.sh
stage "native build" "" native_build
stage "page tests" "" page_tests
stage "front-end tests" "" front_end_tests
stage "native tests" "native build" native_tests
stage "ASan + UBSan build" "" asan_build
stage "native tests under ASan + UBSan" "ASan + UBSan build" asan_tests
stage "fuzzing: each target over its corpus, then 25 s" "" bash tools/fuzz.sh all 25

printf '\n== summary ==\n'
failed=0
for name in "${order[@]}"; do
  printf '%-50s %-32s %5d s\n' "$name" "${outcome[$name]}" "${took[$name]}"
  [ "${outcome[$name]}" = failed ] && failed=1
done
printf '%-50s %-32s %5d s\n' "all" "$([ $failed -eq 0 ] && echo passed || echo failed)" "$SECONDS"
exit $failed
