"""Kills the real program with SIGKILL at random moments while a test keyed whole records a
paste of many sheets, then starts it again: after that start 答卷.csv holds either none of the
pasted sheets or all of them (a row cut short by the kill is gone), and every item file counts
exactly the rows, none twice."""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop_session import DesktopSession, WAIT_SECONDS
from kill_trials import exit_status, run_trials
import test_runner

TRIALS = int(os.environ.get("ZELVORA_SHEETS_CRASH_TRIALS", "20"))
ITEMS = 40
SHEETS = 20000


def title(folder):
    return f"Zelvora - 整卷录入（{ITEMS} 题）- {folder}"


def start(program, folder, desktop):
    process = subprocess.Popen([os.path.join(folder, "zelvora"), "--sheets", str(ITEMS), folder],
                               env=desktop.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = desktop.find_window(title(folder))
    desktop.activate(window)
    return process


def rows_of(folder):
    with open(os.path.join(folder, "答卷.csv"), "rb") as sheets:
        content = sheets.read()
    if not content.endswith(b"\n"):
        raise ValueError("答卷.csv ends with a row cut short")
    lines = content.decode("utf-8-sig").splitlines()
    return [line.split(",") for line in lines[1:]]


def check(folder):
    """The pasted sheets 答卷.csv holds; raises when an item file does not count its rows."""
    rows = rows_of(folder)
    if [int(row[0]) for row in rows] != list(range(1, len(rows) + 1)):
        raise ValueError(f"sheet numbers {[row[0] for row in rows][:5]}…")
    for item in range(1, ITEMS + 1):
        with open(os.path.join(folder, f"第{item}题.ini"), "rb") as item_file:
            content = item_file.read().decode()
        stored = dict(line.split("=", 1) for line in content.split("[Statistics]\n")[1]
                      .split("[")[0].splitlines() if "=" in line)
        for letter in "ABCD":
            wanted = sum(1 for row in rows if row[item] == letter)
            if int(stored.get(letter, "0"), 36) != wanted:
                raise ValueError(f"第{item}题.ini counts {stored} against {wanted} {letter}")
        if rows and f"Last={len(rows)}\n" not in content:
            raise ValueError(f"第{item}题.ini has not counted up to sheet {len(rows)}")
    return len(rows)


def paste(desktop, rng):
    sheets = "\n".join("".join(rng.choice("ABCD-") for _ in range(ITEMS)) for _ in range(SHEETS))
    desktop.set_clipboard(sheets.encode())
    # Sent without xdotool's usual pause after the key: the paste may be on disk within it, and
    # the kills are timed from the key.
    desktop.run(["xdotool", "key", "--delay", "0", "shift+Insert"])


def measure(program, desktop, rng):
    folder = tempfile.mkdtemp(prefix="zelvora-sheets-crash-")
    try:
        shutil.copy(program, folder)
        process = start(program, folder, desktop)
        sheets = os.path.join(folder, "答卷.csv")
        header = os.path.getsize(sheets)
        # The paste is durable from its record on (its temporary file first); time counts from
        # the key, as the trials' kills do.
        record = os.path.join(folder, ".答卷.csv.zelvora-paste")
        paste(desktop, rng)
        began = time.monotonic()
        appended = None
        last = os.path.join(folder, f"第{ITEMS}题.ini")
        while time.monotonic() - began < 120:
            if appended is None and (os.path.getsize(sheets) > header or os.path.exists(record)
                                     or os.path.exists(record + ".zelvora-tmp")):
                appended = time.monotonic() - began
            with open(last, "rb") as item_file:
                if b"Last=%d" % SHEETS in item_file.read():
                    break
            time.sleep(0.002)
        elapsed = time.monotonic() - began
        process.send_signal(signal.SIGKILL)
        process.wait(timeout=10)
        return appended or elapsed, elapsed
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(program):
    rng = random.Random(int(os.environ.get("ZELVORA_CRASH_SEED", str(time.time_ns()))))
    desktop = DesktopSession()
    recorded = []
    behind = 0
    try:
        appended, recording = measure(program, desktop, rng)
        print(f"paste of {SHEETS} sheets of {ITEMS} items: begun on disk after "
              f"{appended * 1000:.0f} ms, in its last item file after {recording * 1000:.0f} ms")
        # Every other kill lands around the moment the paste is first on disk, however early it
        # comes in a trial: the estimate moves to lie between the latest kill that found none of
        # the paste and the earliest that found all of it. The others land in the item files'
        # saves that follow it, one at a time.
        saves = max(0.0, recording - appended)
        latest_none = 0.0
        earliest_all = None
        estimate = appended
        trials = 0
        def trial(folder):
            nonlocal behind, latest_none, earliest_all, estimate, trials
            shutil.copy(program, folder)
            process = start(program, folder, desktop)
            paste(desktop, rng)
            trials += 1
            kill_after = (rng.uniform(0, 2 * estimate) if trials % 2
                          else rng.uniform(estimate, estimate + saves))
            time.sleep(kill_after)
            process.send_signal(signal.SIGKILL)
            process.wait(timeout=10)
            with open(os.path.join(folder, f"第{ITEMS}题.ini"), "rb") as item_file:
                behind += (b"Last=%d" % SHEETS not in item_file.read() and
                           os.path.getsize(os.path.join(folder, "答卷.csv")) > 100000)
            # The next start finishes what the kill left, before the first key.
            again = start(program, folder, desktop)
            desktop.close_window(title(folder))
            if again.wait(timeout=WAIT_SECONDS) != 0:
                raise ValueError("the start after the kill did not end cleanly")
            sheets = check(folder)
            if sheets not in (0, SHEETS):
                raise ValueError(f"{sheets} of the {SHEETS} pasted sheets are recorded")
            recorded.append(sheets)
            if sheets:
                earliest_all = min(kill_after, earliest_all or kill_after)
            else:
                latest_none = max(kill_after, latest_none)
            estimate = ((latest_none + earliest_all) / 2 if earliest_all is not None
                        else max(estimate, 2 * latest_none))

        failures = run_trials(TRIALS, "zelvora-sheets-crash-", trial)
    finally:
        desktop.close()
    whole = sum(1 for sheets in recorded if sheets)
    print(f"after every kill and start: {len(recorded) - whole} trials with none of the paste, "
          f"{whole} with all of it")
    print(f"killed after the append with the last item file behind: {behind} trials, "
          f"each finished by the next start")
    return exit_status(failures, recorded)


if __name__ == "__main__":
    test_runner.watch()
    sys.exit(main(sys.argv[1]))
