#!/usr/bin/env bash
# Every benchmark, one after the other (none disturbs another), and one table of their ratios; each
# ratio compares this program with a reference measured side by side in the same run.
#   bench/run.sh [BUILD_DIR] [RUNS]      raw outputs: artifacts/bench/*.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
raw=$root/artifacts/bench
mkdir -p "$raw"

echo "bench: building" >&2
cmake --build "$build" -j3 --target quillory e2e_probe bench_assets ocr_bench startup_quillory \
  startup_bare_window >/dev/null

# Stripped, as shipped; the bare window embeds the same asset table.
sizes=$(mktemp -d)
trap 'rm -rf "$sizes"' EXIT
strip -o "$sizes/quillory" "$build/src/quillory"
strip -o "$sizes/bare" "$build/bench/startup/startup_bare_window"
printf 'executable, stripped (KiB)  %s  %s\n' "$(($(stat -c %s "$sizes/quillory") / 1024))" \
  "$(($(stat -c %s "$sizes/bare") / 1024))" >"$raw/size.txt"

echo "bench: assets" >&2
"$build/bench/assets/bench_assets" >"$raw/assets.txt"
echo "bench: start-up" >&2
python3 "$root/bench/startup/startup_bench.py" "$build" "$runs" >"$raw/startup.txt"
echo "bench: text recognition" >&2
bash "$root/bench/ocr/run.sh" "$build" "$runs" >"$raw/ocr.txt" 2>"$raw/ocr.log"
echo "bench: capture latency" >&2
python3 "$root/bench/e2e/latency.py" "$build" "$runs" >"$raw/latency.txt"

python3 - "$raw" <<'EOF'
import re
import sys

raw = sys.argv[1]
rows = []  # area, measure, ours, reference, reference value, ratio


def lines(name):
    with open(f"{raw}/{name}.txt") as f:
        return f.read().splitlines()


for line in lines("size"):
    label, ours, bare = re.match(r"(.+?)\s{2}(\d+)\s{2}(\d+)$", line).groups()
    rows.append(("size", label, float(ours), "bare WebKitGTK window", float(bare), int(ours) / int(bare)))

for line in lines("assets"):
    if line.startswith("all entries"):
        stored, plain, floor, serve, ratio = (float(v) for v in line.split()[2:7])
        rows.append(("assets", "asset table stored (KiB)", stored / 1024, "its files decompressed", plain / 1024,
                     stored / plain))
        rows.append(("assets", "serving every asset (us)", serve, "raw Brotli decoder", floor, ratio))

for line in lines("startup")[1:]:
    label, ours, bare, ratio = re.match(r"(.+?)\s{2,}([\d.]+)\s+([\d.]+)\s+([\d.]+)$", line).groups()
    rows.append(("start-up", label, float(ours), "bare WebKitGTK window", float(bare), float(ratio)))

median = {}
for line in lines("ocr"):
    case = re.match(r"(\S+)\s+(words|chara)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)\s+(\d+)\s+[\d.]+\s+(\d+)", line)
    if case:
        name, kind, ours, cli = case.group(1), case.group(2), float(case.group(3)), float(case.group(4))
        measure = f"{name} {'word' if kind == 'words' else 'char'} accuracy (%)"
        rows.append(("recognition", measure, 100 * ours, "tesseract tool", 100 * cli, ours / cli if cli else float("nan")))
        continue
    found = re.match(r"median ms: ours (\d+) cli (\d+) api (\d+)", line)
    if found:
        median["ms"] = [float(v) for v in found.groups()]
    found = re.match(r"median time ratio: cli ([\d.]+) api ([\d.]+)", line)
    if found:
        ours, cli, api = median["ms"]
        rows.append(("recognition", "median time per image (ms)", ours, "tesseract tool", cli, float(found.group(1))))
        rows.append(("recognition", "median time per image (ms)", ours, "warm TessBaseAPI", api, float(found.group(2))))
    found = re.match(r"first (\S+) (\d+) later (\d+) after \S+ (\d+)", line)
    if found:
        name, first, later, resized = found.group(1), float(found.group(2)), float(found.group(3)), float(found.group(4))
        rows.append(("recognition", f"first capture {name} (ms)", first, "a later capture", later, first / later))
        rows.append(("recognition", f"first capture {name} (ms)", first, "later, after another size", resized,
                     first / resized))
    found = re.match(r"memory before (\d+) busy (\d+) idle (\d+)", line)
    if found:
        before, busy, idle = (float(v) / 1024 for v in found.groups())
        rows.append(("recognition", "memory while reading (MiB)", busy, "before any capture", before, busy / before))
        rows.append(("recognition", "memory once idle (MiB)", idle, "before any capture", before, idle / before))

for line in lines("latency")[1:]:
    label, ours, reference, value, ratio = re.match(
        r"(.+?)\s{2,}([\d.]+)\s{2}(.+?)\s{2,}([\d.]+)\s+([\d.]+)$", line).groups()
    rows.append(("capture", f"{label} (ms)", float(ours), reference, float(value), float(ratio)))

print(f"{'area':<12}{'measure':<34}{'quillory':>11}  {'reference':<26}{'value':>11}{'ratio':>8}")
for area, measure, ours, reference, value, ratio in rows:
    print(f"{area:<12}{measure:<34}{ours:>11.1f}  {reference:<26}{value:>11.1f}{ratio:>8.2f}")
EOF
