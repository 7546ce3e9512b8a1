"""What the Python tests share to say why they failed: a runner that prints each failure's
traceback as it happens, and a watchdog that, before CTest's limit, prints what the test was
waiting for and where, ends what the test started, and fails the run."""

import faulthandler
import os
import signal
import sys
import time
import unittest

# What the test waits for now, and since when: set by every wait that has a condition.
_waiting = {"what": "nothing yet (no wait began)", "since": time.monotonic()}


def waiting_for(what):
    """Notes that the test now waits for what, for the watchdog's report."""
    _waiting["what"] = what
    _waiting["since"] = time.monotonic()


# The seconds the watchdog was given.
_budget = [0]


def _descendants():
    """The ids of every process below this one."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], [os.getpid()]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def _out_of_time(signum, frame):
    waited = time.monotonic() - _waiting["since"]
    print(f"\nout of time: the test's {_budget[0]} s ran out while it waited "
          f"{waited:.1f} s for {_waiting['what']}", file=sys.stderr, flush=True)
    faulthandler.dump_traceback(file=sys.stderr, all_threads=True)
    for child in _descendants():
        try:
            os.kill(child, signal.SIGKILL)
        except OSError:
            pass
    os._exit(1)


def watch():
    """Starts the watchdog with the budget CTest gives (ZELVORA_TEST_SECONDS); none without."""
    seconds = int(os.environ.get("ZELVORA_TEST_SECONDS", "0"))
    if seconds > 0:
        _budget[0] = seconds
        signal.signal(signal.SIGALRM, _out_of_time)
        signal.alarm(seconds)


class _ImmediateResult(unittest.TextTestResult):
    """Prints a failure's traceback when it happens, so a run cut short still says why."""

    def _now(self, kind, test, traceback):
        self.stream.writeln(f"\n{kind}: {self.getDescription(test)}\n{traceback}")
        self.stream.flush()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._now("FAIL", test, self.failures[-1][1])

    def addError(self, test, err):
        super().addError(test, err)
        self._now("ERROR", test, self.errors[-1][1])

    def printErrors(self):
        for kind, failed in (("FAIL", self.failures), ("ERROR", self.errors)):
            for test, _ in failed:
                self.stream.writeln(f"{kind}: {self.getDescription(test)} (traceback above)")


def main():
    """unittest.main with the watchdog and failures printed as they happen."""
    watch()
    unittest.main(verbosity=2, testRunner=unittest.TextTestRunner(
        resultclass=_ImmediateResult, verbosity=2))
