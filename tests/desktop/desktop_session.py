"""A private X display with a tray host, and the program running on it, for whole-program tests.

Every test gets its own Xvfb (on a free display), trayer, runtime, data and cache folders and a
fake `screencapture` first on PATH; everything is stopped and removed afterwards.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time

FAKE_CAPTURE = "#!/bin/sh\n# Cancels at once, as a user pressing Escape would.\nexit 0\n"


def wait_for(predicate, timeout=20.0, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


class Desktop:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quillory-desktop-")
        self.env = dict(os.environ)
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        bin_dir = os.path.join(self.root, "bin")
        os.mkdir(bin_dir)
        capture = os.path.join(bin_dir, "screencapture")
        with open(capture, "w") as f:
            f.write(FAKE_CAPTURE)
        os.chmod(capture, 0o755)
        self.env.update(
            XDG_RUNTIME_DIR=runtime,
            XDG_DATA_HOME=os.path.join(self.root, "data"),
            XDG_CACHE_HOME=os.path.join(self.root, "cache"),
            XDG_CONFIG_HOME=os.path.join(self.root, "config"),
            TMPDIR=self.root,
            PATH=bin_dir + os.pathsep + self.env.get("PATH", "/usr/bin:/bin"),
            NO_AT_BRIDGE="1",
            GDK_BACKEND="x11",
        )
        self.env.pop("WAYLAND_DISPLAY", None)
        self.processes = []
        self._start_display()
        self.tray = self._spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"])

    def _spawn(self, argv, **kwargs):
        proc = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(proc)
        return proc

    def _start_display(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def run(self, argv, timeout=30):
        """Runs a program to its end; gives (status, stdout)."""
        done = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)
        return done.returncode, done.stdout + done.stderr

    def start(self, argv):
        log = open(os.path.join(self.root, f"program-{len(self.processes)}.log"), "w+")
        proc = self._spawn(argv, stdout=log, stderr=subprocess.STDOUT)
        proc.log = log
        return proc

    @staticmethod
    def output(proc):
        proc.log.flush()
        with open(proc.log.name) as f:
            return f.read()

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)
        return done.stdout.strip()

    def windows(self, name):
        return [w for w in self.xdotool("search", "--name", name).split() if w]

    def map_state(self, window):
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
        for line in info.splitlines():
            if "Map State:" in line:
                return line.split(":", 1)[1].strip()
        return ""

    def geometry(self, window):
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return int(fields["Width"]), int(fields["Height"])

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=30)

    def close(self):
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def probe_reports(text):
    """The page probe's reports in the program's output, in order."""
    reports = []
    for line in text.splitlines():
        marker = line.find("QUILLORY-PROBE ")
        if marker >= 0:
            reports.append(json.loads(line[marker + len("QUILLORY-PROBE "):]))
    return reports
