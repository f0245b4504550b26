#!/usr/bin/env bash
# The recognition benchmark: renders the evaluation set (bench/ocr/render.py: eight languages, chats,
# e-mail panes, forum threads and full screens with a dark sidebar, and harder screens: dark mode,
# device scale 2, 12 px mail with a grey quote, emoji, code, low contrast, full-screen webmail and
# messenger), reads every case with the program's recogniser (warm engines), the tesseract tool with
# the case's -l and a warm TessBaseAPI, scores them as read and as the page sends them after its
# normalisation (bench/ocr/score.py, which runs the page's own code with node), then times the first
# capture after start-up against later ones, the memory that reading one capture takes against the
# tesseract tool's, and the recogniser's memory over a hundred mixed captures and once idle.
#   bench/ocr/run.sh [BUILD_DIR] [RUNS]     KEEP=DIR keeps the rendered set and the readings
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
cmake --build "$build" --target ocr_bench -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3  # Debian's, with python3-pil

"$python" "$root/bench/ocr/render.py" "$work"
# One thread for Tesseract's own parallel sections, in the tool and the warm API alike: on this
# machine that is the tool's fastest setting (the recogniser turns them off itself).
export OMP_THREAD_LIMIT=1
"$build/bench/ocr/ocr_bench" eval "$runs" "$work" "$work/readings.jsonl"
"$python" "$root/bench/ocr/score.py" "$work" "$work/readings.jsonl"
# The first capture of a process: loading starts at the hot-key press, the selection takes 1.5 s;
# the user's locale is the capture's language, as the recogniser loads that script at the press.
# Later captures of the same size, and later ones that follow a capture of another size.
while read -r name locale other; do
  env -u LC_ALL -u LC_MESSAGES LANG="$locale" "$build/bench/ocr/ocr_bench" first "$work" "$name" 1500 "$other"
done <<'CASES'
chat_en en_US.UTF-8 mail_en
screen_ja ja_JP.UTF-8 mail_ja
chat_ko ko_KR.UTF-8 mail_ko
CASES
"$build/bench/ocr/ocr_bench" growth "$work"
# Every case three times, by name: the languages take turns.
mixed=$(for _ in 1 2 3; do cut -f1 "$work/cases.tsv" | sort; done)
# shellcheck disable=SC2086 # one name a word
"$build/bench/ocr/ocr_bench" memory "$work" 6 $mixed
if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$work"/* "$KEEP"/; fi
