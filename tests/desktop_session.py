"""A throw-away X desktop for end-to-end tests: Xvfb, the openbox window manager, and
helpers that drive it with xdotool, wmctrl and xclip."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from test_runner import waiting_for

# How long a wait for a condition may take: what an idle machine does in milliseconds can take
# seconds on two busy cores, and a wait ends as soon as its condition holds.
WAIT_SECONDS = 30.0


class DesktopSession:
    def __init__(self, width=1024, height=768):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display_pipe:
            display = display_pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        # A runtime folder of the session's own: the accessibility bus that the session bus
        # starts puts its socket there, so desktop tests running at once never share one.
        self.runtime = tempfile.mkdtemp(prefix="zelvora-runtime-")
        # A cache folder of its own too: the program keeps its choice of font there, and a test
        # leaves the user's own alone (the session's first start finds none, the next ones it).
        self.env = dict(os.environ, DISPLAY=":" + display, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CACHE_HOME=os.path.join(self.runtime, "cache"))
        self.env.pop("WAYLAND_DISPLAY", None)
        if "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            subprocess.run(["dbus-update-activation-environment", "DISPLAY=:" + display,
                            "XDG_RUNTIME_DIR=" + self.runtime], check=True, timeout=10)
        # The characters bound to keys of their own (see bind_keys).
        self.bound = set()
        self.start_window_manager()

    def start_window_manager(self, tries=3):
        """Starts openbox and waits until it manages the screen. One that ends before it does
        is started again; what it said is kept, so a failure says why."""
        log_path = os.path.join(self.runtime, "openbox.log")
        for _ in range(tries):
            with open(log_path, "ab") as log:
                self.window_manager = subprocess.Popen(
                    ["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=log)
            managing = self.wait_until(
                lambda: self.window_manager.poll() is not None or
                "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                "openbox to start", raise_on_timeout=False)
            if managing and self.window_manager.poll() is None:
                return
            if self.window_manager.poll() is None:
                break
        with open(log_path, encoding="utf-8", errors="replace") as log:
            said = log.read().strip()
        ended = self.window_manager.poll()
        raise AssertionError(
            "openbox did not start" +
            (f" (it ended with {ended})" if ended is not None else " in time") +
            (f": {said}" if said else ""))

    def close(self):
        for process in (self.window_manager, self.xvfb):
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, check=check)
        return result.stdout.decode("utf-8", "replace")

    @staticmethod
    def wait_until(condition, what, timeout=WAIT_SECONDS, raise_on_timeout=True, last=None):
        """Until condition() is true, and returns it. On timeout, says what it waited for and,
        with last, what last() reads then."""
        waiting_for(what)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        if not raise_on_timeout:
            return None
        said = f", last {last()!r}" if last else ""
        raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{said}")

    def windows(self, title):
        """The ids of the visible windows whose title is exactly title."""
        return self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                        check=False).split()

    def position(self, window):
        """Where window is on the screen: x and y of its top left corner."""
        fields = dict(line.split("=", 1) for line in self.run(
            ["xdotool", "getwindowgeometry", "--shell", window]).split())
        return int(fields["X"]), int(fields["Y"])

    def find_window(self, title, timeout=WAIT_SECONDS):
        """The id of the first visible window whose title is exactly title."""
        found = self.wait_until(lambda: self.windows(title), f"a window titled {title}",
                                timeout)
        return found[0]

    def has_window(self, title):
        return bool(self.windows(title))

    def activate(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window])

    def new_window(self, title, besides=()):
        """The id of a visible window titled title that is none of besides, once there is one."""
        return self.wait_until(lambda: [w for w in self.windows(title) if w not in besides],
                               f"a new window titled {title}")[0]

    def type(self, text):
        self.bind_keys(text)
        self.run(["xdotool", "type", "--delay", "40", text])

    def bind_keys(self, text):
        """Gives each character of text that the keyboard lacks a key of its own, for the rest
        of the session. Without one xdotool binds a key for the moment of each keystroke and
        takes it back at once, and a program that reads the changed keyboard late, as on a
        busy machine, then finds no character on that key."""
        missing = sorted({c for c in text if ord(c) > 0x7e} - self.bound)
        if not missing:
            return
        free = [line.split()[1] for line in self.run(["xmodmap", "-pke"]).splitlines()
                if line.startswith("keycode") and line.rstrip().endswith("=")]
        if len(free) < len(missing):
            raise RuntimeError(f"no free keys left for {missing}")
        for keycode, character in zip(reversed(free), missing):
            keysym = f"U{ord(character):04X}"
            self.run(["xmodmap", "-e", f"keycode {keycode} = {keysym} {keysym}"])
            self.bound.add(character)

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "40", *keys])

    def click(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def close_window(self, title):
        """Asks the window manager to close the window, as its close button does."""
        self.run(["wmctrl", "-c", title])

    def set_clipboard(self, data):
        """Puts data, bytes, on the clipboard: xclip holds it until another owner takes over."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=data, env=self.env,
                       check=True, timeout=10)

    def clipboard(self):
        """The clipboard's text; empty while nobody holds it or its owner does not answer
        within 5 s (a caller that waits for the text asks again)."""
        try:
            return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                  capture_output=True, timeout=5).stdout
        except subprocess.TimeoutExpired:
            return b""

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])


class DesktopTestCase(unittest.TestCase):
    """Tests that share one desktop for their class, each in a fresh folder holding copies of
    the program and of the built files beside it that it needs. The test script sets program
    from its command line."""

    program = None
    # Files beside the built program that each test's folder gets too.
    companions = ()

    @classmethod
    def setUpClass(cls):
        cls.desktop = DesktopSession()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zelvora-test-")
        shutil.copy(self.program, self.folder)
        for name in self.companions:
            built = os.path.join(os.path.dirname(self.program), name)
            if os.path.exists(built):
                shutil.copy(built, self.folder)

    def tearDown(self):
        self.end_programs()
        shutil.rmtree(self.folder, ignore_errors=True)

    def end_programs(self):
        """Kills every program run from this test's folder that is still running, so that a
        test that failed half-way leaves no window for the next test to find or type into."""
        running = [int(entry) for entry in os.listdir("/proc")
                   if entry.isdigit() and self.runs_from_folder(entry)]
        for pid in running:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.desktop.wait_until(lambda: not any(self.runs_from_folder(pid) for pid in running),
                                "the test's programs to end")

    def runs_from_folder(self, pid):
        """Whether process pid is alive and runs a program from this test's folder."""
        try:
            return os.readlink(f"/proc/{pid}/exe").startswith(os.path.join(self.folder, ""))
        except OSError:
            return False
