"""Whole-program tests: the program under attack on its web processes.

Usage: web_process_test.py QUILLORY
"""

import os
import signal
import sys
import time
import unittest

from desktop_session import PATIENCE, Desktop, wait_for, web_processes

QUILLORY = sys.argv[1]

ATTACKS = 20
NOTICE = "so its page is not loaded again"


def report_socket(pid):
    """The socket on which web process `pid` tells the program its process id, first thing, and
    which it closes then: its third argument names it. WebKit aborts the whole program when a web
    process dies before that, and nothing a program can do prevents it, so the attack starts its
    clock there. Gives the socket's place and what it links to, or None once it is gone: closed, or
    its number already taken by a file that the process opened after reporting."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            number = f.read().split(b"\0")[3].decode()
        path = f"/proc/{pid}/fd/{number}"
        link = os.readlink(path)
        return (path, link) if link.startswith("socket:") else None
    except (OSError, IndexError):
        return None


def has_reported(socket):
    if socket is None:
        return True
    path, link = socket
    try:
        return os.readlink(path) != link
    except OSError:
        return True


class WebProcessTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def attack(self, proc, after):
        """Kills each new web process of `proc` `after` seconds after it has reported, up to ATTACKS
        times, or until the program gives its page up; gives the number killed."""
        killed = set()
        deadline = time.monotonic() + 3 * PATIENCE
        while len(killed) < ATTACKS and NOTICE not in Desktop.output(proc):
            self.assertIsNone(proc.poll(), Desktop.output(proc))
            self.assertLess(time.monotonic(), deadline, "the attack did not end")
            new = [pid for pid in web_processes(proc.pid) if pid not in killed]
            if not new:
                time.sleep(0.01)
                continue
            pid = new[0]
            socket = report_socket(pid)
            wait_for(lambda: has_reported(socket), timeout=PATIENCE, what="the web process to report")
            time.sleep(after)
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            killed.add(pid)
        return len(killed)

    def test_killing_every_new_web_process_ends_in_a_notice_and_the_program_lives_on(self):
        for after in (0, 0.3, 1, 3):
            with self.subTest(after=after):
                proc = self.desktop.start([QUILLORY])
                try:
                    window = wait_for(self.desktop.main_window, timeout=PATIENCE, what="the window 'quillory'")
                    wait_for(self.desktop.tray_icon, timeout=PATIENCE, what="the tray icon to be embedded")
                    killed = self.attack(proc, after)
                    wait_for(lambda: NOTICE in Desktop.output(proc), timeout=PATIENCE, what="the page to be given up")
                    self.assertLess(killed, ATTACKS, Desktop.output(proc))
                    self.assertIn("reloading its page in 500 ms", Desktop.output(proc))
                    wait_for(lambda: "stopped working" in " ".join(self.desktop.window_text(window).split()),
                             timeout=PATIENCE, what="the notice in the window")
                    self.assertIsNone(proc.poll(), Desktop.output(proc))
                    self.desktop.quit_from_tray()
                    self.assertEqual(proc.wait(timeout=PATIENCE), 0, Desktop.output(proc))
                finally:
                    # A failed attack must not leave its program to take the next one's place.
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
