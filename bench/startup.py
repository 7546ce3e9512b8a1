"""Start-up time and peak memory of Zelvora against an empty Qt window program, a bare window
with one Chinese label, the same label with Zelvora's start of fontconfig and its font for
Chinese (what showing any Chinese text costs at best), and the controls of Zelvora's window
started the same way without the rest of the program (what its widgets cost), interleaved in
one run in an Xvfb desktop. Zelvora starts as it does once a start has cached its choice of
font: with the small font configuration.

The start-up time runs from the exec until the first frame is shown: the moment the program
flushes its first painted frame to its window, which Qt's widget painting log says on
standard error (the same log in all three programs). Peak memory is the process's peak
resident set. Once, as information, the time with a cold fontconfig cache: a cache folder of
its own, empty, so fontconfig scans the fonts as on the first start after they changed."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from desktop_session import DesktopSession  # noqa: E402

# The first frame varies by a few milliseconds from start to start: enough rounds for a steady
# median.
RUNS = int(os.environ.get("ZELVORA_STARTUP_RUNS", "40"))
LABEL = "统计结果：A=1, 25.00%"
FIRST_FRAME = "qt.widgets.painting: Flushing QRegion"


def measure(desktop, command, title, env=None):
    """Seconds until the first frame is shown, and peak resident memory in KiB."""
    env = dict(env or desktop.env, QT_LOGGING_RULES="qt.widgets.painting=true",
               QT_FORCE_STDERR_LOGGING="1")
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, errors="replace")
    shown = None
    for line in process.stderr:
        if line.startswith(FIRST_FRAME):
            shown = time.monotonic() - started
            break
    if shown is None:
        raise RuntimeError(f"{command} ended before showing a frame")
    # The rest of the log is read away, so that the program never waits on its pipe.
    reader = threading.Thread(target=lambda: process.stderr.read(), daemon=True)
    reader.start()
    desktop.find_window(title)
    desktop.close_window(title)
    _, status, usage = os.wait4(process.pid, 0)
    reader.join(timeout=10)
    if status != 0:
        raise RuntimeError(f"{command} ended with status {status}")
    return shown, usage.ru_maxrss


def cold_fontconfig_env(desktop, folder):
    """The desktop's environment with a fontconfig of the system's files and fonts, but a
    cache folder of its own that is empty."""
    cache = os.path.join(folder, "fontconfig-cache")
    os.mkdir(cache)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as out:
        out.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                  "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
                  "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                  f"  <cachedir>{cache}</cachedir>\n</fontconfig>\n")
    return dict(desktop.env, FONTCONFIG_FILE=conf, XDG_CACHE_HOME=cache)


def main(zelvora, bare):
    folder = tempfile.mkdtemp(prefix="zelvora-startup-")
    desktop = DesktopSession()
    programs = {
        "Zelvora": ([os.path.join(folder, os.path.basename(zelvora))], "Zelvora"),
        "empty": ([bare], "Bare"),
        "label": ([bare, LABEL], "Bare"),
        "label with Zelvora's fonts": ([bare, "--zelvora-fonts", LABEL], "Bare"),
        "Zelvora's widgets alone": ([bare, "--zelvora-widgets"], "Bare"),
    }
    try:
        shutil.copy(zelvora, folder)
        results = {name: [] for name in programs}
        # The first starts create the tally file and cache the choice of font.
        measure(desktop, *programs["Zelvora"])
        measure(desktop, *programs["Zelvora's widgets alone"])
        for round_ in range(RUNS):
            names = list(programs)
            # Each round starts with another program, so none always runs first.
            first = round_ % len(names)
            names = names[first:] + names[:first]
            for name in names:
                results[name].append(measure(desktop, *programs[name]))
        cold = {}
        for name in ("Zelvora", "empty"):
            env = cold_fontconfig_env(desktop, tempfile.mkdtemp(dir=folder))
            cold[name] = measure(desktop, *programs[name], env=env)[0]
    finally:
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)

    def figures(name, index):
        values = [run[index] for run in results[name]]
        return statistics.median(values), min(values), max(values)

    start, start_low, start_high = figures("Zelvora", 0)
    empty_start = figures("empty", 0)[0]
    memory, memory_low, memory_high = figures("Zelvora", 1)
    empty_memory = figures("empty", 1)[0]
    print(f"start-up to the first frame, median of {RUNS} interleaved rounds: Zelvora "
          f"{start * 1000:.1f} ms ({start_low * 1000:.1f} to {start_high * 1000:.1f}), empty Qt "
          f"window {empty_start * 1000:.1f} ms, ratio {start / empty_start:.3f} (target 1.2)")
    print(f"peak memory: Zelvora {memory / 1024:.1f} MiB ({memory_low / 1024:.1f} to "
          f"{memory_high / 1024:.1f}), empty Qt window {empty_memory / 1024:.1f} MiB, ratio "
          f"{memory / empty_memory:.3f} (target 1.25)")
    for name, what in (("label", "a bare window with one Chinese label"),
                       ("label with Zelvora's fonts", "the same label with Zelvora's fonts"),
                       ("Zelvora's widgets alone", "Zelvora's controls alone, started as it does")):
        other_start = figures(name, 0)[0]
        other_memory = figures(name, 1)[0]
        print(f"for scale, {what}: {other_start * 1000:.1f} ms ({other_start / empty_start:.3f}), "
              f"{other_memory / 1024:.1f} MiB ({other_memory / empty_memory:.3f})")
    print(f"with a cold fontconfig cache, once: Zelvora {cold['Zelvora'] * 1000:.0f} ms, empty "
          f"Qt window {cold['empty'] * 1000:.0f} ms")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
