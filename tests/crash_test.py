"""Kills the real program with SIGKILL at random moments while it records a long pasted
block of answers, and checks after every kill that the tally file is whole: it parses,
keeps every section and key, and holds a whole number of handled events: the pasted block
is saved as one event, so the counts and the last-five memory are either as before or
exactly as after the paste (all answers but the four left pending); the note is untouched. No temporary file
may be left but the store's one fixed name, and the next start removes that one."""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from count_text import base36
from desktop_session import DesktopSession, WAIT_SECONDS
from kill_trials import exit_status, run_trials
import test_runner

TRIALS = int(os.environ.get("ZELVORA_CRASH_TRIALS", "50"))
# Large enough that recording the block takes a while, so kills land inside the event.
ANSWERS = 200000
NOTE = b"keep this note\\nsecond line"
COUNT = re.compile(rb"^[0-9A-Z]+$")
EXPECTED_FILES = {"zelvora", "Sum.ini", ".Sum.ini.zelvora-lock"}
TEMPORARY = "Sum.ini.zelvora-tmp"


def initial_file(rng):
    counts = [rng.randrange(0, 5000) for _ in range(4)]
    return (b"\n".join([b"; tally of room 3", b"[Statistics]"] + [
        bytes([letter]) + b"=" + base36(count).encode() for letter, count in zip(b"ABCD", counts)
    ] + [b"[Memory]", b"LastChoices=DCBA", b"[Note]", b"Note=" + NOTE]) + b"\n", counts)


def parse(content):
    """Sections of the file as {section: {key: value}}; raises ValueError on a torn line."""
    if not content.endswith(b"\n"):
        raise ValueError("the file does not end with a line break")
    sections = {}
    current = None
    for line in content[:-1].split(b"\n"):
        if line.startswith(b";") or not line:
            continue
        if line.startswith(b"[") and line.endswith(b"]"):
            current = sections.setdefault(line[1:-1], {})
        elif b"=" in line and current is not None:
            key, value = line.split(b"=", 1)
            current[key] = value
        else:
            raise ValueError(f"a line that is neither a section nor a key: {line!r}")
    return sections


def mapped(answers):
    return answers.upper().translate(str.maketrans("1234", "ABCD"))


def check(content, before_counts, answers):
    """The number of answers the file holds beyond before_counts: 0 or the whole paste."""
    sections = parse(content)
    statistics = sections[b"Statistics"]
    counts = []
    for letter in [b"A", b"B", b"C", b"D"]:
        value = statistics[letter]
        if not COUNT.match(value):
            raise ValueError(f"count {letter!r} is {value!r}")
        counts.append(int(value, 36))
    memory = sections[b"Memory"][b"LastChoices"]
    recorded = mapped(answers)[:-4]
    after_counts = [before + recorded.count(letter)
                    for letter, before in zip("ABCD", before_counts)]
    if counts == before_counts and memory == b"DCBA":
        grown = 0
    elif counts == after_counts and memory == ("DCBA" + recorded)[-5:].encode():
        grown = len(recorded)
    else:
        raise ValueError(f"counts {counts} with memory {memory!r} are neither the "
                         f"{before_counts} before the paste nor the {after_counts} after it")
    if sections[b"Note"][b"Note"] != NOTE:
        raise ValueError(f"note is {sections[b'Note'][b'Note']!r}")
    return grown


def check_leftovers(folder, desktop):
    """Fails on any file a kill left but the fixed temporary one, which the next start must
    remove; returns whether that one was there."""
    left = set(os.listdir(folder)) - EXPECTED_FILES
    if left - {TEMPORARY}:
        raise ValueError(f"files left behind: {sorted(left)}")
    if not left:
        return False
    restart = subprocess.Popen([os.path.join(folder, "zelvora")], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.find_window("Zelvora")
    desktop.close_window("Zelvora")
    restart.wait(timeout=WAIT_SECONDS)
    if TEMPORARY in os.listdir(folder):
        raise ValueError("the next start did not remove the temporary file")
    return True


def start_paste(program, folder, desktop, rng):
    """Starts the program on a new tally in folder and pastes a long block into it; returns
    the process, the file's counts before and the answers pasted."""
    shutil.copy(program, folder)
    content, counts = initial_file(rng)
    with open(os.path.join(folder, "Sum.ini"), "wb") as tally_file:
        tally_file.write(content)
    answers = "".join(rng.choice("abcd1234ABCD") for _ in range(ANSWERS))
    clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"],
                                 stdin=subprocess.PIPE, env=desktop.env)
    clipboard.communicate(answers.encode())
    process = subprocess.Popen([os.path.join(folder, "zelvora")], env=desktop.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = desktop.find_window("Zelvora")
    desktop.activate(window)
    return process, content, counts, answers


def measure_save_time(program, desktop, rng):
    """How long this build takes from the paste to its save: kills are spread over twice
    that, so they land on both sides of the save however fast or slow the build is."""
    folder = tempfile.mkdtemp(prefix="zelvora-crash-measure-")
    try:
        process, content, _, _ = start_paste(program, folder, desktop, rng)
        start = time.monotonic()
        desktop.key("shift+Insert")
        path = os.path.join(folder, "Sum.ini")
        while time.monotonic() - start < 120:
            with open(path, "rb") as tally_file:
                if tally_file.read() != content:
                    break
            time.sleep(0.005)
        elapsed = time.monotonic() - start
        process.send_signal(signal.SIGKILL)
        process.wait(timeout=10)
        return elapsed
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(program):
    rng = random.Random(int(os.environ.get("ZELVORA_CRASH_SEED", str(time.time_ns()))))
    desktop = DesktopSession()
    leftovers = 0
    recorded = []
    try:
        save_time = measure_save_time(program, desktop, rng)
        print(f"paste to save: {save_time * 1000:.0f} ms; kills spread over twice that")
        def trial(folder):
            nonlocal leftovers
            process, _, counts, answers = start_paste(program, folder, desktop, rng)
            desktop.key("shift+Insert")
            time.sleep(rng.uniform(0, 2 * save_time))
            process.send_signal(signal.SIGKILL)
            process.wait(timeout=10)
            with open(os.path.join(folder, "Sum.ini"), "rb") as tally_file:
                after = tally_file.read()
            try:
                recorded.append(check(after, counts, answers))
                leftovers += check_leftovers(folder, desktop)
            except (ValueError, KeyError):
                print(f"the file after the kill: {after[:400]!r}", flush=True)
                raise

        failures = run_trials(TRIALS, "zelvora-crash-", trial)
    finally:
        desktop.close()
    saved = sum(1 for count in recorded if count)
    print(f"whole events after every kill: {len(recorded) - saved} trials killed before the "
          f"paste was saved, {saved} after; none in between")
    print(f"leftover temporary files: {leftovers} after a kill, all removed by the next start;"
          f" no other file left")
    return exit_status(failures, recorded)


if __name__ == "__main__":
    test_runner.watch()
    sys.exit(main(sys.argv[1]))
