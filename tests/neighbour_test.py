"""The tally store against its neighbours: the system calls of one recorded answer (traced
with strace), another account's files and locks (run as nobody with setpriv), and a file
system without fallocate (strace makes the call fail)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import test_runner

TOOL = None
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
NOBODY = 65534


def needs_root(test):
    return unittest.skipUnless(os.geteuid() == 0, "switching to another account needs root")(test)


def shared_folder():
    """A folder that every account may write, as a shared folder is; the tool is copied in
    so that another account may run it."""
    folder = tempfile.mkdtemp(prefix="zelvora-neighbour-")
    os.chmod(folder, 0o1777)
    tool = os.path.join(folder, "store_tool")
    shutil.copy(TOOL, tool)
    os.chmod(tool, 0o755)
    return folder, tool


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write(path, content):
    with open(path, "wb") as file:
        file.write(content)


class FlushOrder(unittest.TestCase):
    """Each replace of the tally file is: write the new file, flush it, rename it over the
    old one, flush the folder. A kill keeps the page cache, so only the calls prove it."""

    def events(self, log, folder):
        tally = os.path.join(folder, "Sum.ini")
        temporary = tally + ".zelvora-tmp"
        events = []
        for line in log.splitlines():
            call = re.match(r"^\d+\s+(\w+)\((\d+)<([^>]*)>", line)
            if call and call.group(1) in ("write", "pwrite64", "pwritev", "writev"):
                if call.group(3) == temporary:
                    events.append("W")
            elif call and call.group(1) in ("fsync", "fdatasync"):
                if call.group(3) == temporary:
                    events.append("F")
                elif call.group(3) == folder:
                    events.append("D")
            renamed = re.match(r'^\d+\s+rename(?:at2?)?\(.*"([^"]+)",.*"([^"]+)"', line)
            if renamed and renamed.group(1) == temporary and renamed.group(2) == tally \
                    and line.rstrip().endswith("= 0"):
                events.append("R")
        return "".join(events)

    def test_one_answer(self):
        for name, content in (("new file", None),
                              ("existing file", b"[Statistics]\nA=5\nB=1\n[Memory]\n"
                                                b"LastChoices=AB\n[Note]\nNote=x\n")):
            with self.subTest(name):
                folder = os.path.realpath(tempfile.mkdtemp(prefix="zelvora-flush-"))
                try:
                    if content is not None:
                        write(os.path.join(folder, "Sum.ini"), content)
                        os.chmod(os.path.join(folder, "Sum.ini"), 0o600)
                    log = os.path.join(folder, "strace.log")
                    subprocess.run(["strace", "-f", "-qq", "-y", "-o", log, "-e",
                                    "trace=write,pwrite64,pwritev,writev,fsync,fdatasync,"
                                    "rename,renameat,renameat2,openat", TOOL, "record", folder,
                                    "A"], check=True)
                    with open(log) as trace:
                        text = trace.read()
                    events = self.events(text, folder)
                    # No byte of a private tally is ever readable by others: the temporary
                    # file is made with the tally's mode, not opened wider and narrowed.
                    created = re.findall(r'openat\(.*Sum\.ini\.zelvora-tmp", [^)]*O_CREAT[^)]*, '
                                         r'(0\d+)\)', text)
                    self.assertTrue(created, text)
                    self.assertEqual(set(created), {"0600" if content else "0666"})
                    replaces = events.count("R")
                    self.assertGreater(replaces, 0, events)
                    self.assertRegex(events, r"^(W+FRD)+$")
                    print(f"flush order ({name}): {replaces} replaces for one answer, "
                          f"each write, file flush, rename, folder flush")
                finally:
                    shutil.rmtree(folder, ignore_errors=True)


class OtherAccounts(unittest.TestCase):
    def setUp(self):
        self.folder, self.tool = shared_folder()
        self.tally = os.path.join(self.folder, "Sum.ini")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    @needs_root
    def test_another_accounts_file_is_not_taken_over(self):
        write(self.tally, b"[Statistics]\nA=5\n")
        os.chmod(self.tally, 0o644)
        result = subprocess.run(AS_NOBODY + [self.tool, "replace", self.tally, "taken"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(read(self.tally), b"[Statistics]\nA=5\n")
        self.assertEqual(os.stat(self.tally).st_uid, 0)

    @needs_root
    def test_root_does_not_follow_a_link_of_another_account(self):
        secret = os.path.join(self.folder, "secret")
        write(secret, b"root's own\n")
        os.chmod(secret, 0o600)
        result = subprocess.run(AS_NOBODY + ["ln", "-s", secret, self.tally])
        self.assertEqual(result.returncode, 0)
        recorded = subprocess.run([self.tool, "record", self.folder, "A"], capture_output=True,
                                  text=True)
        self.assertEqual(recorded.returncode, 1, recorded.stderr)
        self.assertIn("属于另一个帐户", recorded.stderr)
        self.assertEqual(read(secret), b"root's own\n")

    @needs_root
    def test_a_replace_keeps_the_owner(self):
        write(self.tally, b"[Statistics]\nA=5\n")
        os.chown(self.tally, NOBODY, NOBODY)
        os.chmod(self.tally, 0o640)
        subprocess.run([self.tool, "replace", self.tally, "[Statistics]\nA=6\n"], check=True)
        info = os.stat(self.tally)
        self.assertEqual((info.st_uid, info.st_gid, info.st_mode & 0o7777),
                         (NOBODY, NOBODY, 0o640))
        self.assertEqual(read(self.tally), b"[Statistics]\nA=6\n")

    @needs_root
    def test_lock_of_another_accounts_crashed_copy(self):
        holder = subprocess.Popen(AS_NOBODY + [self.tool, "lock", self.tally],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(holder.stdout.readline(), "locked\n")
            lock_file = os.path.join(self.folder, ".Sum.ini.zelvora-lock")
            self.assertEqual(os.stat(lock_file).st_mode & 0o777, 0o666)
            second = subprocess.run([self.tool, "lock", self.tally], stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True)
            self.assertEqual(second.returncode, 3, second.stdout)
            self.assertIn(f"{os.uname().nodename}，进程号 {holder.pid}", second.stdout)
        finally:
            holder.kill()
            holder.wait()
        after = subprocess.run([self.tool, "lock", self.tally], stdin=subprocess.DEVNULL,
                               capture_output=True, text=True)
        self.assertEqual((after.returncode, after.stdout), (0, "locked\n"))
        self.assertTrue(os.path.exists(os.path.join(self.folder, ".Sum.ini.zelvora-lock")))

    @needs_root
    def test_a_copy_locking_the_tally_file_itself_keeps_out_one_with_a_lock_file(self):
        """Another account's copy whose folder refuses it new files locks the tally file
        itself; a copy that can make the lock file still finds the tally in use."""
        folder = tempfile.mkdtemp(prefix="zelvora-in-place-")
        try:
            os.chmod(folder, 0o755)
            tool = os.path.join(folder, "store_tool")
            shutil.copy(TOOL, tool)
            os.chmod(tool, 0o755)
            tally = os.path.join(folder, "Sum.ini")
            write(tally, b"[Statistics]\nA=5\n")
            os.chmod(tally, 0o666)
            holder = subprocess.Popen(AS_NOBODY + [tool, "lock", tally],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            try:
                self.assertEqual(holder.stdout.readline(), "locked in place\n")
                second = subprocess.run([tool, "lock", tally], stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True)
                self.assertEqual(second.returncode, 3, second.stdout)
            finally:
                holder.kill()
                holder.wait()
            after = subprocess.run([tool, "lock", tally], stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True)
            self.assertEqual((after.returncode, after.stdout), (0, "locked\n"))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class FailedFlushes(unittest.TestCase):
    """A save whose rename was done is saved, whatever flush fails after it (strace fails the
    call): its answers are reported saved, so nobody types them again."""

    def test_folder_flush_fails(self):
        folder = os.path.realpath(tempfile.mkdtemp(prefix="zelvora-flush-fails-"))
        tally = os.path.join(folder, "Sum.ini")
        write(tally, b"[Statistics]\nA=5\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n"
                     b"[Note]\nNote=\n")
        try:
            # The first fsync flushes the new file, the second the folder after the rename.
            result = subprocess.run(["strace", "-qq", "-o", os.devnull, "-e",
                                     "inject=fsync:error=EIO:when=2", TOOL, "record", folder, "B"],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertNotIn("unsaved", result.stderr)
            self.assertIn("saved, not confirmed on disk", result.stdout)
            self.assertIn(b"\nB=1\n", read(tally))
            self.assertIn(b"LastChoices=AB\n", read(tally))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class FileSystemWithoutLocks(unittest.TestCase):
    """Where flock fails with ENOLCK (some network file systems), the lock says so, so the
    window can warn once; it writes nothing into the lock file."""

    def test_no_locks(self):
        folder = tempfile.mkdtemp(prefix="zelvora-nolocks-")
        try:
            result = subprocess.run(["strace", "-qq", "-o", os.devnull, "-e",
                                     "inject=flock:error=ENOLCK", TOOL, "lock",
                                     os.path.join(folder, "Sum.ini")],
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True)
            self.assertEqual((result.returncode, result.stdout), (5, "no locks\n"))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class RewrittenInPlace(unittest.TestCase):
    """Another program rewrites the file in place in a loop (truncate, then write the same
    bytes, as some editors save) while answers are recorded: no default is ever written over
    a count, and every answer that was not saved is reported."""

    def test_no_count_is_lost(self):
        folder = tempfile.mkdtemp(prefix="zelvora-rewrite-")
        tally = os.path.join(folder, "Sum.ini")
        write(tally, b"[Statistics]\nA=1K\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n"
                     b"[Note]\nNote=x\n")
        stop = threading.Event()

        def rewrite():
            while not stop.is_set():
                with open(tally, "r+b") as file:
                    content = file.read()
                    file.seek(0)
                    file.truncate()
                    file.flush()
                    time.sleep(0.0005)
                    file.write(content)

        rewriter = threading.Thread(target=rewrite)
        rewriter.start()
        sent = unsaved = 0
        try:
            for _ in range(40):
                result = subprocess.run([TOOL, "record", folder, "AAAAAAAAAA"],
                                        capture_output=True, text=True)
                sent += 10
                if result.returncode:
                    unsaved += int(re.search(r"unsaved (\d+)", result.stderr).group(1))
        finally:
            stop.set()
            rewriter.join()
        counts = re.search(rb"\nA=([0-9A-Z]+)\n", read(tally))
        self.assertIsNotNone(counts, read(tally))
        self.assertEqual(int(counts.group(1), 36), int("1K", 36) + sent - unsaved)
        print(f"rewritten in place: {sent} answers sent, {sent - unsaved} saved, "
              f"{unsaved} reported as not saved, no count lost")
        shutil.rmtree(folder, ignore_errors=True)


class InPlaceFallback(unittest.TestCase):
    """A folder that refuses new files, on a file system without fallocate (NFSv3, sshfs):
    the file is written in place."""

    @needs_root
    def test_without_fallocate(self):
        folder = tempfile.mkdtemp(prefix="zelvora-inplace-")
        tally = os.path.join(folder, "Sum.ini")
        write(tally, b"[Statistics]\nA=5\n")
        if subprocess.run(["chattr", "+i", folder], stderr=subprocess.DEVNULL).returncode:
            shutil.rmtree(folder)
            self.skipTest("this file system has no immutable folders")
        try:
            result = subprocess.run(
                ["strace", "-qq", "-o", os.devnull, "-e", "inject=fallocate:error=EOPNOTSUPP",
                 TOOL, "replace", tally, "[Statistics]\nA=6\n"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(read(tally), b"[Statistics]\nA=6\n")
        finally:
            subprocess.run(["chattr", "-i", folder])
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    test_runner.main()
