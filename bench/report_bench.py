"""Times `zelvora --report --csv` over 1,000 and 2,000 tally files (median of five runs) and
prints the ratio: the cost must grow linearly with the number of files. Then the report of a
test's items with its groups, correlations and KR-20 (`--report --csv --total`) at 10,000
sheets of 100 and of 200 items, `--scores` of 50,000 sheets of 100 items, its peak memory
against the size of its 答卷.csv, and the printed report (`--report --pdf`) of 10,000 sheets of
100 items, its time and peak memory."""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from count_text import base36  # noqa: E402

CONTENT = (b"[Statistics]\nA=Z\nB=10\nC=1\nD=0\n[Memory]\nLastChoices=ABC\n"
           b"[Note]\nNote=item\n")


def median_seconds(program, arguments, runs=5):
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    times = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run([program, "--report", "--csv", *arguments], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return statistics.median(times)


def make_test(folder, sheets, items):
    """A keyed test of random sheets (a fifth of the answers 未作答), its item files counting
    every sheet, as the test's window leaves them; the item files' paths."""
    os.makedirs(folder)
    chance = random.Random(sheets * 1000 + items)
    counts = [[0] * 4 for _ in range(items)]
    with open(os.path.join(folder, "答卷.csv"), "w", encoding="utf-8", newline="") as file:
        file.write("\ufeff序号," + ",".join(f"第{n}题" for n in range(1, items + 1)) + ",状态\n")
        for number in range(1, sheets + 1):
            answers = [chance.choice("ABCD ").strip() for _ in range(items)]
            for item, answer in enumerate(answers):
                if answer:
                    counts[item]["ABCD".index(answer)] += 1
            file.write(f"{number}," + ",".join(answers) + ",\n")
    paths = []
    for item in range(items):
        path = os.path.join(folder, f"第{item + 1}题.ini")
        with open(path, "w", encoding="utf-8") as file:
            file.write("[Statistics]\n" + "".join(
                f"{letter}={base36(count)}\n" for letter, count in zip("ABCD", counts[item])))
            file.write(f"[Memory]\nLastChoices=\n[Note]\nNote=\n[Key]\nAnswer={'ABCD'[item % 4]}\n"
                       f"[Sheets]\nLast={sheets}\n")
        paths.append(path)
    return paths


def peak_of(program, arguments):
    """Seconds and peak resident kB of the program run once with arguments."""
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        with open(os.devnull, "wb") as null:
            os.dup2(null.fileno(), 1)
            os.dup2(null.fileno(), 2)
        os.execve(program, [program, *arguments], env)
    _, status, usage = os.wait4(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise RuntimeError(f"{' '.join(arguments)} failed")
    return time.monotonic() - start, usage.ru_maxrss


def peak_of_scores(program, folder):
    """Seconds and peak resident kB of --scores of folder, run once."""
    return peak_of(program, ["--report", "--csv", "--scores", folder])


def test_figures(program, folder):
    narrow = median_seconds(program, make_test(os.path.join(folder, "100"), 10000, 100), 3)
    wide = median_seconds(program, make_test(os.path.join(folder, "200"), 10000, 200), 3)
    print(f"--report --csv --total of a test's items: 10,000 sheets of 100 items "
          f"{narrow * 1000:.0f} ms, of 200 items {wide * 1000:.0f} ms, ratio {wide / narrow:.2f} "
          f"(target at most 2.2)")
    large = os.path.join(folder, "50000")
    make_test(large, 50000, 100)
    tiny = os.path.join(folder, "tiny")
    make_test(tiny, 1, 1)
    seconds, peak = peak_of_scores(program, large)
    _, fixed = peak_of_scores(program, tiny)
    size = os.path.getsize(os.path.join(large, "答卷.csv")) / 1024
    print(f"--scores of 50,000 sheets of 100 items: {seconds:.2f} s, peak {peak / 1024:.0f} MB, "
          f"{(peak - fixed) / size:.2f} times its 答卷.csv ({size / 1024:.1f} MB) above a "
          f"one-sheet test's {fixed / 1024:.0f} MB (target at most 2)")
    pdf = os.path.join(folder, "report.pdf")
    runs = [peak_of(program, ["--report", "--pdf", pdf, os.path.join(folder, "100")])
            for _ in range(3)]
    seconds = statistics.median(run[0] for run in runs)
    peak = max(run[1] for run in runs)
    print(f"--report --pdf of 10,000 sheets of 100 items: {seconds:.2f} s, peak "
          f"{peak / 1024:.0f} MB (targets under 3 s and 150 MB)")


def main(program):
    folder = tempfile.mkdtemp(prefix="zelvora-report-bench-")
    try:
        files = []
        for n in range(2000):
            path = os.path.join(folder, f"item{n:04}.ini")
            with open(path, "wb") as file:
                file.write(CONTENT)
            files.append(path)
        test_figures(program, os.path.join(folder, "tests"))
        thousand = median_seconds(program, files[:1000])
        two_thousand = median_seconds(program, files)
        print(f"--report --csv: 1,000 files {thousand * 1000:.0f} ms, 2,000 files "
              f"{two_thousand * 1000:.0f} ms, ratio {two_thousand / thousand:.2f} "
              f"(linear is 2; target well under a second for 1,000)")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
