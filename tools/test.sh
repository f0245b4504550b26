#!/usr/bin/env bash
# Every test of the project: installs what is missing, builds, and runs the native tests
# (plain and under AddressSanitizer + UndefinedBehaviorSanitizer), the front-end tests,
# the page tests in Chromium, the whole-program tests under a virtual X display, and a short run
# of every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

stage() { printf '\n== %s ==\n' "$*"; }

stage install
bash tools/install.sh

stage "native build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

stage "page tests"
# The native build normally leaves web/dist behind; without it (front end not built there) build it here.
[ -f web/dist/index.html ] || (cd web && npm run build --silent)
(cd web && npm run test:page --silent)

stage "front-end tests"
(cd web && npm test --silent)

stage "native tests"
(cd build && ctest --output-on-failure -j"$jobs")

stage "native tests under ASan + UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_WEB_BUILD=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -LE desktop)

stage "fuzzing: each target over its corpus, then 25 s"
bash tools/fuzz.sh all 25
