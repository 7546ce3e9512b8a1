"""Runs the built program in a desktop session as an operator would: types, commits,
clears, copies the report, closes the window, and checks the tally file byte for byte and
the labels as a screen reader reads them."""

import glob
import os
import signal
import subprocess
import sys
import time
import unittest

import pyatspi

from desktop_session import DesktopTestCase, WAIT_SECONDS
from operator_runs import runs_of, without_runs
import test_runner

FRESH = (b"[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
         b"[Note]\nNote=\n")


def without_blanks(text):
    """text without its blanks and line breaks."""
    return "".join(text.split())


def tally(counts, memory, note=b""):
    lines = b"[Statistics]\n" + b"".join(
        letter + b"=" + count + b"\n" for letter, count in zip(
            [b"A", b"B", b"C", b"D"], counts.split(b",")))
    return lines + b"[Memory]\nLastChoices=" + memory + b"\n[Note]\nNote=" + note + b"\n"


# The environment in which a program shows its controls on the accessibility bus.
ACCESSIBLE = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}


def application_of(pid):
    """The application of process pid on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def press_button(desktop, application, role_name="push button"):
    """Presses the first button of application once it shows, through its accessible action:
    keys sent to a box may land in another window that takes the focus late."""
    def showing():
        try:
            button = pyatspi.findDescendant(
                application, lambda a: a is not None and a.getRoleName() == role_name)
        except TypeError:
            return None
        return button if button and button.getState().contains(pyatspi.STATE_SHOWING) else None
    desktop.wait_until(showing, "a button of the box to show").queryAction().doAction(0)


class Program:
    """One run of the program in its own folder, reached through the accessibility bus."""

    def __init__(self, desktop, folder, tally_file=None, stderr=subprocess.DEVNULL, env=None,
                 box_at_start=False, launcher=None, besides=()):
        """launcher, given the command, gives the command that starts it (in a namespace of its
        own, say), which execs it in the same process; besides are windows of the same title
        that are not this one's."""
        self.desktop = desktop
        self.folder = folder
        self.tally_path = tally_file or os.path.join(folder, "Sum.ini")
        # The user's data folder (recovery files) and settings are the test's own.
        self.data = os.path.join(folder, "data")
        env = dict(desktop.env, **ACCESSIBLE, XDG_DATA_HOME=self.data,
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), **(env or {}))
        arguments = [os.path.basename(tally_file)] if tally_file else []
        command = [os.path.join(folder, "zelvora"), *arguments]
        self.process = subprocess.Popen(launcher(command) if launcher else command,
                                        cwd=os.path.dirname(self.tally_path), env=env,
                                        stdout=subprocess.DEVNULL, stderr=stderr)
        title = "Zelvora - " + os.path.basename(tally_file) if tally_file else "Zelvora"
        self.window = desktop.new_window(title, besides)
        self.application = desktop.wait_until(self._find_application, "the program on AT-SPI")
        # A box that the start brings up (an offer of answers a crash left) has the focus.
        if box_at_start:
            desktop.activate(self.window)
        else:
            self.focus_answers()

    def focus_answers(self):
        """Activates the window and waits until its answer box has the focus, so that what is
        typed next goes there, however late a busy machine moves the focus."""
        self.desktop.activate(self.window)
        answers = self.accessible("text", "答案输入框")
        self.desktop.wait_until(lambda: answers.getState().contains(pyatspi.STATE_FOCUSED),
                                "the answer box to have the focus")

    def _find_application(self):
        return application_of(self.process.pid)

    def accessible(self, role, starting):
        """The first accessible of role whose name starts with starting."""
        def found():
            try:
                matches = pyatspi.findAllDescendants(
                    self.application, lambda a: a is not None and a.getRoleName() == role)
            except TypeError:
                return None
            for match in matches:
                if (match.name or "").startswith(starting):
                    return match
            return None
        return self.desktop.wait_until(found, f"a {role} starting {starting!r}")

    def label_containing(self, part):
        """The first label whose name contains part, once there is one; blanks and line breaks
        aside, since a text breaks to its label's width (at a blank, which goes)."""
        def found():
            try:
                return pyatspi.findDescendant(
                    self.application, lambda a: a is not None and a.getRoleName() == "label"
                    and without_blanks(part) in without_blanks(a.name or ""))
            except TypeError:
                return None
        return self.desktop.wait_until(found, f"a label holding {part!r}")

    def caption(self, starting):
        return self.accessible("label", starting).name

    def wait_caption(self, starting, expected):
        self.desktop.wait_until(lambda: self.caption(starting) == expected,
                                f"caption {expected!r}",
                                last=lambda: self.caption(starting))

    def press(self, button):
        """Presses button through its accessible action, as a screen reader does: a click at
        its place could land before a box that has just come up is placed on the screen."""
        self.desktop.wait_until(lambda: button.getState().contains(pyatspi.STATE_SHOWING),
                                f"the button {button.name!r} to show")
        button.queryAction().doAction(0)

    def centre_of(self, accessible):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def raw_file(self):
        with open(self.tally_path, "rb") as tally_file:
            return tally_file.read()

    def file(self):
        """The tally file but for the operators' runs, which every save carries."""
        return without_runs(self.raw_file())

    def wait_file(self, expected):
        self.desktop.wait_until(lambda: self.file() == expected,
                                f"tally file {expected!r}", last=self.file)

    def wait_exit(self, timeout=WAIT_SECONDS):
        return self.process.wait(timeout=timeout)

    def notice(self):
        """The notice line's text without its line breaks, empty while it is hidden."""
        try:
            matches = pyatspi.findAllDescendants(
                self.application, lambda a: a is not None and a.getRoleName() == "label"
                and "尚未保存" in (a.name or "").replace("\n", ""))
        except TypeError:
            # A control went away while the tree was walked; the caller asks again.
            return ""
        return matches[0].name.replace("\n", "") if matches else ""

    def recovery_files(self):
        return sorted(glob.glob(os.path.join(self.data, "Korvel", "Zelvora", "未保存", "*.txt")))


class EndToEndTest(DesktopTestCase):
    def start(self):
        return Program(self.desktop, self.folder)

    def answer_number(self, key, title, number):
        """Presses key and answers the box titled title that asks a number with number."""
        self.desktop.key(key)
        self.desktop.activate(self.desktop.find_window(title))
        self.desktop.key("ctrl+a")
        self.desktop.type(str(number))
        self.desktop.key("Return")

    def start_test(self, items):
        """Presses F7, takes the folder the dialog offers (the tally's, with no test before)
        and answers the number of items."""
        self.desktop.key("F7")
        self.desktop.activate(self.desktop.find_window("选择试卷的文件夹"))
        self.desktop.key("Return")
        self.desktop.activate(self.desktop.find_window("整卷录入"))
        self.desktop.key("ctrl+a")
        self.desktop.type(str(items))
        self.desktop.key("Return")

    def refused_copy(self, *arguments, cwd=None, stderr=subprocess.DEVNULL):
        """Starts a copy of the program that is to refuse the start with a box."""
        return subprocess.Popen([os.path.join(self.folder, "zelvora"), *arguments],
                                cwd=cwd or self.folder, env=dict(self.desktop.env, **ACCESSIBLE),
                                stdout=subprocess.DEVNULL, stderr=stderr)

    def answer_refusal(self, process):
        """Presses the button of the box in which process refuses to start, and waits until
        it ends; its exit status."""
        application = self.desktop.wait_until(lambda: application_of(process.pid),
                                              "the refusing copy on AT-SPI")
        press_button(self.desktop, application)
        return process.wait(timeout=WAIT_SECONDS)

    def test_a_working_session(self):
        program = self.start()
        program.wait_file(FRESH)
        self.assertEqual(program.caption("统计结果："), "统计结果：\n总计：0\n平均：0.00")
        self.assertEqual(program.caption("最后输入："), "最后输入：")
        self.assertEqual(program.caption("软件作者"), "软件作者：Korvel，版本号：1.1.21")

        self.desktop.type("ab12")
        program.wait_caption("最后输入：", "最后输入：ab12")
        self.assertEqual(program.file(), FRESH)
        self.desktop.type("c")
        program.wait_caption("最后输入：", "最后输入：ABABC")
        self.assertEqual(program.file(), tally(b"1,0,0,0", b"A"))

        self.desktop.key("Return")
        program.wait_file(tally(b"2,2,1,0", b"ABABC"))
        program.wait_caption("最后输入：", "最后输入：ABABC")
        self.assertEqual(program.caption("统计结果："),
                         "统计结果：\nA=2, 40.00%\nB=2, 40.00%\nC=1, 20.00%\nD=0, 00.00%\n"
                         "总计：5\n平均：1.25")

        self.desktop.type("dd")
        program.wait_caption("最后输入：", "最后输入：ABABCdd")
        self.desktop.key("Escape")
        program.wait_caption("最后输入：", "最后输入：ABABC")
        self.assertEqual(program.file(), tally(b"2,2,1,0", b"ABABC"))

        self.desktop.type("d")
        program.wait_caption("最后输入：", "最后输入：ABABCd")
        self.desktop.click(*program.centre_of(program.accessible("label", "统计结果：")))
        self.desktop.find_window("下列内容已复制：")
        copied = ("统计结果：\r\nA=2, 40.00%\r\nB=2, 40.00%\r\nC=1, 20.00%\r\n"
                  "D=0, 00.00%\r\n总计：5\r\n平均：1.25".encode())
        self.desktop.wait_until(lambda: self.desktop.clipboard() == copied,
                                "the report on the clipboard", last=self.desktop.clipboard)
        press_button(self.desktop, program.accessible("alert", ""))
        self.desktop.wait_until(lambda: not self.desktop.has_window("下列内容已复制："),
                                "the message box to close")
        self.assertEqual(program.file(), tally(b"2,2,1,0", b"ABABC"))

        self.desktop.click(*program.centre_of(program.accessible("text", "备注")))
        self.desktop.type("first")
        self.desktop.key("Return")
        self.desktop.type("second")
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.file(), tally(b"2,2,1,1", b"BABCD", b"first\\nsecond"))

    def test_paste_says_what_it_records_and_full_width_answers_count(self):
        program = self.start()
        program.wait_file(FRESH)
        subprocess.run(["xclip", "-selection", "clipboard"], input=b"ab12 xyz\nCD",
                       env=self.desktop.env, check=True, timeout=10)
        self.desktop.key("ctrl+v")
        program.label_containing("粘贴请用 Shift+Insert")
        self.desktop.key("shift+Insert")
        program.label_containing(
            "粘贴：记录 4 个答案，2 个待记录；另记 3 个其他字符（X、Y、Z），不计入统计。")
        self.desktop.key("Return")
        program.wait_file(b"[Statistics]\nA=2\nB=2\nC=1\nD=1\nX=1\nY=1\nZ=1\n[Memory]\n"
                          b"LastChoices=XYZCD\n[Note]\nNote=\n")
        # As an input method in full-width mode types them.
        self.desktop.type("ＡＢｃｄ１２")
        self.desktop.key("Return")
        statistics = b"[Statistics]\nA=4\nB=4\nC=2\nD=2\nX=1\nY=1\nZ=1\n"
        self.desktop.wait_until(lambda: program.file().startswith(statistics),
                                "the full-width answers counted", last=program.file)
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_controls_have_chinese_names(self):
        program = self.start()
        answers = program.accessible("text", "答案输入框")
        self.assertIn("A 到 D", answers.description)
        note = program.accessible("text", "备注")
        self.assertNotEqual(answers, note)
        self.assertEqual(program.accessible("label", "统计结果：").description, "单击可复制统计结果")
        self.assertTrue(program.accessible("label", "最后输入：").description)
        for caption in ("确定", "清空"):
            self.assertEqual(program.accessible("push button", caption).name, caption)
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_take_back_new_tally_and_export(self):
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.type("abcab")
        self.desktop.key("Return")
        program.wait_file(tally(b"2,2,1,0", b"ABCAB"))
        # The Enter's four answers are one step; the fifth key's answer is the one before.
        self.desktop.key("ctrl+z")
        program.wait_file(tally(b"1,0,0,0", b"A"))
        program.wait_caption("最后输入：", "最后输入：A")

        self.desktop.key("ctrl+n")
        program.press(program.accessible("push button", "开始新的统计"))
        program.wait_file(FRESH)
        archives = glob.glob(os.path.join(self.folder, "归档", "Sum-*.ini"))
        self.assertEqual(len(archives), 1)
        self.assertRegex(os.path.basename(archives[0]), r"^Sum-\d{8}-\d{6}\.ini$")
        with open(archives[0], "rb") as archive:
            self.assertEqual(archive.read(), tally(b"1,0,0,0", b"A"))

        self.desktop.type("dd")
        self.desktop.key("Return")
        program.wait_file(tally(b"0,0,0,2", b"DD"))
        export = os.path.join(self.folder, "export.csv")
        self.desktop.key("ctrl+s")
        self.desktop.wait_until(lambda: self.desktop.has_window("导出为 CSV"), "the save dialog")
        self.desktop.key("ctrl+a")
        self.desktop.type(export)
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: os.path.exists(export), "the exported file")
        with open(export, "rb") as table:
            self.assertEqual(table.read().decode("utf-8-sig").splitlines()[:5],
                             ["答案,计数,比例,百分比", "A,0,0,00.00%", "B,0,0,00.00%",
                              "C,0,0,00.00%", "D,2,1,100.00%"])
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_an_item_of_a_test_shows_what_its_sheets_give(self):
        """The tally's window on an item file of a test shows 正确率 over the sheets, the
        sheets' groups' D and the item's correlation, as --report --csv has them."""
        items = os.path.join(self.folder, "items")
        os.mkdir(items)
        sheets = [("A" if n % 5 else "B") + ("A" if n % 3 else " ") for n in range(40)]
        with open(os.path.join(items, "答卷.csv"), "w", encoding="utf-8-sig") as rows:
            rows.write("序号,第1题,第2题,状态\n")
            for number, answers in enumerate(sheets, 1):
                rows.write(f"{number}," + ",".join(a.strip() for a in answers) + ",\n")
        digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        for item in range(2):
            # Counts in base 36, as the file keeps them (under 36 here).
            counts = [sum(sheet[item] == letter for sheet in sheets) for letter in "ABCD"]
            with open(os.path.join(items, f"第{item + 1}题.ini"), "w") as item_file:
                item_file.write("[Statistics]\n" + "".join(
                    f"{letter}={digits[count]}\n" for letter, count in zip("ABCD", counts)) +
                    "[Memory]\nLastChoices=\n[Key]\nAnswer=A\n[Sheets]\nLast=40\n")
        program = Program(self.desktop, self.folder, os.path.join(items, "第2题.ini"))
        self.desktop.wait_until(lambda: "题总相关：" in program.caption("统计结果："),
                                "the sheets' figures in the report",
                                last=lambda: program.caption("统计结果："))
        report = program.caption("统计结果：").replace("\n", "")
        self.assertIn("正确率：65.00%（正确答案：A；未作答 14）", report)
        self.assertIn("区分度：", report)
        self.assertNotIn("区分度：—", report)
        self.desktop.close_window("Zelvora - 第2题.ini")
        self.assertEqual(program.wait_exit(), 0)

    def test_two_windows_on_two_files(self):
        items = os.path.join(self.folder, "items")
        os.mkdir(items)
        first = Program(self.desktop, self.folder, os.path.join(items, "第1题.ini"))
        second = Program(self.desktop, self.folder, os.path.join(items, "第2题.ini"))
        self.assertNotEqual(first.window, second.window)
        # Started from the shell, the second opens offset from the first, not on top of it.
        x, y = self.desktop.position(first.window)
        self.assertEqual(self.desktop.position(second.window), (x + 40, y + 40))
        first.wait_file(FRESH)
        second.wait_file(FRESH)
        self.desktop.activate(first.window)
        self.desktop.type("aa")
        self.desktop.key("Return")
        self.desktop.activate(second.window)
        self.desktop.type("d")
        self.desktop.key("Return")
        first.wait_file(tally(b"2,0,0,0", b"AA"))
        second.wait_file(tally(b"0,0,0,1", b"D"))
        for program, title in ((first, "Zelvora - 第1题.ini"), (second, "Zelvora - 第2题.ini")):
            self.desktop.close_window(title)
            self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Sum.ini")))

    def test_a_link_to_a_file_in_use_shares_its_lock(self):
        items = os.path.join(self.folder, "items")
        os.mkdir(items)
        first = Program(self.desktop, self.folder, os.path.join(items, "第1题.ini"))
        first.wait_file(FRESH)
        os.symlink(os.path.join("items", "第1题.ini"), os.path.join(self.folder, "link.ini"))
        second = self.refused_copy("link.ini")
        self.assertEqual(self.answer_refusal(second), 1)
        self.desktop.close_window("Zelvora - 第1题.ini")
        self.assertEqual(first.wait_exit(), 0)

    def test_file_in_a_missing_folder(self):
        process = self.refused_copy("gone/第1题.ini", stderr=subprocess.PIPE)
        self.assertEqual(self.answer_refusal(process), 1)
        self.assertIn("统计文件所在的文件夹不存在", process.stderr.read().decode())
        self.assertEqual(os.listdir(self.folder), ["zelvora"])

    def test_note_shown_and_sigterm_commits(self):
        with open(os.path.join(self.folder, "Sum.ini"), "wb") as tally_file:
            tally_file.write(tally(b"0,0,0,0", b"", b"one\\ntwo"))
        program = self.start()
        note = program.accessible("text", "备注")
        self.desktop.wait_until(
            lambda: note.queryText().getText(0, -1) == "one\ntwo", "the stored note")
        self.desktop.type("cc")
        program.wait_caption("最后输入：", "最后输入：cc")
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.file(), tally(b"0,0,2,0", b"CC", b"one\\ntwo"))

    def test_sigterm_with_a_dialog_open_ends_the_program(self):
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.type("ab")
        program.wait_caption("最后输入：", "最后输入：ab")
        self.desktop.key("F1")
        self.desktop.find_window("Zelvora 帮助")
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.file(), tally(b"1,1,0,0", b"AB"))

    def test_sigterm_with_a_failing_save_ends_at_once(self):
        """No box holds the end: what could not be saved goes to standard error."""
        program = Program(self.desktop, self.folder, stderr=subprocess.PIPE)
        program.wait_file(FRESH)
        self.desktop.type("ab")
        program.wait_caption("最后输入：", "最后输入：ab")
        os.chmod(program.tally_path, 0o444)
        start = time.monotonic()
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(timeout=10), 1)
        self.assertLess(time.monotonic() - start, 2.0)
        err = program.process.stderr.read().decode()
        self.assertIn("未保存的答案：AB\n", err)
        self.assertEqual(program.file(), FRESH)
        self.assertEqual(len(program.recovery_files()), 1)

    def test_read_only_file_mid_typing_loses_nothing(self):
        """As a person types, 100 ms a key: the file turns read-only, eight answers and Enter
        are held (no box, no key lost), the file turns writable, one more answer and Enter
        save all nine."""
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.run(["xdotool", "type", "--delay", "100", "abc"])
        self.desktop.key("Return")
        program.wait_file(tally(b"1,1,1,0", b"ABC"))
        os.chmod(program.tally_path, 0o444)
        self.desktop.run(["xdotool", "type", "--delay", "100", "dabcdabc"])
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: "8 个答案尚未保存" in program.notice(),
                                "the notice of 8 answers", last=program.notice)
        self.assertEqual(program.file(), tally(b"1,1,1,0", b"ABC"))
        # No box: the only window is the main one, its caption marked.
        self.assertEqual(self.desktop.windows("Zelvora"), [])
        self.assertEqual(self.desktop.windows("Zelvora（未保存）"), [program.window])
        self.assertEqual(len(program.recovery_files()), 1)
        os.chmod(program.tally_path, 0o644)
        self.desktop.run(["xdotool", "type", "--delay", "100", "d"])
        self.desktop.key("Return")
        program.wait_file(tally(b"3,3,3,3", b"DABCD"))
        self.desktop.wait_until(lambda: program.notice() == "", "the notice to go")
        self.assertEqual(program.recovery_files(), [])
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_closing_with_held_answers_asks(self):
        program = self.start()
        program.wait_file(FRESH)
        os.chmod(program.tally_path, 0o444)
        self.desktop.type("ab")
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: "2 个答案尚未保存" in program.notice(), "the notice")
        # 返回 (Esc) keeps the window; 重试保存, the file writable again, saves and ends.
        self.desktop.close_window("Zelvora")
        self.desktop.wait_until(lambda: program.accessible("push button", "返回"), "the question")
        self.desktop.key("Escape")
        self.desktop.wait_until(lambda: not self.desktop.windows("Zelvora"), "the question to go")
        self.assertIsNone(program.process.poll())
        self.desktop.close_window("Zelvora")
        retry = program.accessible("push button", "重试保存")
        os.chmod(program.tally_path, 0o644)
        program.press(retry)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.file(), tally(b"1,1,0,0", b"AB"))

    def test_discarding_held_answers_on_close(self):
        program = self.start()
        program.wait_file(FRESH)
        os.chmod(program.tally_path, 0o444)
        self.desktop.type("c")
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: "1 个答案尚未保存" in program.notice(), "the notice")
        self.desktop.close_window("Zelvora")
        discard = program.accessible("push button", "放弃这些答案并退出")
        program.press(discard)
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.file(), FRESH)
        self.assertEqual(program.recovery_files(), [])

    def test_sigterm_with_held_answers_keeps_them_for_the_next_start(self):
        program = Program(self.desktop, self.folder, stderr=subprocess.PIPE)
        program.wait_file(FRESH)
        os.chmod(program.tally_path, 0o444)
        self.desktop.type("abc")
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: "3 个答案尚未保存" in program.notice(), "the notice")
        start = time.monotonic()
        program.process.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(timeout=10), 1)
        self.assertLess(time.monotonic() - start, 2.0)
        self.assertIn("未保存的答案：ABC\n", program.process.stderr.read().decode())
        files = program.recovery_files()
        self.assertEqual(len(files), 1)
        with open(files[0], encoding="utf-8") as recovery:
            lines = recovery.read().splitlines()
        self.assertEqual(lines[0], "统计文件=" + os.path.realpath(program.tally_path))
        self.assertTrue(lines[1].startswith("首次失败="))
        self.assertEqual(lines[2], "答案=ABC")

        os.chmod(program.tally_path, 0o644)
        again = Program(self.desktop, self.folder, box_at_start=True)
        record = again.accessible("push button", "记录")
        again.press(record)
        again.wait_file(tally(b"1,1,1,0", b"ABC"))
        self.desktop.wait_until(lambda: again.recovery_files() == [], "the recovery file to go")
        self.desktop.close_window("Zelvora")
        self.assertEqual(again.wait_exit(), 0)

    def test_answer_key_with_ctrl_k(self):
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.type("bbba")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,3,0,0", b"BBBA"))
        self.desktop.key("ctrl+k")
        self.desktop.find_window("设置正确答案")
        self.desktop.type("b")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,3,0,0", b"BBBA") + b"[Key]\nAnswer=B\n")
        # The key's line may break where the report is narrow, only after its punctuation.
        self.desktop.wait_until(
            lambda: program.caption("统计结果：").split("平均：1.00\n")[-1].replace("\n", "")
            == "正确率：75.00%（正确答案：B）",
            "the report's key line", last=lambda: program.caption("统计结果："))
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_stray_ctrl_k_heads_down_loses_no_answer(self):
        """Heads down, Ctrl+K by mistake: "abcd" Enter ticks all four letters, which asks first
        (否 the default), so the next Enter sets nothing and typing goes on into the answer box.
        A key that is set says so, and Ctrl+Z takes it back."""
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.type("a")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,0,0,0", b"A"))
        self.desktop.key("ctrl+k")
        self.desktop.activate(self.desktop.find_window("设置正确答案"))
        self.desktop.type("abcd")
        self.desktop.key("Return")
        no = program.accessible("push button", "否")
        self.desktop.wait_until(lambda: no.getState().contains(pyatspi.STATE_FOCUSED),
                                "the question's 否 to have the focus")
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: not self.desktop.has_window("设置正确答案"),
                                "the key's box to close")
        program.focus_answers()
        self.desktop.type("bc")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,1,1,0", b"ABC"))

        self.desktop.key("ctrl+k")
        self.desktop.find_window("设置正确答案")
        self.desktop.type("b")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,1,1,0", b"ABC") + b"[Key]\nAnswer=B\n")
        program.accessible("label", "正确答案已设为 B（Ctrl+Z 撤销）")
        self.desktop.activate(program.window)
        self.desktop.key("ctrl+z")
        program.wait_file(tally(b"1,1,1,0", b"ABC"))
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_typing_after_the_chart_is_recorded(self):
        program = self.start()
        program.wait_file(FRESH)
        self.desktop.key("ctrl+g")
        self.desktop.find_window("Zelvora - 图表")
        self.desktop.type("ab")
        self.desktop.key("Return")
        program.wait_file(tally(b"1,1,0,0", b"AB"))
        self.desktop.close_window("Zelvora - 图表")
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_two_windows_in_an_immutable_folder_exclude_each_other(self):
        with open(os.path.join(self.folder, "Sum.ini"), "wb") as tally_file:
            tally_file.write(tally(b"5,0,0,0", b"A", b"mine"))
        if subprocess.run(["chattr", "+i", self.folder], stderr=subprocess.DEVNULL).returncode:
            self.skipTest("this file system has no immutable folders, or chattr is refused")
        try:
            inode = os.stat(os.path.join(self.folder, "Sum.ini")).st_ino
            first = self.start()
            second = self.refused_copy(stderr=subprocess.PIPE)
            self.assertEqual(self.answer_refusal(second), 1)
            self.assertIn("正被另一个正在运行的 Zelvora", second.stderr.read().decode())
            self.desktop.activate(first.window)
            self.desktop.type("b")
            self.desktop.key("Return")
            first.wait_file(tally(b"5,1,0,0", b"AB", b"mine"))
            self.desktop.close_window("Zelvora")
            self.assertEqual(first.wait_exit(), 0)
            self.assertEqual(os.stat(os.path.join(self.folder, "Sum.ini")).st_ino, inode)
        finally:
            subprocess.run(["chattr", "-i", self.folder])

    def test_second_copy_refuses_and_raises_the_first(self):
        first = self.start()
        first.wait_file(FRESH)
        self.desktop.run(["xdotool", "windowminimize", "--sync", first.window])
        second = self.refused_copy()
        self.desktop.wait_until(
            lambda: "Normal" in self.desktop.run(["xprop", "-id", first.window, "WM_STATE"]),
            "the first window to come back from its minimised state")
        self.desktop.new_window("Zelvora", [first.window])
        self.assertEqual(self.answer_refusal(second), 1)
        self.assertEqual(first.file(), FRESH)

        self.desktop.activate(first.window)
        self.desktop.type("b")
        first.wait_caption("最后输入：", "最后输入：b")
        self.desktop.close_window("Zelvora")
        self.assertEqual(first.wait_exit(), 0)
        self.assertEqual(first.file(), tally(b"0,1,0,0", b"B"))

    def test_lock_of_a_killed_copy_does_not_block(self):
        first = self.start()
        first.wait_file(FRESH)
        first.process.send_signal(signal.SIGKILL)
        first.wait_exit()
        self.assertTrue(os.path.exists(os.path.join(self.folder, ".Sum.ini.zelvora-lock")))
        second = self.start()
        self.desktop.type("a")
        second.wait_caption("最后输入：", "最后输入：a")
        self.desktop.close_window("Zelvora")
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.file(), tally(b"1,0,0,0", b"A"))

    def test_stack_of_sheets_survives_a_kill(self):
        first = self.start()
        first.wait_file(FRESH)
        self.answer_number("ctrl+b", "本叠张数", 3)
        first.wait_caption("本叠：", "本叠：0 / 3")
        self.desktop.activate(first.window)
        self.desktop.type("ab")
        first.wait_caption("本叠：", "本叠：2 / 3")
        self.desktop.key("Return")
        first.wait_file(tally(b"1,1,0,0", b"AB") + b"[Stack]\nSize=3\nDone=2\nLetters=AB\n")
        first.process.send_signal(signal.SIGKILL)
        first.wait_exit()

        second = self.start()
        second.wait_caption("本叠：", "本叠：2 / 3")
        self.desktop.type("cd")
        second.wait_caption("本叠：", "本叠：4 / 3，多了 1 张，请核对")
        self.desktop.key("Return")
        second.wait_file(tally(b"1,1,1,1", b"ABCD") + b"[Stack]\nSize=3\nDone=4\nLetters=ABCD\n")
        self.desktop.key("ctrl+z")
        second.wait_caption("本叠：", "本叠：2 / 3")
        self.desktop.close_window("Zelvora")
        self.assertEqual(second.wait_exit(), 0)
        self.assertEqual(second.file(), tally(b"1,1,0,0", b"AB") + b"[Stack]\nSize=3\nDone=2\nLetters=AB\n")

    def test_operators_figures_survive_a_kill(self):
        """A kill loses only the keys after the last save: the next start logs the run as its
        last save left it, marked 未正常结束, and a window closed logs its own, 正常结束."""
        log = os.path.join(self.folder, "操作记录.csv")
        first = self.start()
        first.wait_file(FRESH)
        self.desktop.type("ab")
        self.desktop.key("Return")
        first.wait_file(tally(b"1,1,0,0", b"AB"))
        self.desktop.type("c")
        first.wait_caption("最后输入：", "最后输入：ABc")
        (kept,) = runs_of(first.raw_file()).values()
        # Mode, operator, file, start, end, 用时, 暂停, sheets, answers, keys, corrections.
        self.assertEqual(kept[8:11], ["2", "3", "0"])
        first.process.send_signal(signal.SIGKILL)
        first.wait_exit()
        self.assertFalse(os.path.exists(log))

        second = self.start()
        second.wait_file(tally(b"1,1,0,0", b"AB"))
        self.desktop.wait_until(lambda: os.path.exists(log), "操作记录.csv")
        self.assertEqual(runs_of(second.raw_file()), {})
        self.desktop.type("d")
        self.desktop.key("Return")
        second.wait_file(tally(b"1,1,0,1", b"ABD"))
        self.desktop.close_window("Zelvora")
        self.assertEqual(second.wait_exit(), 0)
        result = subprocess.run([self.program, "--report", "--csv", "--operators",
                                 os.path.join(self.folder, "Sum.ini")],
                                capture_output=True, check=True, timeout=30)
        rows = [line.split(",") for line in result.stdout.decode().splitlines()]
        header = rows[0]
        shown = [(row[header.index("答案数")], row[header.index("按键数")],
                  row[header.index("状态")]) for row in rows[1:]]
        self.assertEqual(shown, [("2", "3", "未正常结束"), ("1", "2", "正常结束")])
        self.assertEqual(runs_of(second.raw_file()), {})

    def test_a_test_keyed_whole(self):
        """F7 hands the window over to the test's window: three sheets keyed with Space for a
        blank, the last taken back; 结束整卷录入 (F7) opens the item file again."""
        first = Program(self.desktop, self.folder, os.path.join(self.folder, "第1题.ini"))
        first.wait_file(FRESH)
        self.desktop.type("d")
        self.start_test(3)
        self.assertEqual(first.wait_exit(), 0)

        window = self.desktop.new_window(f"Zelvora - 整卷录入（3 题）- {self.folder}")
        pid = self.desktop.wait_until(
            lambda: next((int(entry) for entry in os.listdir("/proc")
                          if entry.isdigit() and self.runs_from_folder(entry)), None),
            "the test's window to run")
        application = self.desktop.wait_until(lambda: application_of(pid), "it on AT-SPI")
        self.desktop.activate(window)
        box = pyatspi.findDescendant(
            application, lambda a: a is not None and a.name == "答卷输入框")
        self.desktop.wait_until(lambda: box.getState().contains(pyatspi.STATE_FOCUSED),
                                "the sheet box to have the focus")
        self.desktop.type("abc")
        self.desktop.type("d")
        self.desktop.key("space")
        self.desktop.type("c")
        self.desktop.type("bbb")
        self.desktop.key("ctrl+z")

        sheets = os.path.join(self.folder, "答卷.csv")
        expected = ("\ufeff序号,第1题,第2题,第3题,状态\n1,A,B,C,\n2,D,,C,\n"
                    "3,B,B,B,已撤销\n").encode()
        self.desktop.wait_until(lambda: os.path.exists(sheets) and open(sheets, "rb").read()
                                == expected, "答卷.csv with the last sheet taken back")

        def item(number):
            with open(os.path.join(self.folder, f"第{number}题.ini"), "rb") as item_file:
                return item_file.read()
        self.desktop.wait_until(lambda: b"Undone=3" in item(3), "the take back in every item")
        self.assertTrue(item(1).startswith(tally(b"1,0,0,2", b"DADB")), item(1))
        self.assertIn(b"[Statistics]\nA=0\nB=1\nC=0\nD=0\n", item(2))
        self.assertIn(b"[Statistics]\nA=0\nB=0\nC=2\nD=0\n", item(3))
        for number in (1, 2, 3):
            self.assertIn(b"[Sheets]\nLast=3\nUndone=3\n", item(number))

        self.desktop.key("F7")
        again = self.desktop.new_window("Zelvora - 第1题.ini")
        self.desktop.close_window("Zelvora - 第1题.ini")
        self.desktop.wait_until(lambda: not self.desktop.has_window("Zelvora - 第1题.ini"),
                                "the item's window to close")
        self.assertIsNotNone(again)

    def start_test_window(self, items, folder=None):
        """Starts the test's window on folder (the test's folder by default); the process and
        the sheet box, once it has the focus."""
        folder = folder or self.folder
        process = subprocess.Popen(
            [os.path.join(self.folder, "zelvora"), "--sheets", str(items), folder],
            cwd=self.folder, env=dict(self.desktop.env, **ACCESSIBLE), stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        window = self.desktop.new_window(f"Zelvora - 整卷录入（{items} 题）- {folder}")
        application = self.desktop.wait_until(lambda: application_of(process.pid),
                                              "the test's window on AT-SPI")
        self.desktop.activate(window)
        box = self.desktop.wait_until(lambda: pyatspi.findDescendant(
            application, lambda a: a is not None and a.name == "答卷输入框"), "the sheet box")
        self.desktop.wait_until(lambda: box.getState().contains(pyatspi.STATE_FOCUSED),
                                "the sheet box to have the focus")
        return process, box

    def test_a_class_keyed_against_its_list(self):
        """The key typed in the test's window (Ctrl+K), sheets keyed against the class list, a
        student marked absent with F9, and the scores read with the students' names."""
        with open(os.path.join(self.folder, "名单.csv"), "w", encoding="utf-8-sig") as names:
            names.write("学号,姓名\n2023001,张三\n2023002,李四\n2023003,王五\n")
        process, box = self.start_test_window(3)
        self.desktop.key("ctrl+k")
        self.desktop.activate(self.desktop.find_window("设置正确答案"))
        self.desktop.type("abc")
        self.desktop.key("Return")
        self.desktop.wait_until(lambda: not self.desktop.has_window("设置正确答案"),
                                "the key line to close")
        self.desktop.type("abc")
        self.desktop.key("F9")
        self.desktop.type("abd")
        sheets = os.path.join(self.folder, "答卷.csv")
        expected = ("\ufeff序号,学号,姓名,第1题,第2题,第3题,状态\n1,2023001,张三,A,B,C,\n"
                    "2,2023003,王五,A,B,D,\n").encode()
        self.desktop.wait_until(lambda: os.path.exists(sheets) and open(sheets, "rb").read()
                                == expected, "答卷.csv with the students' rows",
                                last=lambda: open(sheets, "rb").read())
        process.terminate()
        self.assertEqual(process.wait(timeout=WAIT_SECONDS), 0)
        scores = subprocess.run([os.path.join(self.folder, "zelvora"), "--report", "--csv",
                                 "--scores", self.folder], capture_output=True, timeout=60)
        self.assertEqual(scores.stdout.decode().splitlines(), [
            "序号,学号,姓名,第1题,第2题,第3题,得分,正确,错误,未作答,满分,得分率,名次",
            "1,2023001,张三,A,B,C,3,3,0,0,3,1,1", "2,2023003,王五,A,B,D,2,2,1,0,3,0.6667,2",
            ",2023002,李四,,,,缺考,,,,,,"])

    def test_a_test_ended_by_a_signal_keeps_the_sheet_in_hand(self):
        """SIGTERM (a logout) asks nothing, and SIGKILL cannot ask: either way the sheet in hand
        is kept beside 答卷.csv, which holds only recorded sheets, counted in no item file, and
        the next start has it in hand again, to its last key."""
        # The sheets recorded so far.
        sheet = 0
        for ending, status in ((signal.SIGTERM, 0), (signal.SIGKILL, -signal.SIGKILL)):
            process, box = self.start_test_window(3)
            self.desktop.type("abc")
            sheet += 1
            self.desktop.type("d")
            self.desktop.key("space")
            self.desktop.wait_until(lambda: box.queryText().getText(0, -1) == "D-",
                                    "the sheet in hand",
                                    last=lambda: box.queryText().getText(0, -1))
            process.send_signal(ending)
            self.assertEqual(process.wait(timeout=WAIT_SECONDS), status)
            recorded = b"".join(b"%d,A,B,C,\n" % n for n in range(1, sheet + 1))
            with open(os.path.join(self.folder, "答卷.csv"), "rb") as sheets:
                self.assertTrue(sheets.read().endswith(b"\n" + recorded))
            with open(os.path.join(self.folder, ".答卷.csv.zelvora-in-hand"), "rb") as kept:
                self.assertEqual(kept.read(), b"%d\nD-" % (sheet + 1))
            with open(os.path.join(self.folder, "第1题.ini"), "rb") as item:
                self.assertIn(b"[Statistics]\nA=%d\nB=0\nC=0\nD=0\n" % sheet, item.read())

            again, box = self.start_test_window(3)
            self.assertEqual(box.queryText().getText(0, -1), "D-")
            self.desktop.key("BackSpace")
            self.desktop.key("BackSpace")
            self.desktop.type("abc")
            sheet += 1
            recorded += b"%d,A,B,C,\n" % sheet
            with open(os.path.join(self.folder, "答卷.csv"), "rb") as sheets:
                self.desktop.wait_until(
                    lambda: sheets.seek(0) == 0 and sheets.read().endswith(recorded),
                    "the kept sheet recorded")
            again.send_signal(signal.SIGTERM)
            self.assertEqual(again.wait(timeout=WAIT_SECONDS), 0)

    def test_groups_set_with_f8_give_the_discrimination(self):
        with open(os.path.join(self.folder, "Sum.ini"), "wb") as tally_file:
            tally_file.write(FRESH + b"[Key]\nAnswer=A\n")
        program = self.start()

        def group(name):
            self.desktop.key("F8")
            dialog = self.desktop.find_window("分组")
            program.press(program.accessible("radio button", name))
            self.desktop.activate(dialog)
            self.desktop.key("Return")
            program.label_containing(f"当前分组：{name}（Ctrl+Z 撤销）")
            program.focus_answers()

        def paste(answers):
            self.desktop.set_clipboard(answers.encode())
            self.desktop.key("shift+Insert")
            self.desktop.key("Return")

        group("高分组")
        paste("AAAAAAAAAABB")
        program.label_containing("分组：高分组（已录 12 张）")
        group("低分组")
        paste("AAAABBBBBBBB")
        program.label_containing("区分度：0.50（高分组 83.33%，低分组 33.33%）")
        self.desktop.wait_until(
            lambda: all(line in program.file().split(b"[Groups]\n")[-1].splitlines()
                        for line in (b"Upper=10,2,0,0", b"Lower=4,8,0,0", b"Current=Lower")),
            "the groups' counts", last=program.file)
        self.desktop.close_window("Zelvora")
        self.assertEqual(program.wait_exit(), 0)

    def test_a_new_tests_folder_is_made_one_level_deep(self):
        """--sheets makes a missing folder whose parent exists; a missing parent, or a file
        in the folder's place, is refused and nothing is made."""
        made = os.path.join(self.folder, "期中考试")
        process, _ = self.start_test_window(3, made)
        self.assertTrue(os.path.isfile(os.path.join(made, "答卷.csv")))
        self.desktop.close_window("Zelvora - 整卷录入")
        self.assertEqual(process.wait(timeout=WAIT_SECONDS), 0)
        with open(os.path.join(self.folder, "一个文件"), "wb"):
            pass
        for name, said in ((os.path.join("没有", "新的"), "上一级文件夹不存在"),
                           ("一个文件", "这是一个文件")):
            refused = self.refused_copy("--sheets", "3", name, stderr=subprocess.PIPE)
            self.assertEqual(self.answer_refusal(refused), 1)
            self.assertIn(said, refused.stderr.read().decode())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "没有")))

    def test_keys_of_an_open_test_are_set_in_its_window(self):
        """--keys on the items of a test whose window is open is refused, saying to use Ctrl+K
        there."""
        process, _ = self.start_test_window(3)
        items = [f"第{n}题.ini" for n in (1, 2, 3)]
        refused = subprocess.run([os.path.join(self.folder, "zelvora"), "--keys", "ABC", *items],
                                 cwd=self.folder, capture_output=True, timeout=WAIT_SECONDS)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("按 Ctrl+K 设置各题的正确答案", refused.stderr.decode())
        self.desktop.close_window("Zelvora - 整卷录入")
        self.assertEqual(process.wait(timeout=WAIT_SECONDS), 0)

    def test_a_test_whose_item_is_open_elsewhere_is_refused(self):
        first = Program(self.desktop, self.folder, os.path.join(self.folder, "第2题.ini"))
        first.wait_file(FRESH)
        refused = self.refused_copy("--sheets", "3", stderr=subprocess.PIPE)
        self.assertEqual(self.answer_refusal(refused), 1)
        self.assertIn(os.path.join(self.folder, "第2题.ini"), refused.stderr.read().decode())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "答卷.csv")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "第1题.ini")))
        self.desktop.close_window("Zelvora - 第2题.ini")
        self.assertEqual(first.wait_exit(), 0)

    def test_f7_with_an_item_open_elsewhere_keeps_the_window(self):
        """F7 says that another window holds an item file while its own window stays open."""
        first = Program(self.desktop, self.folder, os.path.join(self.folder, "第1题.ini"))
        first.wait_file(FRESH)
        second = Program(self.desktop, self.folder, os.path.join(self.folder, "第2题.ini"))
        second.wait_file(FRESH)
        first.focus_answers()
        self.start_test(3)
        said = first.accessible("label", "无法开始整卷录入").name
        self.assertIn(os.path.join(self.folder, "第2题.ini"), said)
        press_button(self.desktop, first.accessible("alert", ""))
        self.desktop.wait_until(lambda: not self.desktop.has_window("Zelvora"), "the box to close")
        first.focus_answers()
        self.assertIsNone(first.process.poll())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "答卷.csv")))
        for program in (first, second):
            self.desktop.close_window(os.path.basename(program.tally_path).join(("Zelvora - ", "")))
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    DesktopTestCase.program = sys.argv.pop(1)
    test_runner.main()
