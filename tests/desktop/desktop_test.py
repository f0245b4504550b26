"""Whole-program tests: the real program on a private X display with a tray host.

Usage: desktop_test.py QUILLORY PROBE REQUEST_CLOSE HOLD_HOT_KEY ARTIFACTS_DIR
"""

import os
import signal
import subprocess
import sys
import unittest

from desktop_session import PATIENCE, Desktop, probe_reports, wait_for, web_processes

QUILLORY, PROBE, REQUEST_CLOSE, HOLD_HOT_KEY, ARTIFACTS = sys.argv[1:6]



class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, program=QUILLORY, *args):
        proc = self.desktop.start([program, *args])
        window = wait_for(self.desktop.main_window, what="the window 'quillory'")
        return proc, window

    def quit_from_tray_menu(self, proc):
        """Takes "Quit" from the tray menu; the program must end with 0."""
        self.desktop.quit_from_tray()
        try:
            status = proc.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not end within {PATIENCE:.0f} s of Quit:\n{Desktop.output(proc)[-3000:]}")
        self.assertEqual(status, 0, Desktop.output(proc))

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
        wait_for(self.desktop.tray_icon, what="the tray icon to be embedded")
        self.desktop.xdotool("key", "shift+super+s")
        wait_for(lambda: "DEBUG: launching screencapture" in Desktop.output(proc), what="the capture to start")

        self.quit_from_tray_menu(proc)
        # Nothing the program started (web processes, a session bus) outlives it.
        left = []

        def none_left():
            left[:] = self.desktop.leftover_processes()
            return not left
        try:
            wait_for(none_left, what="the program's processes to end")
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
        self.assertIsNone(self.desktop.tray_icon(), "no tray icon after a failed registration")

    def test_without_a_display_the_build_fails_with_101(self):
        env = dict(self.desktop.env)
        env.pop("DISPLAY")
        done = subprocess.run([QUILLORY], env=env, capture_output=True, text=True, timeout=PATIENCE)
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

        # A message nested far too deep is refused with an answer, and the program lives on.
        deep = wait_for(lambda: [r["value"] for r in probe_reports(Desktop.output(proc)) if r["what"] == "deep"],
                        what="the answer to the deep message")[0]
        self.assertFalse(deep["ok"], deep)
        self.assertIn("nested too deeply", deep["value"])
        self.assertIsNone(proc.poll(), Desktop.output(proc))

    def probe_events(self, proc):
        return [r["value"] for r in probe_reports(Desktop.output(proc)) if r["what"] == "event"]

    def test_the_links_of_the_first_launch_reach_the_page_once_it_listens(self):
        proc, _ = self.start(PROBE, "quillory://auth/callback?token=first", "notes.txt")
        event = wait_for(lambda: self.probe_events(proc), what="the first launch's link")[0]
        self.assertEqual(event["payload"], ["quillory://auth/callback?token=first"])

    def test_a_killed_web_process_brings_the_page_back(self):
        proc, _ = self.start(PROBE)
        wait_for(lambda: any(r["what"] == "listen" for r in probe_reports(Desktop.output(proc))), what="the page probe")
        web = web_processes(proc.pid)
        self.assertTrue(web, "the program's web process")
        for pid in web:
            os.kill(pid, signal.SIGKILL)
        wait_for(lambda: "reloading its page" in Desktop.output(proc), what="the notice on standard error")
        wait_for(lambda: len([r for r in probe_reports(Desktop.output(proc)) if r["what"] == "listen"]) == 2,
                 what="the page to load and listen again")

        # The new page hears the next link once: the dead page's listener went with it.
        status, output = self.desktop.run([QUILLORY, "quillory://auth/callback?token=after"])
        self.assertEqual(status, 0, output)
        wait_for(lambda: self.probe_events(proc), what="the link after the reload")
        self.desktop.xdotool("sleep", "1")
        self.assertEqual([e["payload"] for e in self.probe_events(proc)], [["quillory://auth/callback?token=after"]])
        self.assertIsNone(proc.poll())

    def test_relative_base_folders_are_ignored(self):
        # A relative XDG_DATA_HOME or XDG_CACHE_HOME is invalid: the web view keeps its data in the
        # home's default folders, never below the folder the program was started in.
        home = os.path.join(self.desktop.root, "home")
        work = os.path.join(self.desktop.root, "work")
        os.mkdir(home)
        os.mkdir(work)
        proc = self.desktop.start([QUILLORY], env={"HOME": home, "XDG_DATA_HOME": "data", "XDG_CACHE_HOME": "cache"},
                                  cwd=work)
        for folder in (".local/share/quillory/webview", ".cache/quillory/webview"):
            wait_for(lambda: os.path.isdir(os.path.join(home, folder)), what=f"the web view's {folder}")
        for below_work in ("data", "cache/quillory"):
            self.assertFalse(os.path.exists(os.path.join(work, below_work)), below_work)
        self.assertIsNone(proc.poll(), Desktop.output(proc))

    def test_quit_during_a_capture_stops_the_capture_tool(self):
        # The tool waits, as for a user's selection, with a child of its own.
        self.desktop.install_tool("screencapture", "#!/bin/sh\necho $$ > \"$TMPDIR/tool.pid\"\nsleep 600 &\n"
                                  "echo $! > \"$TMPDIR/child.pid\"\nwait\n")
        proc, _ = self.start()
        wait_for(self.desktop.tray_icon, what="the tray icon to be embedded")
        self.desktop.xdotool("key", "shift+super+s")
        wait_for(lambda: read_pid(os.path.join(self.desktop.root, "child.pid")), what="the capture tool")

        self.quit_from_tray_menu(proc)
        for name in ("tool.pid", "child.pid"):
            pid = read_pid(os.path.join(self.desktop.root, name))
            wait_for(lambda: not running(pid), what=f"the capture's {name} to end")


def read_pid(path):
    """The process number written in `path`, or None while there is none."""
    try:
        with open(path) as f:
            text = f.read().strip()
    except OSError:
        return None
    return int(text) if text.isdigit() else None


def running(pid):
    """Whether `pid` is alive (a zombie counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
