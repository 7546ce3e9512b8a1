"""Start-up time (launch until the window is shown) and peak memory of Zelvora against a
bare Qt window program, measured in the same run in an Xvfb desktop."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from desktop_session import DesktopSession  # noqa: E402

RUNS = int(os.environ.get("ZELVORA_STARTUP_RUNS", "15"))


def measure(desktop, command, title):
    """Seconds until the window is shown, and peak resident memory in KiB."""
    started = time.monotonic()
    process = subprocess.Popen(command, env=desktop.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    while not desktop.has_window(title):
        if process.poll() is not None:
            raise RuntimeError(f"{command} ended before showing its window")
    shown = time.monotonic() - started
    desktop.close_window(title)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise RuntimeError(f"{command} ended with status {status}")
    return shown, usage.ru_maxrss


def main(zelvora, bare):
    folder = tempfile.mkdtemp(prefix="zelvora-startup-")
    desktop = DesktopSession()
    try:
        shutil.copy(zelvora, folder)
        program = os.path.join(folder, os.path.basename(zelvora))
        results = {"Zelvora": [], "Bare": [], "Label": []}
        measure(desktop, [program], "Zelvora")  # the first start creates the tally file
        for _ in range(RUNS):
            results["Zelvora"].append(measure(desktop, [program], "Zelvora"))
            results["Bare"].append(measure(desktop, [bare], "Bare"))
            results["Label"].append(measure(desktop, [bare, "统计结果：A=1, 25.00%"], "Bare"))
    finally:
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)

    def median(name, index):
        return statistics.median(run[index] for run in results[name])

    start, bare_start = median("Zelvora", 0), median("Bare", 0)
    memory, bare_memory = median("Zelvora", 1), median("Bare", 1)
    print(f"start-up: Zelvora {start * 1000:.0f} ms, bare Qt window {bare_start * 1000:.0f} ms,"
          f" ratio {start / bare_start:.3f} (target 1.3), median of {RUNS}")
    print(f"peak memory: Zelvora {memory / 1024:.1f} MiB, bare Qt window "
          f"{bare_memory / 1024:.1f} MiB, ratio {memory / bare_memory:.3f} (target 1.2)")
    label_start, label_memory = median("Label", 0), median("Label", 1)
    print(f"for scale, a bare window with one Chinese label: {label_start * 1000:.0f} ms "
          f"({label_start / bare_start:.3f}), {label_memory / 1024:.1f} MiB "
          f"({label_memory / bare_memory:.3f})")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
