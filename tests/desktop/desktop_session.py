"""A private X display with a tray host, and the program running on it, for whole-program tests.

Every test gets its own Xvfb (on a free display, clients admitted by an authority cookie), trayer,
runtime, data and cache folders and a fake `screencapture` first on PATH; everything is stopped and
removed afterwards.
"""

import json
import os
import secrets
import shutil
import subprocess
import tempfile
import time

FAKE_CAPTURE = "#!/bin/sh\n# Cancels at once, as a user pressing Escape would.\nexit 0\n"

# How long, in seconds, any one wait of a test may take: the program, the display and the tools
# are slow on a machine that is busy several times over, and a wait ends as soon as its condition holds.
PATIENCE = 120.0


def wait_for(predicate, timeout=PATIENCE, what="condition"):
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
        self.runtime = runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        self.bin_dir = os.path.join(self.root, "bin")
        os.mkdir(self.bin_dir)
        self.install_tool("screencapture", FAKE_CAPTURE)
        self.authority = os.path.join(self.root, "xauthority")
        self.env.update(
            XDG_RUNTIME_DIR=runtime,
            XDG_DATA_HOME=os.path.join(self.root, "data"),
            XDG_CACHE_HOME=os.path.join(self.root, "cache"),
            XDG_CONFIG_HOME=os.path.join(self.root, "config"),
            TMPDIR=self.root,
            PATH=self.bin_dir + os.pathsep + self.env.get("PATH", "/usr/bin:/bin"),
            XAUTHORITY=self.authority,
            NO_AT_BRIDGE="1",
            GDK_BACKEND="x11",
        )
        self.env.pop("WAYLAND_DISPLAY", None)
        # A session of its own: no bus of the session that runs the tests.
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.processes = []
        self._start_display()
        self._start_tray_host()

    def _start_tray_host(self):
        """trayer, waited for until its window is up. Once on a busy machine it ended at once, unable to
        open the display that had just told it was ready; one that ended is started again."""
        argv = ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"]
        self.tray = self._spawn(argv)

        def up():
            if self.tray.poll() is not None:
                self.tray = self._spawn(argv)
                return False
            return bool(self.xdotool("search", "--class", "trayer"))
        wait_for(up, what="the tray host")

    def install_tool(self, name, script=None, link=None):
        """Puts a program first on PATH: a script with this text, or a link to an existing program."""
        path = os.path.join(self.bin_dir, name)
        if os.path.lexists(path):
            os.remove(path)
        if link is not None:
            os.symlink(link, path)
        else:
            with open(path, "w") as f:
                f.write(script)
            os.chmod(path, 0o755)
        return path

    def _spawn(self, argv, env=None, **kwargs):
        proc = subprocess.Popen(argv, env={**self.env, **(env or {})}, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(proc)
        return proc

    def _start_display(self):
        # The server reads every cookie in its file whatever display it names; clients need the real number.
        cookie = secrets.token_hex(16)
        server_authority = os.path.join(self.root, "server-xauthority")
        subprocess.run(["xauth", "-q", "-f", server_authority, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie],
                       check=True, capture_output=True)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-auth", server_authority,
             "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        subprocess.run(["xauth", "-q", "-f", self.authority, "add", self.env["DISPLAY"], "MIT-MAGIC-COOKIE-1",
                        cookie], check=True, capture_output=True)

    def display_access(self, name):
        """A display cookie file of one program's own, which a test can take away and give back."""
        return DisplayAccess(self.authority, os.path.join(self.root, name + ".xauthority"))

    def start_window_manager(self):
        """Openbox, for what needs a window manager (minimising); placement and frames then change."""
        proc = self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True, text=True).stdout,
            what="the window manager")
        return proc

    def run(self, argv, timeout=PATIENCE, env=None):
        """Runs a program to its end; gives (status, stdout). `env` adds to the session's variables."""
        done = subprocess.run(argv, env={**self.env, **(env or {})}, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=timeout)
        return done.returncode, done.stdout + done.stderr

    def start(self, argv, env=None, cwd=None):
        log = open(os.path.join(self.root, f"program-{len(self.processes)}.log"), "w+")
        proc = self._spawn(argv, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=cwd)
        proc.log = log
        return proc

    @staticmethod
    def output(proc):
        proc.log.flush()
        with open(proc.log.name) as f:
            return f.read()

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=PATIENCE)
        return done.stdout.strip()

    def windows(self, name):
        return [w for w in self.xdotool("search", "--name", name).split() if w]

    def map_state(self, window):
        return self._window_info(window).get("Map State", "")

    def _window_info(self, window):
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return fields

    def geometry(self, window):
        fields = self._window_info(window)
        return int(fields["Width"]), int(fields["Height"])

    def placement(self, window):
        """(x, y, width, height) of the window on the screen."""
        fields = self._window_info(window)
        return tuple(int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def main_window(self):
        """The program's viewable window, titled "quillory"."""
        return self._viewable("^quillory$", lambda width: width > 100)

    def tray_icon(self, program="quillory"):
        """The embedded tray icon of `program`: a small window named after the executable."""
        return self._viewable(f"^{program}$", lambda width: width <= 64)

    def _viewable(self, name, fits):
        for w in self.windows(name):
            if self.map_state(w) == "IsViewable" and fits(self.geometry(w)[0]):
                return w
        return None

    def xprop(self, window, name):
        return subprocess.run(["xprop", "-id", window, name], env=self.env, capture_output=True, text=True).stdout

    def open_tray_menu(self, program="quillory"):
        """A left click on the tray icon of `program` (the executable's name), which opens its menu."""
        icon = wait_for(lambda: self.tray_icon(program), what="the tray icon to be embedded")
        self.xdotool("mousemove", "--window", icon, "8", "8", "click", "1")
        wait_for(lambda: any("_NET_WM_WINDOW_TYPE_POPUP_MENU" in self.xprop(w, "_NET_WM_WINDOW_TYPE")
                             for w in self.xdotool("search", "--onlyvisible", "--name", f"^{program}$").split()),
                 what="the tray menu to open")

    def leftover_processes(self):
        """The command lines of running processes that carry this session's environment, other than
        those the session started itself: what programs run on it left behind."""
        own = {proc.pid for proc in self.processes}
        mark = f"XDG_RUNTIME_DIR={self.runtime}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in own or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark not in f.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    found.append(f.read().replace(b"\0", b" ").decode(errors="replace").strip())
            except OSError:  # ended meanwhile, or another user's
                continue
        return found

    def quit_from_tray(self, program="quillory"):
        """Chooses "Quit" in the tray menu of `program`."""
        self.open_tray_menu(program)
        self.xdotool("key", "Down", "Down", "Return")

    def window_text(self, window):
        """The text that can be read in `window` on the screen."""
        x, y, width, height = self.placement(window)
        shot = os.path.join(self.root, "window-text.png")
        self.screenshot(shot)
        subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "-resize", "200%", shot],
                       check=True, timeout=30)
        return subprocess.run(["tesseract", shot, "stdout"], capture_output=True, text=True, check=True,
                              timeout=60).stdout

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=PATIENCE)

    def close(self):
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            if hasattr(proc, "log"):
                proc.log.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class DisplayAccess:
    """Connections made with `env` are admitted until `revoke`, as screen capture is until a user
    withdraws it; connections already open stay."""

    def __init__(self, session_authority, path):
        self._session_authority = session_authority
        self.path = path
        self.env = {"XAUTHORITY": path}
        self.restore()

    def revoke(self):
        open(self.path, "w").close()

    def restore(self):
        shutil.copyfile(self._session_authority, self.path)


def probe_reports(text):
    """The page probe's reports in the program's output, in order."""
    reports = []
    for line in text.splitlines():
        marker = line.find("QUILLORY-PROBE ")
        if marker >= 0:
            reports.append(json.loads(line[marker + len("QUILLORY-PROBE "):]))
    return reports


def web_processes(root):
    """The WebKit web processes among the descendants of `root`."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    found = []
    for pid in parents:
        ancestor = parents.get(pid)
        while ancestor and ancestor != root:
            ancestor = parents.get(ancestor)
        if ancestor == root:
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if b"WebKitWebProcess" in f.read():
                        found.append(pid)
            except OSError:
                pass
    return found
