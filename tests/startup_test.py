"""The start, traced with strace in an Xvfb desktop: what the program opens before its window
is up, and what it leaves alone."""

import glob
import os
import subprocess
import sys
import threading
import unittest

from desktop_session import DesktopTestCase
import test_runner



class StartupTest(DesktopTestCase):
    # The plugins beside the program: with sound off and an unshared tally neither may be
    # loaded.
    companions = ("libzelvora_sound.so", "libzelvora_sharing.so")

    def setUp(self):
        super().setUp()
        self.write_note("")

    def write_note(self, note):
        with open(os.path.join(self.folder, "Sum.ini"), "wb") as tally:
            tally.write(b"[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n"
                        b"[Note]\nNote=" + note.encode() + b"\n")

    def opened(self):
        """The paths the program opened until its first frame was out, and in its whole run:
        the second start, once the first has cached its choice of font."""
        log = os.path.join(self.folder, "trace")
        config = os.path.join(self.folder, "config")
        env = dict(self.desktop.env, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(self.folder, "data"),
                   XDG_CACHE_HOME=os.path.join(self.folder, "cache"))
        first = subprocess.Popen([os.path.join(self.folder, "zelvora")], cwd=self.folder, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.desktop.find_window("Zelvora", timeout=30)
        # The first start is done once it has cached its choice of font.
        self.desktop.wait_until(
            lambda: os.path.exists(os.path.join(self.folder, "cache", "Korvel", "Zelvora",
                                                "startup-font")), "the choice of font cached")
        self.desktop.close_window("Zelvora")
        self.assertEqual(first.wait(timeout=30), 0)
        # Qt's widget painting log says when the first frame is flushed to the window.
        process = subprocess.Popen(
            ["strace", "-f", "-qq", "-e", "trace=openat,open,mmap", "-o", log,
             os.path.join(self.folder, "zelvora")],
            cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(env, QT_LOGGING_RULES="qt.widgets.painting=true",
                     QT_FORCE_STDERR_LOGGING="1"),
            text=True, errors="replace")
        def paths():
            with open(log, encoding="utf-8", errors="replace") as trace:
                return [(line.split('"')[1], line.split('"')[2]) for line in trace
                        if '"' in line and "ENOENT" not in line]
        for line in process.stderr:
            if line.startswith("qt.widgets.painting: Flushing"):
                break
        until_shown = paths()
        # The rest of the log is read away, so that the program never waits on its pipe.
        threading.Thread(target=process.stderr.read, daemon=True).start()
        self.desktop.find_window("Zelvora", timeout=30)
        with open(log, encoding="utf-8", errors="replace") as trace:
            # Code made at run time: PCRE2's JIT, when a regular expression is compiled.
            self.jit_until_shown = [line for line in trace if "mmap(" in line
                                    and "PROT_EXEC" in line and "MAP_ANONYMOUS" in line]
        # Long enough for what the window does once it is up.
        self.desktop.type("a")
        self.desktop.close_window("Zelvora")
        self.assertEqual(process.wait(timeout=30), 0)
        return until_shown, [path for path, _ in paths()]

    def test_each_file_is_read_once_and_nothing_that_can_wait(self):
        with_flags, whole_run = self.opened()
        opened = [path for path, _ in with_flags]
        tally = os.path.join(self.folder, "Sum.ini")
        # Read once; opened read-write once more by the lock, which reads nothing.
        self.assertEqual([flags.split(",")[1].strip().split("|")[0]
                          for path, flags in with_flags if path == tally],
                         ["O_RDWR", "O_RDONLY"], "the tally file")
        # The small configuration: one font file before the window is up.
        fonts = {os.path.realpath(path) for path in opened
                 if path.endswith((".ttf", ".ttc", ".otf", ".pfb"))}
        self.assertEqual(len(fonts), 1, fonts)
        # No regular expression is compiled before the window is up.
        self.assertEqual(self.jit_until_shown, [])
        translations = [path for path in opened if path.endswith("qtbase_zh_CN.qm")]
        self.assertEqual(len(translations), 1, "Qt's translations")
        # Fontconfig reads the configuration files it uses, not the examples beside them.
        used = {os.path.realpath(path) for path in glob.glob("/etc/fonts/conf.d/*.conf")}
        examples = [path for path in opened if "/conf.avail/" in path
                    and os.path.realpath(path) not in used]
        self.assertEqual(examples, [])
        # Sound is off: neither the plugin nor the media libraries are loaded.
        loaded = [os.path.basename(path) for path in whole_run if ".so" in path]
        # An unshared tally loads neither the sharing plugin nor Qt Sql.
        for library in ("libzelvora_sound.so", "libQt6Multimedia.so.6",
                        "libQt6TextToSpeech.so.6", "libQt6Network.so.6",
                        "libzelvora_sharing.so", "libQt6Sql.so.6", "libpq.so.5"):
            self.assertNotIn(library, loaded)
        # The group boxes' frame picture comes from the built-in PNG reader: no image-format
        # plugin is loaded (the JPEG one would bring libjpeg).
        self.assertEqual([name for name in loaded if name.startswith("libjpeg")], [])

    def test_a_note_the_chinese_font_cannot_draw_brings_every_font_before_the_first_frame(self):
        thai = subprocess.run(["fc-match", "--format=%{file}", ":lang=th"], capture_output=True,
                              text=True, check=True).stdout
        self.assertIn("/tlwg/", thai, "a Thai font is installed")
        self.write_note("สวัสดี ⚠")
        with_flags, _ = self.opened()
        fonts = {os.path.realpath(path) for path, _ in with_flags
                 if path.endswith((".ttf", ".ttc", ".otf", ".pfb"))}
        self.assertIn(os.path.realpath(thai), fonts)


if __name__ == "__main__":
    DesktopTestCase.program = os.path.abspath(sys.argv.pop(1))
    test_runner.main()
