"""A throw-away X desktop (Xvfb and openbox) and the means to drive a program in it as a user
does: find its windows by title, click at screen positions, press keys, type, take screenshots.

Everything waits for a condition with a deadline; nothing relies on a fixed pause alone.
Every process started here dies with the harness, also when the harness itself is killed."""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from pngread import read_ppm

TWIPS_PER_PIXEL = 15  # at 96 dpi, which the server is told to report
_PR_SET_PDEATHSIG = 1


class Failure(Exception):
    pass


def _die_with_parent():
    # Runs in the child between fork and exec: a SIGKILLed harness still takes its children along.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setpgid(0, 0)


def _raise_on_signal(signum, _frame):
    raise SystemExit("stopped by signal %d" % signum)


def px(twips):
    return int(round(twips / TWIPS_PER_PIXEL))


def wait_for(what, condition, timeout=15.0, interval=0.05):
    """Polls condition() until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def near(actual, expected, tol=12):
    return all(abs(a - e) <= tol for a, e in zip(actual, expected))


class Geometry:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y)


class XSession:
    def __init__(self, log=print, width=1280, height=1024):
        self.log = log
        self.size = (width, height)
        self.procs = []
        self.tmp = None
        self.display = None
        self.env = None
        self._spy = None

    # -- life cycle -------------------------------------------------------------------------

    def __enter__(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, _raise_on_signal)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, argv, env=None, **kw):
        p = subprocess.Popen(argv, env=env or self.env, preexec_fn=_die_with_parent, **kw)
        self.procs.append(p)
        return p

    def _start(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"):
            if not shutil.which(tool):
                raise FileNotFoundError(tool)
        self.tmp = tempfile.mkdtemp(prefix="vextil-e2e-")
        read_end, write_end = os.pipe()
        w, h = self.size
        xvfb_log = open(os.path.join(self.tmp, "xvfb.log"), "wb")
        # -displayfd lets the server pick a free display and say which once it accepts clients.
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (w, h),
                     "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                    env=dict(os.environ), pass_fds=(write_end,), stdout=xvfb_log,
                    stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise Failure("Xvfb did not start: %s" % self._file_text("xvfb.log"))
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "wm-config"),
            "LANG": "C.UTF-8",
        }
        ob_log = open(os.path.join(self.tmp, "openbox.log"), "wb")
        self._spawn(["openbox"], stdout=ob_log, stderr=subprocess.STDOUT)
        wait_for("the window manager", lambda: "window id" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False), timeout=20)
        self.log("X server %s with openbox is up" % self.display)

    def close(self):
        if self._spy:
            self._spy.stop()
            self._spy = None
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        self.procs = []
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def _file_text(self, name):
        try:
            with open(os.path.join(self.tmp, name), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    # -- programs ---------------------------------------------------------------------------

    def start_program(self, argv, env_extra):
        env = dict(self.env)
        # A sanitizer build is told how to report, as the other tests are.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        env.update(env_extra)
        env["QT_QPA_PLATFORM"] = "xcb"
        log = open(os.path.join(self.tmp, "program.log"), "wb")
        p = self._spawn(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
        return p

    def program_log(self):
        return self._file_text("program.log")

    def run(self, *argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv), r.stderr.strip()))
        return r.stdout

    # -- windows ----------------------------------------------------------------------------

    def windows(self, pid, name=None):
        """Visible top-level windows of the process, menus and popups included."""
        argv = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)]
        if name is not None:
            argv += ["--name", name]
        out = self.run(*argv, check=False)
        return [int(w) for w in out.split()]

    def window_name(self, wid):
        return self.run("xdotool", "getwindowname", str(wid), check=False).strip()

    def wait_window(self, pid, title, timeout=15.0, named_after=False):
        """named_after: the title may go on after the given text (": " and a file name)."""
        pattern = "^%s%s$" % (re.escape(title), "(: .*)?" if named_after else "")
        found = wait_for("a window titled %r" % title,
                         lambda: self.windows(pid, pattern), timeout=timeout)
        return found[0]

    def wait_window_gone(self, wid, what, timeout=15.0):
        wait_for(what, lambda: not self.is_viewable(wid), timeout=timeout)

    def is_viewable(self, wid):
        out = self.run("xwininfo", "-id", str(wid), check=False)
        return "IsViewable" in out

    def geometry(self, wid):
        """The window's client area in screen coordinates."""
        out = self.run("xwininfo", "-id", str(wid))
        num = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return Geometry(num("Absolute upper-left X"), num("Absolute upper-left Y"),
                        num("Width"), num("Height"))

    def wm_state(self, wid):
        return self.run("xprop", "-id", str(wid), "_NET_WM_STATE", check=False)

    def activate(self, wid):
        self.run("xdotool", "windowactivate", "--sync", str(wid))
        wait_for("window %d to have the focus" % wid,
                 lambda: self.run("xdotool", "getactivewindow", check=False).strip() == str(wid))

    # -- input ------------------------------------------------------------------------------

    def click(self, x, y):
        # Then off to a corner where no window lies, so that no tooltip covers what is checked.
        w, h = self.size
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1",
                 "mousemove", "--sync", str(w - 1), str(h - 1))

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "40", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "25", text)

    # -- pictures ---------------------------------------------------------------------------

    def screenshot(self):
        path = os.path.join(self.tmp, "screen.ppm")
        self.run("import", "-window", "root", "-depth", "8", "ppm:" + path)
        return read_ppm(path)

    def save_window_png(self, wid, path):
        """A picture of the window as the user sees it, its window-manager frame included."""
        g = self.geometry(wid)
        left, right, top, bottom = self.frame_extents(wid)
        crop = "%dx%d+%d+%d" % (g.width + left + right, g.height + top + bottom,
                                g.x - left, g.y - top)
        self.run("import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "-strip",
                 path)

    def frame_extents(self, wid):
        out = self.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    # -- the window manager's list of managed windows, watched from before a start ---------

    def watch_clients(self):
        self._spy = ClientListSpy(self)
        self._spy.start()
        return self._spy


class ClientListSpy:
    """Records every change of the window manager's client list and, as soon as a window joins
    it, what kind of window it is. Short-lived windows such as a splash are caught this way
    where polling for them could miss them."""

    def __init__(self, session):
        self.session = session
        self.history = []  # lists of window ids, in the order the lists were seen
        self.info = {}  # window id -> xwininfo -wm text, read when it first joined
        self._lock = threading.Lock()
        self._proc = None
        self._thread = None

    def start(self):
        self._proc = subprocess.Popen(["xprop", "-spy", "-root", "_NET_CLIENT_LIST"],
                                      env=self.session.env, stdout=subprocess.PIPE, text=True,
                                      preexec_fn=_die_with_parent)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        wait_for("the client list watcher", lambda: self.snapshot()[0], timeout=10)

    def _read(self):
        for line in self._proc.stdout:
            if "_NET_CLIENT_LIST" not in line:
                continue
            listed = line.split("#", 1)[1] if "#" in line else ""
            ids = [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", listed)]
            for w in ids:
                if w not in self.info:
                    r = subprocess.run(["xwininfo", "-id", str(w), "-wm"], env=self.session.env,
                                       capture_output=True, text=True)
                    self.info[w] = r.stdout if r.returncode == 0 else ""
            with self._lock:
                self.history.append(ids)

    def snapshot(self):
        with self._lock:
            return list(self.history), dict(self.info)

    def stop(self):
        if self._proc and self._proc.poll() is None:
            self._proc.kill()
            self._proc.wait()
