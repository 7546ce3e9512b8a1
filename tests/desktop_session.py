"""A throw-away X desktop for end-to-end tests: Xvfb, the openbox window manager, and
helpers that drive it with xdotool, wmctrl and xclip."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest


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
        self.window_manager = subprocess.Popen(
            ["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), "openbox to start")

    def close(self):
        for process in (self.window_manager, self.xvfb):
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, check=check)
        return result.stdout.decode("utf-8", "replace")

    @staticmethod
    def wait_until(condition, what, timeout=15.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}")

    def windows(self, title):
        """The ids of the visible windows whose title is exactly title."""
        return self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                        check=False).split()

    def find_window(self, title, timeout=15.0):
        """The id of the first visible window whose title is exactly title."""
        found = self.wait_until(lambda: self.windows(title), f"a window titled {title}",
                                timeout)
        return found[0]

    def has_window(self, title):
        return bool(self.windows(title))

    def activate(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "40", text])

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "40", *keys])

    def click(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def close_window(self, title):
        """Asks the window manager to close the window, as its close button does."""
        self.run(["wmctrl", "-c", title])

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                              capture_output=True, check=True, timeout=10).stdout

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
        shutil.rmtree(self.folder, ignore_errors=True)
