"""What the whole-program tests and the latency benchmark share, on top of the desktop harness:
the service stand-in on the page's address, the page probe's reports and orders, chat screenshots
and fake capture tools.
"""

import json
import os
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
from desktop_session import PATIENCE, Desktop, probe_reports, wait_for  # noqa: E402,F401

# The embedded page is built with the default service address, so the stand-in must sit there.
SERVICE_PORT = 8787
SERVICE_DIR = os.path.join(ROOT, "tools", "service")
REAL_CAPTURE_TOOL = os.path.join(ROOT, "platform", "linux", "screencapture")
LATIN_FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
HOT_KEY = "super+shift+s"
# The native events that the page probe listens to (as in page_probe.js).
PROBED_EVENTS = ("screenshot-captured", "capture-failed", "deep-link://new-url")


class Service:
    """The service stand-in on 127.0.0.1:8787; it stops with this process (its standard input)."""

    def __init__(self, node_args=()):
        self.base = f"http://127.0.0.1:{SERVICE_PORT}"
        self.proc = subprocess.Popen(
            ["node", "--import", "tsx", *node_args, "src/main.ts", "--port", str(SERVICE_PORT), "--stop-with-stdin"],
            cwd=SERVICE_DIR, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        for line in self.proc.stdout:
            lines.append(line)
            if "listening on" in line:
                break
        else:
            self.proc.wait()
            raise RuntimeError(f"the service stand-in did not start on port {SERVICE_PORT} (is it taken?):\n"
                               + "".join(lines))
        # Keep reading, so that a chatty service never blocks on a full pipe.
        self.lines = lines
        self._reader = threading.Thread(target=lambda: self.lines.extend(self.proc.stdout), daemon=True)
        self._reader.start()

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"content-type": "application/json"})
        with urllib.request.urlopen(request, timeout=PATIENCE) as answer:
            return json.loads(answer.read())

    def session(self, email):
        """A session token for `email`, as a sign-in link carries it."""
        return self._call("POST", "/test/session", {"email": email})["token"]

    def requests(self):
        return self._call("GET", "/test/requests")

    def draft_creates(self):
        """The inputs of every `draft.create` received so far (batch form: one call per request)."""
        return [json.loads(r["body"])["0"] for r in self.calls("draft.create")]

    def calls(self, procedure):
        """The requests that called `procedure` (their CORS preflights aside)."""
        return [r for r in self.requests() if r["method"] != "OPTIONS" and f"/api/trpc/{procedure}" in r["url"]]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._reader.join(timeout=10)


# What would show that an image, rather than its text, left the device: PNG's signature raw, in
# Base64 and in hex, a data URL, and JPEG's start in Base64.
IMAGE_MARKS = ("PNG\r\n\x1a\n", "IHDR", "iVBORw0KGgo", "89504e470d0a1a0a", "data:image/", "/9j/")


def image_marks_in(requests):
    """(url, mark) for every request of the log that carries a trace of image bytes."""
    found = []
    for request in requests:
        wire = request["url"] + json.dumps(request["headers"]) + request["body"]
        found += [(request["url"], mark) for mark in IMAGE_MARKS if mark.lower() in wire.lower()]
    return found


class Page:
    """The page of one running program seen through the probe, and orders given to it by sign-in-scheme
    links that a second launch of `launcher` delivers."""

    def __init__(self, desktop, proc, launcher, env=None):
        self.desktop, self.proc, self.launcher, self.env = desktop, proc, launcher, env

    def output(self):
        return Desktop.output(self.proc)

    def reports(self, what):
        return [r for r in probe_reports(self.output()) if r["what"] == what]

    def wait_screen(self, text, timeout=PATIENCE, after=0.0):
        """The first screen report (made after the epoch time `after`) that shows `text`."""
        def shown():
            if self.proc.poll() is not None:
                raise AssertionError(f"the program ended ({self.proc.returncode}):\n{self.output()[-3000:]}")
            return next((r["value"] for r in self.reports("screen")
                         if r["at"] >= after * 1000 and text in r["value"]["text"]), None)
        try:
            return wait_for(shown, timeout=timeout, what=f"the page to show {text!r}")
        except AssertionError as error:
            screens = self.reports("screen")
            last = screens[-1]["value"]["text"] if screens else "(no screen report)"
            raise AssertionError(f"{error}; it shows:\n{last}\n--- output ---\n{self.output()[-3000:]}") from None

    def launch_again(self, *args):
        status, output = self.desktop.run([self.launcher, *args], env=self.env)
        if status != 0:
            raise AssertionError(f"a second launch with {args} ended with {status}:\n{output}")

    def open_sign_in_link(self, token, shows="Sign in with this link?"):
        """A second launch with a sign-in link; gives the screen of the card it brings up."""
        after = time.time()
        self.launch_again("quillory://auth/callback?" + urllib.parse.urlencode({"token": token}))
        return self.wait_screen(shows, after=after)

    def dialog_button(self, name):
        """The button `name` of the open dialog in the latest screen report, or None."""
        screens = self.reports("screen")
        return next((b for b in screens[-1]["value"]["buttons"] if b["inDialog"] and b["name"] == name), None) if screens else None

    def answer_card(self, button):
        """Presses `button` on the card a sign-in link brought up, once it takes presses; gives the
        screen once the card is gone."""
        wait_for(lambda: (self.dialog_button(button) or {"disabled": True})["disabled"] is False,
                 what=f"{button!r} on the card to take presses")
        after = time.time()
        self.order("click", name=button)
        return wait_for(lambda: next((r["value"] for r in self.reports("screen")
                                      if r["at"] >= after * 1000 and r["value"]["dialog"] is None), None),
                        what=f"the card to close after {button!r}")

    def sign_in_by_link(self, token):
        """Opens a sign-in link and confirms the question it brings up."""
        self.open_sign_in_link(token)
        self.answer_card("Sign in")

    def order(self, action, **params):
        link = f"quillory://probe/{action}?" + urllib.parse.urlencode(params)
        self.launch_again(link)
        done = wait_for(lambda: [r["value"] for r in self.reports("done") if r["value"]["link"] == link],
                        what=f"the probe to carry out {link}")[0]
        if not done["found"]:
            raise AssertionError(f"the probe found nothing for {link}; the page shows:\n"
                                 + self.reports("screen")[-1]["value"]["text"])

    def click_by_pointer(self, window, screen, name):
        """A real pointer click on the button `name` of a screen report: a user gesture to the page."""
        button = next(b for b in screen["buttons"] if b["name"] == name)
        width, height = self.desktop.geometry(window)
        view_width, view_height = screen["viewport"]
        x = width - view_width + button["x"] + button["width"] // 2
        y = height - view_height + button["y"] + button["height"] // 2
        self.desktop.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")


def settle(desktop, window, quiet=1.0, timeout=10.0):
    """Waits until the window's pixels have stayed the same for `quiet` seconds, or `timeout` passed."""
    last, since = None, time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        pixels = subprocess.run(["import", "-window", window, "rgb:-"], env=desktop.env, capture_output=True).stdout
        if pixels != last:
            last, since = pixels, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
        time.sleep(0.2)


def start_probed(desktop, probe, launcher, env=None):
    """The probe build on the desktop, its window shown and the probe listening; gives (page, window)."""
    proc = desktop.start([probe], env=env)
    page = Page(desktop, proc, launcher, env)
    window = wait_for(desktop.main_window, what="the window 'quillory'")
    wait_for(lambda: len(page.reports("listening")) == len(PROBED_EVENTS), what="the probe to listen")
    return page, window


def colours_in(desktop, window):
    shown = subprocess.run(["import", "-window", window, "-format", "%k", "info:"], env=desktop.env,
                           capture_output=True, text=True).stdout
    return int(shown) if shown.isdigit() else 0


def render_chat(path, lines, width=900):
    """A chat window's message: grey bubbles with dark text, one line each, on a white window."""
    draw, y = [], 60
    for line in lines:
        draw += ["-fill", "#e9e9eb", "-draw", f"roundrectangle 30,{y - 40} {width - 30},{y + 16} 18,18",
                 "-fill", "#1c1c1e", "-annotate", f"+54+{y}", line]
        y += 80
    subprocess.run(["convert", "-size", f"{width}x{y}", "xc:white", "-font", LATIN_FONT, "-pointsize", "30", *draw,
                    path], check=True)


def copying_capture_tool(image, log):
    """A capture tool that logs its arguments and 'captures' `image` into its last argument at once."""
    return (f'#!/bin/sh\necho "$@" >> "{log}"\nfor last; do :; done\n'
            f'cp "{image}" "$last.part" && mv "$last.part" "$last"\n')


class ProgramTest(unittest.TestCase):
    """A private desktop and the service stand-in per test; the program is started by the test.
    Run as: MODULE QUILLORY PROBE REQUEST_CLOSE ARTIFACTS_DIR."""

    QUILLORY, PROBE, REQUEST_CLOSE, ARTIFACTS = (sys.argv[1:5] + [""] * 4)[:4]
    EMAIL = "ann@example.com"
    # Node options of the service stand-in, such as a module that changes how it answers.
    SERVICE_ARGS = ()

    def setUp(self):
        os.makedirs(self.ARTIFACTS, exist_ok=True)
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.service = Service(node_args=self.SERVICE_ARGS)
        self.addCleanup(self.service.stop)
        # Whatever a test did, only text may have left the device.
        self.addCleanup(lambda: self.assertEqual(image_marks_in(self.service.requests()), []))
        self.shots = 0

    def shot(self, step, window=None):
        """A screenshot of the display; with `window`, once that window shows more than a blank page
        and has settled (painting and the page's fade-ins trail what the probe reports). A window
        that is never painted still leaves its screenshot, to tell a blank page from no painting."""
        self.shots += 1
        name = f"{self.id().split('.')[-1]}-{self.shots:02d}-{step}.png"
        path = os.path.join(self.ARTIFACTS, name)
        if window is not None:
            try:
                wait_for(lambda: colours_in(self.desktop, window) > 2, what="the window to be painted")
            except AssertionError as error:
                self.desktop.screenshot(path)
                raise AssertionError(f"{error}; the screen then: {path}") from None
            settle(self.desktop, window)
        self.desktop.screenshot(path)

    def start_page(self, env=None):
        return start_probed(self.desktop, self.PROBE, self.QUILLORY, env)

    def signed_in_page(self, env=None):
        page, window = self.start_page(env)
        page.wait_screen("Send code")
        self.token = self.service.session(self.EMAIL)
        page.sign_in_by_link(self.token)
        page.wait_screen("Ready to capture context.")
        return page, window

    def hide(self, window):
        subprocess.run([self.REQUEST_CLOSE, window], env=self.desktop.env, check=True)
        wait_for(lambda: self.desktop.map_state(window) == "IsUnMapped", what="the window to hide")

    def wait_shown(self, window, what="the window to come forward"):
        wait_for(lambda: self.desktop.map_state(window) == "IsViewable", what=what)

    def xprop(self, window, name):
        return self.desktop.xprop(window, name)

    def open_tray_menu(self, program="quillory"):
        self.desktop.open_tray_menu(program)


def main():
    unittest.main(argv=sys.argv[:1], verbosity=2)
