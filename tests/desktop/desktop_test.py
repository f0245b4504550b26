"""Whole-program tests: the real program on a private X display with a tray host.

Usage: desktop_test.py QUILLORY PROBE REQUEST_CLOSE HOLD_HOT_KEY ARTIFACTS_DIR
"""

import os
import subprocess
import sys
import unittest

from desktop_session import Desktop, probe_reports, wait_for

QUILLORY, PROBE, REQUEST_CLOSE, HOLD_HOT_KEY, ARTIFACTS = sys.argv[1:6]



class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, program=QUILLORY):
        proc = self.desktop.start([program])
        window = wait_for(lambda: self.main_window(), what="the window 'quillory'")
        return proc, window

    def main_window(self):
        for w in self.desktop.windows("^quillory$"):
            if self.desktop.map_state(w) == "IsViewable" and self.desktop.geometry(w)[0] > 100:
                return w
        return None

    def tray_icon(self):
        for w in self.desktop.windows("^quillory$"):
            if self.desktop.map_state(w) == "IsViewable" and self.desktop.geometry(w)[0] <= 64:
                return w
        return None

    def test_window_close_and_second_launch(self):
        proc, window = self.start()
        self.assertEqual(self.desktop.geometry(window), (800, 600))
        shot = os.path.join(ARTIFACTS, "window.png")
        # The page has rendered once the window's area holds more than its background colour.
        def page_drawn():
            self.desktop.screenshot(shot)
            colours = subprocess.run(["convert", shot, "-crop", "800x600+0+0", "-format", "%k", "info:"],
                                     capture_output=True, text=True, check=True).stdout
            return int(colours) > 2
        wait_for(page_drawn, what="the page to be drawn")

        subprocess.run([REQUEST_CLOSE, window], env=self.desktop.env, check=True)
        wait_for(lambda: self.desktop.map_state(window) == "IsUnMapped", what="the window to hide")
        self.assertIsNone(proc.poll(), "closing the window must not end the program")

        status, output = self.desktop.run([QUILLORY, "some-file.txt"])
        self.assertEqual(status, 0, output)
        wait_for(lambda: self.desktop.map_state(window) == "IsViewable", what="the window to come back")
        self.assertIsNone(proc.poll())

    def test_hot_key_and_tray_quit(self):
        proc, _ = self.start()
        wait_for(self.tray_icon, what="the tray icon to be embedded")
        self.desktop.xdotool("key", "shift+super+s")
        wait_for(lambda: "DEBUG: launching screencapture" in Desktop.output(proc), what="the capture to start")

        icon = self.tray_icon()
        self.desktop.xdotool("mousemove", "--window", icon, "8", "8", "click", "1")
        self.desktop.xdotool("sleep", "0.5", "key", "Down", "Down", "Return")
        self.assertEqual(proc.wait(timeout=20), 0, Desktop.output(proc))
        # Nothing the program started (web processes, a session bus) outlives it.
        left = []

        def none_left():
            left[:] = self.desktop.leftover_processes()
            return not left
        try:
            wait_for(none_left, timeout=10, what="the program's processes to end")
        except AssertionError:
            self.fail(f"still running after Quit: {left}")

    def test_without_a_tray_host_the_program_still_runs(self):
        self.desktop.tray.terminate()
        self.desktop.tray.wait()
        proc, _ = self.start()
        self.desktop.xdotool("key", "shift+super+s")
        wait_for(lambda: "DEBUG: launching screencapture" in Desktop.output(proc), what="the capture to start")
        self.assertIsNone(proc.poll(), Desktop.output(proc))

    def test_a_taken_hot_key_stops_start_up(self):
        holder = self.desktop.start([HOLD_HOT_KEY])
        wait_for(lambda: "held" in Desktop.output(holder), what="the other program's grab")
        status, output = self.desktop.run([QUILLORY])
        self.assertNotEqual(status, 0)
        self.assertIn("Failed to setup app: error encountered during setup hook: hot key", output)
        self.assertIn("already taken", output)
        self.assertIsNone(self.tray_icon(), "no tray icon after a failed registration")

    def test_without_a_display_the_build_fails_with_101(self):
        env = dict(self.desktop.env)
        env.pop("DISPLAY")
        done = subprocess.run([QUILLORY], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 101, done.stderr)
        self.assertIn("GTK could not be initialised", done.stderr)

    def test_page_sees_the_shell(self):
        proc, _ = self.start(PROBE)
        reports = wait_for(lambda: [r for r in probe_reports(Desktop.output(proc)) if r["what"] == "listen"] and
                           probe_reports(Desktop.output(proc)), what="the page probe")
        by_kind = {r["what"]: r["value"] for r in reports}
        self.assertEqual(by_kind["platform"], "MacIntel")
        wait_for(lambda: any(r["what"] == "version" for r in probe_reports(Desktop.output(proc))),
                 what="the version answer")
        version = [r["value"] for r in probe_reports(Desktop.output(proc)) if r["what"] == "version"][0]
        self.assertEqual(version, {"ok": True, "value": "0.3.8"})

        status, output = self.desktop.run([QUILLORY, "quillory://auth/callback?token=t"])
        self.assertEqual(status, 0, output)
        self.assertTrue(by_kind["listen"]["ok"], by_kind["listen"])
        event = wait_for(lambda: [r["value"] for r in probe_reports(Desktop.output(proc)) if r["what"] == "event"],
                         what="the deep-link event")[0]
        self.assertEqual(event["event"], "deep-link://new-url")
        self.assertEqual(event["payload"], ["quillory://auth/callback?token=t"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
