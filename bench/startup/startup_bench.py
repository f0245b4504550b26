"""Start-up benchmark: cold start to the page's first render, and resident memory of the UI
process and its WebKit web process, for the program and for a bare WebKitGTK window that loads
the same index.html from the same scheme. Both run alternately in the same session on one private
X display; each run gets fresh data folders. Prints medians and the program/reference ratios.

Usage: python3 bench/startup/startup_bench.py BUILD_DIR [RUNS]
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop"))
from desktop_session import Desktop  # noqa: E402

MARK = "QUILLORY-MARK first-render"
SETTLE_SECONDS = 1.0


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def web_process_of(pid):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        if int(fields[1]) == pid and name.startswith("WebKitWebProces"):
            return int(entry)
    return None


def measure(desktop, program):
    for folder in ("data", "cache", "config"):
        shutil.rmtree(os.path.join(desktop.root, folder), ignore_errors=True)
    start = time.monotonic()
    # WebKit writes the console's messages to standard error.
    proc = subprocess.Popen([program], env=desktop.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    try:
        for line in proc.stdout:
            if MARK in line:
                break
        else:
            raise RuntimeError(f"{program} ended before its first render")
        elapsed = time.monotonic() - start
        time.sleep(SETTLE_SECONDS)
        web = web_process_of(proc.pid)
        ui_kib = rss_kib(proc.pid)
        web_kib = rss_kib(web) if web else 0
        return elapsed, ui_kib, web_kib
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    programs = {
        "quillory": os.path.join(build, "bench", "startup", "startup_quillory"),
        "bare window": os.path.join(build, "bench", "startup", "startup_bare_window"),
    }
    desktop = Desktop()
    results = {name: [] for name in programs}
    try:
        measure(desktop, programs["bare window"])  # warms the file cache for both alike
        for _ in range(runs):
            for name, program in programs.items():
                results[name].append(measure(desktop, program))
    finally:
        desktop.close()

    def median(name, column):
        return statistics.median(r[column] for r in results[name])

    rows = [("first render (ms)", 0, 1000.0), ("UI process RSS (MiB)", 1, 1 / 1024),
            ("web process RSS (MiB)", 2, 1 / 1024)]
    print(f"{'median of ' + str(runs) + ' runs':<24}{'quillory':>12}{'bare window':>14}{'ratio':>9}")
    for label, column, scale in rows:
        ours, reference = median("quillory", column), median("bare window", column)
        print(f"{label:<24}{ours * scale:>12.1f}{reference * scale:>14.1f}{ours / reference:>9.2f}")
    ours = median("quillory", 1) + median("quillory", 2)
    reference = median("bare window", 1) + median("bare window", 2)
    print(f"{'both processes (MiB)':<24}{ours / 1024:>12.1f}{reference / 1024:>14.1f}{ours / reference:>9.2f}")


if __name__ == "__main__":
    main()
