"""The operators' runs against a kill at every write: the tool logs the runs a tally file keeps
to 操作记录.csv, as a window's start does, and strace kills it at each call of
each kind (the first write, the second, ...; the first flush, ...; a rename, a link) until a run
of the tool makes no more of that kind. After each kill a second run
logs what is left: every run is in the log once, never twice and never lost, the log holds no
half line, and the tally file keeps its counts."""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import test_runner

TOOL = None
CALLS = "write,pwrite64,pwritev,writev,fsync,fdatasync,rename,renameat,renameat2,linkat,ftruncate"
HEADER = ("编号,方式,操作员,文件,开始,结束,用时（秒）,暂停（秒）,答卷张数,答案数,按键数,更正,核对答案数,"
          "不一致,录入失误,核对员失误,录入员,每小时答案数,每千答案差错,状态")
COUNTS = b"[Statistics]\nA=3\nB=1\nC=0\nD=0\n[Memory]\nLastChoices=AAB\n[Note]\nNote=\n"
# Two runs a kill cut short, as their last saves kept them.
RUNS = (b"[Operators]\n"
        b"killed-1=0;%E7%8E%8B%E8%8A%B3;Sum.ini;1799050000000;1799050600000;600;0;0;40;45;2;0;"
        b"0;0;0;0;\n"
        b"killed-2=2;%E6%9D%8E%E6%98%8E;Sum.ini;1799051000000;1799051900000;900;0;0;30;31;0;"
        b"29;2;1;1;0;%E7%8E%8B%E8%8A%B3\n")
EARLIER_ROW = ("earlier,逐题录入,王芳,Sum.ini,2027-01-03 08:00:00,2027-01-03 08:30:00,1800,0,,"
               "100,104,1,,,,,,200,,正常结束")


def rows_of(path):
    with open(path, "rb") as log:
        text = log.read().decode("utf-8-sig")
    if not text.endswith("\r\n"):
        raise AssertionError(f"the log ends in a half line: {text[-40:]!r}")
    return list(csv.reader(io.StringIO(text)))


class RunsAgainstKills(unittest.TestCase):
    def kill_at_every_write(self, log_before):
        """Trials with the log as log_before (None: missing); how many kills landed."""
        kills = 0
        # The kinds of call a whole run of the tool no longer reaches at that count.
        passed = set()
        for call, nth in ((call, nth) for call in CALLS.split(",") for nth in range(1, 20)):
            if call in passed:
                continue
            folder = tempfile.mkdtemp(prefix="zelvora-runs-kill-")
            try:
                tally = os.path.join(folder, "Sum.ini")
                log = os.path.join(folder, "操作记录.csv")
                with open(tally, "wb") as file:
                    file.write(COUNTS + RUNS)
                if log_before is not None:
                    with open(log, "wb") as file:
                        file.write(log_before)
                traced = subprocess.run(
                    ["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=" + call, "-e",
                     f"inject={call}:signal=KILL:when={nth}", TOOL, "settle", folder],
                    capture_output=True, timeout=30)
                killed = traced.returncode not in (0,)
                again = subprocess.run([TOOL, "settle", folder], capture_output=True, timeout=30)
                self.assertEqual(again.returncode, 0, (nth, again.stderr.decode()))
                with open(tally, "rb") as file:
                    self.assertEqual(file.read(), COUNTS, nth)
                rows = rows_of(log)
                self.assertEqual(",".join(rows[0]), HEADER, nth)
                ids = [row[0] for row in rows[1:]]
                expected = ["killed-1", "killed-2"]
                if log_before is not None:
                    expected = ["earlier"] + expected
                self.assertEqual(ids, expected, nth)
                self.assertTrue(all(row[-1] == "未正常结束" for row in rows[-2:]), nth)
                self.assertEqual(rows[-1][16], "王芳", nth)
                if not killed:
                    passed.add(call)
                    continue
                kills += 1
            finally:
                shutil.rmtree(folder, ignore_errors=True)
        return kills

    def test_a_log_made_anew(self):
        # The log made empty with its folder flushed, its rows written and flushed; then the
        # tally's new file written, flushed, renamed in and the folder flushed.
        self.assertGreaterEqual(self.kill_at_every_write(None), 7)

    def test_rows_appended_to_a_spreadsheets_log(self):
        # The rows written and flushed; then the tally's new file, its rename and the folder.
        before = ("\ufeff" + HEADER + "\r\n" + EARLIER_ROW + "\r\n").encode()
        self.assertGreaterEqual(self.kill_at_every_write(before), 6)


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    if not shutil.which("strace"):
        print("strace is missing")
        sys.exit(1)
    test_runner.main()
