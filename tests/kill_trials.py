"""The loop the crash tests share: trials, each in a folder of its own, whose faults are
counted and said, and the rule that tells whether the kills landed inside the event."""

import shutil
import tempfile


def run_trials(trials, prefix, trial):
    """Runs trial(folder) trials times, each in a new folder that goes afterwards. A trial that
    raises ValueError, KeyError or OSError has failed: it is said with its number, and the next
    one runs. Prints the count and returns how many failed."""
    failures = 0
    for number in range(trials):
        folder = tempfile.mkdtemp(prefix=prefix)
        try:
            trial(folder)
        except (ValueError, KeyError, OSError) as fault:
            failures += 1
            print(f"trial {number}: {fault!r}", flush=True)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"trials: {trials - failures} passed, {failures} failed")
    return failures


def exit_status(failures, found):
    """1 when a trial failed, or when every kill found the event done or every one found it not
    begun: kills on both sides of it show that they land inside it."""
    whole = sum(1 for done in found if done)
    return 1 if failures or whole in (0, len(found)) else 0
