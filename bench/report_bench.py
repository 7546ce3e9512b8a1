"""Times `zelvora --report --csv` over 1,000 and 2,000 tally files (median of five runs) and
prints the ratio: the cost must grow linearly with the number of files."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CONTENT = (b"[Statistics]\nA=Z\nB=10\nC=1\nD=0\n[Memory]\nLastChoices=ABC\n"
           b"[Note]\nNote=item\n")


def median_seconds(program, files):
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    times = []
    for _ in range(5):
        start = time.monotonic()
        subprocess.run([program, "--report", "--csv", *files], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return statistics.median(times)


def main(program):
    folder = tempfile.mkdtemp(prefix="zelvora-report-bench-")
    try:
        files = []
        for n in range(2000):
            path = os.path.join(folder, f"item{n:04}.ini")
            with open(path, "wb") as file:
                file.write(CONTENT)
            files.append(path)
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
