"""Latency of one capture on the real program, from the hot-key press to the service receiving
`draft.create`, and its parts, each against a reference measured in the same run on the same file:

  press -> capture file written      vs  `xdotool key` plus the same capture tool run directly
  capture file -> page has the text  vs  the `tesseract` tool reading the file (one thread)
  page has the text -> request in    vs  one HTTP round trip of the same `draft.create`
  press -> request in (end to end)   vs  the sum of the three references

The page "has the text" when it leaves its reading state (the probe sees "Generating draft...") or
sends the request, whichever it reports first.

Usage: python3 bench/e2e/latency.py BUILD_DIR [RUNS]
"""

import json
import os
import statistics
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from e2e_session import (HOT_KEY, Desktop, Service, copying_capture_tool, render_chat,  # noqa: E402
                         start_probed, wait_for)

ARRIVALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "arrivals.mjs")
# No question mark: the service answers with a draft at once, so every press is one request.
CHAT_LINES = ["Hi Ann, the team lunch moved to Friday.", "Please bring the slides for the review."]


def arrivals(service, path):
    times = []
    for line in list(service.lines):
        if line.startswith("[arrival] "):
            _, at, method, url = line.split()
            if method == "POST" and url.startswith(path):
                times.append(float(at) / 1000)
    return times


def timed(once, runs):
    times = []
    for _ in range(runs):
        start = time.time()
        once()
        times.append(time.time() - start)
    return statistics.median(times)


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    probe, quillory = f"{build}/tests/e2e/e2e_probe", f"{build}/src/quillory"
    service = Service(node_args=("--import", ARRIVALS))
    desktop = Desktop()
    try:
        chat = os.path.join(desktop.root, "chat.png")
        render_chat(chat, CHAT_LINES)
        calls = os.path.join(desktop.root, "calls.log")
        tool = desktop.install_tool("screencapture", copying_capture_tool(chat, calls))
        capture_file = os.path.join(desktop.root, "quillory_last_capture.png")

        page, _ = start_probed(desktop, probe, quillory)
        token = service.session("bench@example.com")
        page.sign_in_by_link(token)
        page.wait_screen("Ready to capture context.")

        parts = {"capture": [], "reading": [], "sending": [], "total": []}
        for run in range(runs + 1):
            before = len(arrivals(service, "/api/trpc/draft.create"))
            pressed = time.time()
            desktop.xdotool("key", HOT_KEY)
            arrived = wait_for(lambda: arrivals(service, "/api/trpc/draft.create")[before:], timeout=60,
                               what="draft.create at the service")[0]
            written = os.stat(capture_file).st_mtime_ns / 1e9
            reports = [r for r in page.reports("screen") if "Generating draft..." in r["value"]["text"]]
            reports += [r for r in page.reports("fetch") if "draft.create" in r["value"]["url"]]
            has_text = min(r["at"] for r in reports if r["at"] / 1000 >= pressed) / 1000
            page.wait_screen("Copy to clipboard", after=pressed)
            if run == 0:
                continue  # the first press warms the caches
            for name, value in (("capture", written - pressed), ("reading", has_text - written),
                                ("sending", arrived - has_text), ("total", arrived - pressed)):
                parts[name].append(value)

        # The references, on the same desktop and the same file.
        capture_ref = timed(lambda: (desktop.xdotool("key", "shift"),
                                     subprocess.run([tool, "-i", "-o", "-x", capture_file], env=desktop.env,
                                                    check=True)), runs)
        tesseract_ref = timed(lambda: subprocess.run(["tesseract", capture_file, "stdout", "-l", "eng"],
                                                     env={**os.environ, "OMP_THREAD_LIMIT": "1"},
                                                     capture_output=True, check=True), runs)
        body = json.dumps({"0": {"ocrText": " ".join(CHAT_LINES), "outputLanguage": "auto", "uiLanguage": "en"}})

        def round_trip():
            request = urllib.request.Request(
                f"{service.base}/api/trpc/draft.create?batch=1", data=body.encode(), method="POST",
                headers={"content-type": "application/json", "authorization": f"Bearer {token}",
                         "x-quillory-app-version": "0.3.8", "accept-language": "en"})
            with urllib.request.urlopen(request, timeout=20) as answer:
                answer.read()
        http_ref = timed(round_trip, runs)
    finally:
        desktop.close()
        service.stop()

    rows = [("press -> capture file", "capture", "xdotool + capture tool", capture_ref),
            ("capture file -> page text", "reading", "tesseract tool", tesseract_ref),
            ("page text -> request in", "sending", "HTTP round trip", http_ref),
            ("press -> request in", "total", "sum of the above", capture_ref + tesseract_ref + http_ref)]
    print(f"{'median of ' + str(runs) + ' presses':<28}{'quillory ms':>12}  {'reference':<24}{'ms':>8}{'ratio':>8}")
    for label, part, reference, ref_seconds in rows:
        ours = statistics.median(parts[part])
        print(f"{label:<28}{ours * 1000:>12.1f}  {reference:<24}{ref_seconds * 1000:>8.1f}{ours / ref_seconds:>8.2f}")


if __name__ == "__main__":
    main()
