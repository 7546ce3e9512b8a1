"""The shared tally end to end: windows on tally files of their own folders (as on machines of
their own) joined to one shared tally on a throw-away PostgreSQL server, typed with xdotool,
with the server's faults made on purpose; at the end every answer is counted exactly once."""

import glob
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest

from desktop_session import DesktopTestCase
from end_to_end_test import Program
from lost_commit_proxy import LostCommitProxy
from postgres_server import PostgresServer
import test_runner

TALLY = "第1题"


def counts_of(path):
    """The counts of A to D in the tally file at path."""
    counts = [0, 0, 0, 0]
    section = None
    with open(path, encoding="utf-8") as tally:
        for line in tally:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Statistics]" and line[:2] in ("A=", "B=", "C=", "D="):
                counts["ABCD".index(line[0])] = int(line[2:], 36)
    return counts


class SharedTallyTest(DesktopTestCase):
    companions = ("libzelvora_sharing.so",)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = PostgresServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.server.sql("DROP SCHEMA IF EXISTS zelvora CASCADE")
        self.server.make_schema()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            if program.process.poll() is None:
                program.process.kill()
        super().tearDown()

    def machine(self, name, counts=None, service="office"):
        """A folder of its own with the program and a tally file, as another machine has;
        shared with --share."""
        folder = os.path.join(self.folder, name)
        os.mkdir(folder)
        for companion in ("zelvora",) + self.companions:
            shutil.copy(os.path.join(self.folder, companion), folder)
        path = os.path.join(folder, name + ".ini")
        with open(path, "w", encoding="utf-8") as tally:
            tally.write("[Statistics]\n" + "".join(
                f"{letter}={count}\n" for letter, count in zip("ABCD", counts or [0, 0, 0, 0])))
        self.zelvora(folder, "--share", f"{service}/{TALLY}", name + ".ini")
        return path

    def zelvora(self, folder, *arguments, check=True):
        return subprocess.run([os.path.join(folder, "zelvora"), *arguments], cwd=folder,
                              env=dict(os.environ, **self.server.env), capture_output=True,
                              text=True, timeout=60, check=check)

    def open(self, path, stderr=subprocess.DEVNULL):
        """The window on the tally file at path, titled with its name."""
        program = Program(self.desktop, os.path.dirname(path), tally_file=path,
                          env=self.server.env, stderr=stderr)
        self.programs.append(program)
        return program

    def close(self, program):
        self.desktop.close_window("Zelvora - " + os.path.basename(program.tally_path))
        self.assertEqual(program.wait_exit(), 0)

    def type_into(self, program, answers):
        self.desktop.activate(program.window)
        self.desktop.type(answers)
        self.desktop.key("Return")

    def wait_totals(self, expected):
        self.server.wait_until(lambda: self.server.totals(TALLY) == expected,
                               f"the shared totals {expected}, last "
                               f"{self.server.totals(TALLY) if self.server_up() else '-'}")

    def server_up(self):
        try:
            self.server.sql("SELECT 1")
            return True
        except subprocess.CalledProcessError:
            return False

    def report_counts(self, program):
        lines = program.caption("统计结果：").split("\n")
        counts = [0, 0, 0, 0]
        for line in lines:
            if line[:2] in ("A=", "B=", "C=", "D="):
                counts["ABCD".index(line[0])] = int(line[2:].split(",")[0])
        return counts

    def test_two_machines_tally_one_item_live(self):
        first = self.open(self.machine("one", [2, 0, 0, 0]))
        second = self.open(self.machine("two"))
        self.wait_totals([2, 0, 0, 0])
        self.type_into(first, "abca")
        self.type_into(second, "dd")
        self.wait_totals([4, 1, 1, 2])
        # Each window shows every machine's answers, and says it is in step.
        for program in (first, second):
            self.desktop.wait_until(lambda: self.report_counts(program) == [4, 1, 1, 2],
                                    "the report of every machine's answers")
            program.label_containing(f"共享统计 {TALLY}：2 个统计文件，已同步")
        # A take back is an event of its own, and so is putting it back.
        self.desktop.activate(first.window)
        self.desktop.key("ctrl+z")
        self.wait_totals([2, 0, 0, 2])
        self.desktop.key("ctrl+y")
        self.wait_totals([4, 1, 1, 2])
        self.close(first)
        self.close(second)
        self.assertEqual(self.server.events(), 5)
        self.assertEqual(counts_of(first.tally_path), [4, 1, 1, 0])
        # The summary of the test, from the server: every machine's answers.
        summary = self.zelvora(os.path.dirname(first.tally_path), "--report", "--csv",
                               "--shared", "office", "第").stdout.splitlines()
        self.assertEqual(len(summary), 2, summary)
        self.assertTrue(summary[1].startswith(f"{TALLY},4,1,1,2,8,"), summary)
        # Without a prefix, every shared tally.
        everything = self.zelvora(os.path.dirname(first.tally_path), "--report", "--csv",
                                  "--shared", "office").stdout.splitlines()
        self.assertEqual(everything, summary)

    def test_a_server_without_the_schema_says_so(self):
        path = self.machine("one")
        self.server.sql("DROP SCHEMA zelvora CASCADE")
        program = self.open(path)
        program.label_containing(f"共享统计 {TALLY}：未连接（服务器上没有共享统计的表：请管理员运行 "
                                 "shared-tally.sql），0 个答案待发送")
        self.type_into(program, "ab")
        program.label_containing("2 个答案待发送")
        self.close(program)
        # The administrator runs the script; the next start sends what waited.
        self.server.make_schema()
        program = self.open(path)
        self.wait_totals([1, 1, 0, 0])
        program.label_containing("已同步")
        self.close(program)

    def test_a_missing_grant_says_so(self):
        self.server.sql("REVOKE SELECT ON zelvora.schema_version FROM zelvora_operator")
        program = self.open(self.machine("one"))
        program.label_containing("权限不足：请管理员重新运行 shared-tally.sql")
        self.close(program)

    def test_totals_past_the_64_bit_range_are_said_not_shown(self):
        path = self.machine("one")
        # Counts that record_event no longer takes, as an earlier server may hold them.
        for client in ("11111111-1111-4111-8111-111111111111",
                       "22222222-2222-4222-8222-222222222222"):
            self.server.sql(f"SELECT zelvora.record_event(gen_random_uuid(), '{client}', "
                            f"'{TALLY}', 1, 1, 0, 0, 0)")
        self.server.sql("UPDATE zelvora.clients SET a = 5000000000000000000")
        report = self.zelvora(os.path.dirname(path), "--report", "--csv", "--shared", "office",
                              check=False)
        self.assertEqual(report.returncode, 1, report.stdout)
        self.assertIn("总数超出 64 位整数的范围", report.stderr)
        program = self.open(path)
        program.label_containing("服务器上的总数超出范围，只显示本机的计数")
        self.assertNotIn("-8446744073709551", program.caption("统计结果："))
        # The window goes on sending its own answers all the same.
        events = self.server.events()
        self.type_into(program, "ab")
        self.server.wait_until(lambda: self.server.events() > events, "the answers sent")
        self.close(program)
        # A tally that can be added up is listed beside it, and the report does not fail.
        self.server.sql(f"SELECT zelvora.record_event(gen_random_uuid(), "
                        f"'33333333-3333-4333-8333-333333333333', 'other', 1, 1, 0, 0, 0)")
        report = self.zelvora(os.path.dirname(path), "--report", "--csv", "--shared", "office",
                              check=False)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertIn("\nother,1,0,0,0,", report.stdout)
        self.assertIn(f"共享统计 {TALLY} 的总数超出 64 位整数的范围，未列出", report.stderr)

    def test_a_name_of_more_than_200_characters_is_refused(self):
        folder = os.path.join(self.folder, "one")
        os.mkdir(folder)
        shutil.copy(os.path.join(self.folder, "zelvora"), folder)
        refused = self.zelvora(folder, "--share", "office/" + "题" * 201, "one.ini", check=False)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("共享统计名最多 200 个字符，这个名字有 201 个。", refused.stderr)

    def test_three_machines_at_once_agree_within_a_second(self):
        programs = [self.open(self.machine(name)) for name in ("one", "two", "three")]
        for program in programs:
            program.label_containing("尚无答案")
        # 1,000 answers each in two windows and a paste of 10,000 in the third, each window's
        # answers going in as it can (a paste records all but the four left in the box).
        for program, answers in zip(programs, (b"ab" * 500, b"cd" * 500, b"a" * 10000)):
            subprocess.run(["xclip", "-selection", "clipboard"], input=answers,
                           env=self.desktop.env, check=True, timeout=10)
            self.desktop.activate(program.window)
            self.desktop.key("shift+Insert")
            self.desktop.key("Return")
        expected = [10500, 500, 500, 500]
        self.wait_totals(expected)
        reached = time.monotonic()
        for program in programs:
            self.desktop.wait_until(lambda: self.report_counts(program) == expected,
                                    "every window's report of every machine", timeout=5)
        seconds = time.monotonic() - reached
        print(f"three machines: every window showed the totals {seconds:.2f} s after the server had them")
        self.assertLess(seconds, 1.0)
        for program in programs:
            self.close(program)

    def test_server_down_for_a_whole_run_then_started(self):
        path = self.machine("one")
        self.server.stop()
        try:
            program = self.open(path)
            for _ in range(5):
                self.type_into(program, "abcd")
            program.label_containing(f"共享统计 {TALLY}：未连接（无法连接服务器），20 个答案待发送")
            self.close(program)
        finally:
            self.server.start()
        # The outbox kept the events across the restart; they are sent in order, once.
        program = self.open(path)
        self.wait_totals([5, 5, 5, 5])
        program.label_containing(f"共享统计 {TALLY}：1 个统计文件，已同步")
        self.type_into(program, "a")
        self.wait_totals([6, 5, 5, 5])
        self.close(program)
        # The last event leaves the outbox at the next save; sent again meanwhile, it is
        # recognised by its id.
        program = self.open(path)
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [6, 5, 5, 5])
        self.assertEqual(self.server.events(), 6)

    def test_the_server_process_killed_while_typing(self):
        errors = os.path.join(self.folder, "stderr.txt")
        with open(errors, "wb") as stderr:
            program = self.open(self.machine("one"), stderr=stderr)
        for round_ in range(6):
            self.type_into(program, "abcdab"[:round_ + 1])
            self.server.kill_sessions()
        self.type_into(program, "d")
        self.wait_totals(counts_of(program.tally_path))
        self.assertEqual(counts_of(program.tally_path), [8, 6, 4, 4])
        self.close(program)
        # The broken connections are said on the line; Qt's English accounts stay out.
        with open(errors, encoding="utf-8") as stderr:
            said = stderr.read()
        for english in ("QSocketNotifier", "Unable to", "QPSQL", "QSqlQuery", "FATAL"):
            self.assertNotIn(english, said)

    def test_the_reply_to_a_commit_lost(self):
        proxy = LostCommitProxy(self.server.socket, self.server.port, losses=2)
        try:
            self.server.add_service("proxied", proxy.folder)
            program = self.open(self.machine("one", service="proxied"))
            self.type_into(program, "abc")
            self.type_into(program, "dd")
            # Both calls ran on the server, their replies were lost, and each was sent again.
            self.wait_totals([1, 1, 1, 2])
            program.label_containing("已同步")
            self.assertEqual(proxy.lost, 2)
            self.assertEqual(self.server.events(), 2)
            self.close(program)
        finally:
            proxy.close()

    def test_a_network_that_goes_silent_is_seen(self):
        """A proxy that stops forwarding without closing: the line says so within 15 s, typing
        goes on, and once the network is back every answer is counted once."""
        proxy = LostCommitProxy(self.server.socket, self.server.port, losses=0)
        try:
            self.server.add_service("silent", proxy.folder)
            program = self.open(self.machine("one", service="silent"))
            self.type_into(program, "ab")
            self.wait_totals([1, 1, 0, 0])
            program.label_containing("已同步")
            proxy.stall()
            silent = time.monotonic()
            self.type_into(program, "cd")
            program.label_containing("未连接（服务器无响应）")
            seconds = time.monotonic() - silent
            program.label_containing("其他统计文件的计数为")
            print(f"a silent network: said on the line after {seconds:.1f} s")
            self.assertLess(seconds, 15)
            self.type_into(program, "a")
            proxy.resume()
            self.wait_totals([2, 1, 1, 1])
            program.label_containing("已同步")
            self.close(program)
            self.assertEqual(self.server.events(), 3)
        finally:
            proxy.close()

    def test_a_copied_file_is_a_machine_of_its_own(self):
        path = self.machine("one", [3, 0, 0, 0])
        program = self.open(path)
        self.wait_totals([3, 0, 0, 0])
        self.close(program)
        folder = os.path.join(self.folder, "three")
        shutil.copytree(os.path.dirname(path), folder)
        os.rename(os.path.join(folder, "one.ini"), os.path.join(folder, "three.ini"))
        copy = self.open(os.path.join(folder, "three.ini"))
        copy.label_containing("复制来的")
        self.type_into(copy, "b")
        self.wait_totals([3, 1, 0, 0])
        self.assertEqual(self.server.clients(TALLY), 2)
        # The copy's window shows the shared total once, not its copied counts a second time.
        self.desktop.wait_until(lambda: self.report_counts(copy) == [3, 1, 0, 0],
                                "the copy's report of the shared total")
        self.close(copy)

    def test_a_file_restored_from_its_backup(self):
        """Its next events reuse numbers the server holds: they go under a new client id, and
        the answers typed after the backup stay counted on the server."""
        path = self.machine("one")
        program = self.open(path)
        self.type_into(program, "abcd")
        self.wait_totals([1, 1, 1, 1])
        self.close(program)
        backup = path + ".backup"
        shutil.copy(path, backup)
        program = self.open(path)
        self.type_into(program, "aaaa")
        self.wait_totals([5, 1, 1, 1])
        self.close(program)
        shutil.copy(backup, path)
        program = self.open(path)
        program.label_containing("多于文件")
        self.type_into(program, "bb")
        self.wait_totals([5, 3, 1, 1])
        program.label_containing("改用新的共享编号")
        self.desktop.wait_until(lambda: self.report_counts(program) == [5, 3, 1, 1],
                                "the report of the shared total")
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(counts_of(path), [1, 3, 1, 1])
        # Opened again: nothing more goes.
        program = self.open(path)
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [5, 3, 1, 1])

    def test_sharing_again_and_leaving_and_joining_again(self):
        path = self.machine("one", [2, 1, 0, 0])
        folder = os.path.dirname(path)
        again = self.zelvora(folder, "--share", f"office/{TALLY}", "one.ini")
        self.assertIn("已在共享统计", again.stdout)
        # Events wait and the server cannot take them: the file stays, and says how many.
        self.server.stop()
        try:
            left = self.zelvora(folder, "--unshare", "one.ini", check=False)
        finally:
            self.server.start()
        self.assertEqual(left.returncode, 1)
        self.assertIn("还有 3 个答案待发送", left.stderr)
        # The server takes them first, then the file leaves.
        self.zelvora(folder, "--unshare", "one.ini")
        self.assertEqual(self.server.totals(TALLY), [2, 1, 0, 0])
        self.zelvora(folder, "--share", f"office/{TALLY}", "one.ini")
        program = self.open(path)
        program.label_containing("已同步")
        self.type_into(program, "c")
        self.wait_totals([2, 1, 1, 0])
        self.desktop.wait_until(lambda: self.report_counts(program) == [2, 1, 1, 0],
                                "the report of the shared total")
        self.close(program)
        # Left from the window, the last event sent: back again, nothing twice.
        self.zelvora(folder, "--unshare", "one.ini")
        self.zelvora(folder, "--share", f"office/{TALLY}", "one.ini")
        program = self.open(path)
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [2, 1, 1, 0])

    def new_tally(self, program, path):
        self.desktop.activate(program.window)
        self.desktop.key("ctrl+n")
        question = program.label_containing("新建后仍计入").name
        program.press(program.accessible("push button", "开始新的统计"))
        self.desktop.wait_until(lambda: counts_of(path) == [0, 0, 0, 0], "the new tally")
        return question

    def test_a_new_tally_of_a_shared_file_online_and_offline(self):
        """The archive joins nothing; the new tally stays in the shared tally as a file of its
        own, and the answers that waited go with it, sent first."""
        other = self.open(self.machine("two", [0, 0, 4, 0]))
        path = self.machine("one")
        program = self.open(path)
        self.type_into(program, "aab")
        self.wait_totals([2, 1, 4, 0])
        self.desktop.wait_until(lambda: self.report_counts(program) == [2, 1, 4, 0],
                                "the report of the shared total")
        self.assertIn("本文件 3 个答案；共享统计共 7 个，新建后仍计入", self.new_tally(program, path))
        self.type_into(program, "d")
        self.wait_totals([2, 1, 4, 1])
        self.desktop.wait_until(lambda: self.report_counts(program) == [2, 1, 4, 1],
                                "the report after the new tally")
        self.server.stop()
        try:
            self.type_into(program, "cc")
            program.label_containing("2 个答案待发送")
            self.new_tally(program, path)
            self.type_into(program, "a")
            program.label_containing("3 个答案待发送")
        finally:
            self.server.start()
        self.wait_totals([3, 1, 6, 1])
        program.label_containing("已同步")
        for window in (program, other):
            self.desktop.wait_until(lambda: self.report_counts(window) == [3, 1, 6, 1],
                                    "every window's report")
        self.close(program)
        self.close(other)
        archives = glob.glob(os.path.join(os.path.dirname(path), "归档", "one-*.ini"))
        self.assertEqual(len(archives), 2)
        for archive in archives:
            with open(archive, encoding="utf-8") as text:
                content = text.read()
            self.assertNotIn("[Shared]", content)
            self.assertNotIn("[Outbox]", content)
        self.assertEqual(self.server.totals(TALLY), [3, 1, 6, 1])

    def test_the_same_file_through_a_linked_folder_while_offline(self):
        """A link to the folder is the same file: its waiting answers go under its own id."""
        path = self.machine("one")
        linked = os.path.join(self.folder, "linked")
        os.symlink(os.path.dirname(path), linked)
        self.server.stop()
        try:
            program = self.open(os.path.join(linked, "one.ini"))
            self.type_into(program, "abc")
            program.label_containing("3 个答案待发送")
            self.close(program)
        finally:
            self.server.start()
        program = self.open(path)
        self.wait_totals([1, 1, 1, 0])
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.clients(TALLY), 1)

    def test_a_service_with_options_is_never_connected(self):
        """Service= holding a socket of its own: a fake server there hears nothing."""
        path = self.machine("one")
        fake = os.path.join(self.folder, "fake")
        os.mkdir(fake)
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(os.path.join(fake, ".s.PGSQL.5432"))
            listener.listen()
            with open(path, encoding="utf-8") as tally:
                content = tally.read()
            with open(path, "w", encoding="utf-8") as tally:
                tally.write(content.replace("Service=office", f"Service=office host={fake}"))
            program = self.open(path)
            program.label_containing("未连接（服务名无效）")
            self.type_into(program, "a")
            listener.settimeout(3)
            with self.assertRaises(socket.timeout):
                listener.accept()
            self.close(program)

    @unittest.skipUnless(os.geteuid() == 0, "a mount namespace needs root")
    def test_two_copies_at_one_path(self):
        """Cloned machines: each window's folder is a copy of one folder, mounted at the same
        path in a mount namespace of its own. The copy whose event comes second finds its number
        taken and goes on under a new id; every answer counts once."""
        path = self.machine("one")
        program = self.open(path)
        self.type_into(program, "ab")
        self.wait_totals([1, 1, 0, 0])
        self.close(program)
        folder = os.path.dirname(path)
        copies = []
        for name in ("clone1", "clone2"):
            copy = os.path.join(self.folder, name)
            shutil.copytree(folder, copy)
            os.mkdir(os.path.join(copy, "runtime"), 0o700)
            copies.append(copy)
        windows = []
        for copy in copies:
            def launcher(command, copy=copy):
                return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                        'mount --bind "$0" "$1" && cd "$1" && exec ./zelvora one.ini',
                        copy, folder]
            # A raise channel of its own: the two windows are on one path.
            windows.append(Program(self.desktop, folder, tally_file=path, launcher=launcher,
                                   env=dict(self.server.env,
                                            XDG_RUNTIME_DIR=os.path.join(copy, "runtime")),
                                   besides=[w.window for w in windows]))
            self.programs.append(windows[-1])
        for window in windows:
            window.label_containing("已同步")
        self.type_into(windows[0], "c")
        self.wait_totals([1, 1, 1, 0])
        self.type_into(windows[1], "d")
        self.wait_totals([1, 1, 1, 1])
        windows[1].label_containing("改用新的共享编号")
        for window in windows:
            self.desktop.wait_until(lambda: self.report_counts(window) == [1, 1, 1, 1],
                                    "each clone's report of the shared total")
        self.assertEqual(counts_of(os.path.join(copies[0], "one.ini")), [1, 1, 1, 0])
        self.assertEqual(counts_of(os.path.join(copies[1], "one.ini")), [1, 1, 0, 1])
        for window in windows:
            self.desktop.run(["wmctrl", "-i", "-c", window.window])
            self.assertEqual(window.wait_exit(), 0)
        self.assertEqual(self.server.totals(TALLY), [1, 1, 1, 1])
        self.assertEqual(self.server.clients(TALLY), 2)

    def typed_and_backed_up(self):
        """A window whose answers the server holds, [3, 3, 2, 2], and then backed up: its file,
        the window and the dump."""
        path = self.machine("one")
        program = self.open(path)
        self.type_into(program, "abcdabcdab")
        self.wait_totals([3, 3, 2, 2])
        backup = os.path.join(self.server.folder, "backup.dump")
        self.server.dump(backup)
        return path, program, backup

    def test_a_server_restored_while_an_event_waits(self):
        """The server lost answers it had acknowledged; the file's next event is waiting when
        the window finds the server again: what the server lacks is sent once."""
        path, program, backup = self.typed_and_backed_up()
        for _ in range(3):
            self.type_into(program, "aaaaaaaaaa")
        self.wait_totals([33, 3, 2, 2])
        self.close(program)
        self.server.restore(backup)
        self.server.stop()
        try:
            program = self.open(path)
            self.type_into(program, "d")
            program.label_containing("1 个答案待发送")
        finally:
            self.server.start()
        self.wait_totals([33, 3, 2, 3])
        program.label_containing("可能从旧备份恢复")
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [33, 3, 2, 3])

    def test_a_restore_in_place_is_repaired_while_the_window_stays_open(self):
        """A backup restored over the server while the window stays connected and nobody types:
        within 10 s the server holds the file's counts again, sent once."""
        _, program, backup = self.typed_and_backed_up()
        self.type_into(program, "aaaaaaaaaa")
        self.wait_totals([13, 3, 2, 2])
        self.server.restore_in_place(backup)
        restored = time.monotonic()
        self.assertEqual(self.server.totals(TALLY), [3, 3, 2, 2])
        self.wait_totals([13, 3, 2, 2])
        self.assertLess(time.monotonic() - restored, 10)
        program.label_containing("可能从旧备份恢复")
        program.label_containing("已同步")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [13, 3, 2, 2])

    def test_a_server_whose_record_event_returns_null(self):
        """An answer that is not one of the server's words acknowledges nothing."""
        path = self.machine("one")
        self.server.sql(
            "CREATE OR REPLACE FUNCTION zelvora.record_event(p_event uuid, p_client uuid, "
            "p_tally text, p_sequence bigint, p_a bigint, p_b bigint, p_c bigint, p_d bigint) "
            "RETURNS text LANGUAGE sql AS 'SELECT NULL::text'")
        program = self.open(path)
        self.type_into(program, "abcabc")
        program.label_containing("服务器没有回答事件的结果")
        program.label_containing("6 个答案待发送")
        self.close(program)
        self.assertEqual(self.server.totals(TALLY), [0, 0, 0, 0])
        self.server.make_schema()
        program = self.open(path)
        self.wait_totals([2, 2, 2, 0])
        program.label_containing("已同步")
        self.close(program)

    def test_a_paste_of_ten_thousand_is_one_event(self):
        """Through the server's Unix socket, where the account's own name lets it in."""
        program = self.open(self.machine("one", service="office-socket"))
        program.label_containing("尚无答案")
        subprocess.run(["xclip", "-selection", "clipboard"], input=b"a" * 10000,
                       env=self.desktop.env, check=True, timeout=10)
        self.desktop.key("shift+Insert")
        # All but the four left in the box, in one event; Enter records those four.
        self.wait_totals([9996, 0, 0, 0])
        self.assertEqual(self.server.events(), 1)
        self.desktop.key("Return")
        self.wait_totals([10000, 0, 0, 0])
        self.assertEqual(self.server.events(), 2)
        self.close(program)


if __name__ == "__main__":
    DesktopTestCase.program = os.path.abspath(sys.argv.pop(1))
    test_runner.main()
