"""The command line, run without any display: options and exit statuses as a table of
cases, reports that write nothing, and the CSV summary's quoting and speed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import test_runner

PROGRAM = None
# The manual pages, English and Chinese.
MANUALS = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop", name)
           for name in ("zelvora.1", "zelvora.zh_CN.1")]
TIME_SCALE = int(os.environ.get("ZELVORA_TIME_SCALE", "1"))


def read_workbook(path):
    """The sheets of an .xlsx workbook, in order: {name: (rows, frozen)}, each row a list of
    (text, kind) cells from column A on, kind "n" for a number, "s" for text, None for a gap;
    frozen, whether the first row is frozen."""
    main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    relation = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
    with zipfile.ZipFile(path) as workbook:
        targets = {item.get("Id"): item.get("Target") for item in ElementTree.fromstring(
            workbook.read("xl/_rels/workbook.xml.rels"))}
        sheets = {}
        for sheet in ElementTree.fromstring(workbook.read("xl/workbook.xml")).iter(main + "sheet"):
            xml = ElementTree.fromstring(workbook.read("xl/" + targets[sheet.get(relation)]))
            rows = []
            for row in xml.iter(main + "row"):
                cells = []
                for cell in row.iter(main + "c"):
                    column = ord(re.match("[A-Z]+", cell.get("r")).group()[-1]) - ord("A")
                    cells += [(None, None)] * (column - len(cells))
                    if cell.get("t") == "inlineStr":
                        cells.append(("".join(cell.itertext()), "s"))
                    else:
                        cells.append((cell.find(main + "v").text, "n"))
                rows.append(cells)
            pane = xml.find(f".//{main}pane")
            sheets[sheet.get("name")] = (rows, pane is not None and pane.get("ySplit") == "1"
                                         and pane.get("state") == "frozen")
        return sheets


def run(*arguments, cwd=None, display=None, prefix=()):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if display:
        env["DISPLAY"] = display
    return subprocess.run([*prefix, PROGRAM, *arguments], cwd=cwd, env=env, capture_output=True,
                          timeout=60)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zelvora-cli-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(content)
        return path

    def test_options_and_statuses(self):
        self.write("a.ini", b"[Statistics]\nA=1\n")
        cases = [
            (["--help"], 0, "用法", ""),
            (["-h"], 0, "--report", ""),
            (["--version"], 0, "Zelvora 1.1.21\n", ""),
            (["--bogus"], 2, "", "bogus"),
            (["--help-all"], 2, "", "help-all"),
            (["-platform", "offscreen"], 2, "", "“platform”"),
            (["a.ini", "b.ini"], 2, "", "只能打开一个统计文件"),
            (["--csv", "a.ini"], 2, "", "--csv 只能与 --report 一起使用"),
            (["--report"], 2, "", "--report 需要至少一个统计文件"),
            (["--report", "a.ini"], 0, "统计结果：\nA=1, 100.00%\n", ""),
            (["--verbose", "--report", "a.ini"], 0, "统计结果：\nA=1, 100.00%\n", ""),
            (["--report", "gone.ini"], 1, "", "gone.ini"),
            (["gone/x.ini"], 1, "", "统计文件所在的文件夹不存在"),
            (["--sheets", "0"], 2, "", "--sheets 的题数须是 1–200 的整数"),
            (["--sheets", "201", "."], 2, "", "而不是“201”"),
            (["--sheets", "4x"], 2, "", "而不是“4x”"),
            (["--sheets", "40", "--key", "A", "a.ini"], 2, "", "--sheets 不能与"),
            (["--sheets", "40", "--report", "a.ini"], 2, "", "--sheets 不能与"),
            (["--sheets", "40", "--share", "db/t", "a.ini"], 2, "", "--sheets 不能与"),
            (["--sheets", "40", "a", "b"], 2, "", "只能给出一个文件夹"),
            (["--scores", "."], 2, "", "--scores 只能与 --report --csv 一起使用"),
            (["--report", "--scores", "."], 2, "", "--scores 只能与 --report --csv 一起使用"),
            (["--report", "--csv", "--total", "--scores", "."], 2, "", "--scores 只能与"),
            (["--report", "--csv", "--scores", ".", "a.ini"], 2, "", "--scores 只需要一个试卷的文件夹"),
            (["--report", "--csv", "--scores"], 2, "", "--scores 需要试卷的文件夹。"),
            (["--report"], 2, "", "--report 需要至少一个统计文件。"),
            (["--report", "--csv", "--scores", "gone"], 1, "", "里没有 答卷.csv"),
            (["--key", "A", "--scores", "a.ini"], 2, "", "--scores 只能与"),
            (["--distribution", "."], 2, "", "--distribution 只能与 --report --csv 一起使用"),
            (["--report", "--csv", "--distribution"], 2, "", "--distribution 需要试卷的文件夹。"),
            (["--report", "--csv", "--distribution", ".", "a"], 2, "", "只需要一个试卷的文件夹"),
            (["--report", "--csv", "--scores", "--distribution", "."], 2, "", "只能用其中一个"),
            (["--report", "--csv", "--distribution", "gone"], 1, "", "里没有 答卷.csv"),
            (["--report", "--xlsx", "t.xlsx"], 2, "", "--xlsx 需要试卷的文件夹。"),
            (["--report", "--xlsx", "", "."], 2, "", "--xlsx 需要工作簿的文件名。"),
            (["--report", "--csv", "--xlsx", "t.xlsx", "."], 2, "", "--xlsx 只能与 --report"),
            (["--xlsx", "t.xlsx", "."], 2, "", "--xlsx 只能与 --report"),
            (["--report", "--xlsx", "t.xlsx", ".", "a"], 2, "", "--xlsx 需要一个试卷的文件夹"),
            (["--report", "--xlsx", "t.xlsx", "gone"], 1, "", "里没有 答卷.csv"),
            (["--group", "高分组", "--distribution", "."], 2, "", "--group 不能与"),
            (["--group", "中分组", "a.ini"], 2, "", "“中分组”不是分组"),
            (["--group-size", "5", "a.ini"], 2, "", "--group-size 只能与 --group"),
            (["--group", "-", "--group-size", "5", "a.ini"], 2, "", "--group-size 只能与"),
            (["--group", "高分组", "--group-size", "0", "a.ini"], 2, "", "须是正整数"),
            (["--group", "高分组", "--group-size", "5x", "a.ini"], 2, "", "而不是“5x”"),
            (["--group", "高分组", "--key", "A", "a.ini"], 2, "", "--group 不能与"),
            (["--group", "高分组", "--report", "a.ini"], 2, "", "--group 不能与"),
            (["--group", "高分组", "--sheets", "3"], 2, "", "--group 不能与"),
            (["--group", "高分组"], 2, "", "--group 需要至少一个统计文件"),
            (["--report", "--pdf", "r.pdf"], 2, "", "--pdf 需要试卷的文件夹或统计文件。"),
            (["--report", "--pdf=", "."], 2, "", "--pdf 需要报告的文件名。"),
            (["--pdf", "r.pdf", "a.ini"], 2, "", "--pdf 只能与 --report 一起使用"),
            (["--report", "--csv", "--operators"], 2, "", "--operators 需要文件夹或统计文件。"),
            (["--report", "--operators", "."], 2, "", "--operators 只能与 --report --csv 一起使用"),
            (["--report", "--csv", "--operators", "--scores", "."], 2, "", "--operators 只能与"),
            (["--report", "--csv", "--operators", "--distribution", "."], 2, "",
             "--operators 只能与"),
            (["--report", "--csv", "--operators", "--shared", "db"], 2, "", "--operators 只能与"),
            (["--report", "--xlsx", "w.xlsx", "--operators", "."], 2, "", "--operators 只能与"),
            (["--report", "--pdf", "r.pdf", "--operators", "."], 2, "", "--operators 只能与"),
            (["--report", "--csv", "--operators", "."], 0, "编号,方式,操作员", "还没有操作记录"),
            (["--in-given-order", "a.ini"], 2, "", "--in-given-order 只能与 --keys 或 --report"),
            (["--unshare", "a.ini", "b.ini"], 2, "", "--share 和 --unshare 需要一个统计文件。"),
            (["--key", "A", "a.ini", "b.ini"], 2, "", "--key 只用于一个统计文件；多个文件请用"),
            (["--total", "a.ini"], 2, "", "--total 只能与 --report --csv 一起使用。"),
            (["--report", "--shared", "db"], 2, "", "--shared 只能与 --report --csv 一起使用。"),
            (["--keys", "AB", "a.ini"], 2, "", "给出了 2 个正确答案，却有 1 个统计文件。"),
            (["--report", ""], 2, "", "统计文件的名称不能为空。"),
            (["--key", "A", "--keys", "B", "a.ini"], 2, "", "--key 和 --keys 只能用其中一个。"),
            (["--share", "db/t", "--unshare", "a.ini"], 2, "", "--share 和 --unshare 只能用其中"),
            (["--report", "--csv", "--shared", "db", "a", "b"], 2, "", "只能给出一个名称开头。"),
        ]
        said = ""
        for arguments, status, out, err in cases:
            with self.subTest(" ".join(arguments)):
                result = run(*arguments, cwd=self.folder)
                said += result.stderr.decode()
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertIn(out, result.stdout.decode())
                self.assertIn(err, result.stderr.decode())
                if status == 2:
                    self.assertIn("用法", result.stderr.decode())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "gone")))
        # Every refusal the parser can say is said by one of the cases: its text up to the
        # first thing it fills in.
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program",
                              "command_line.cpp")
        with open(source, encoding="utf-8") as code:
            calls = re.findall(r"misuse\((.*?)\);", code.read(), re.S)
        refusals = set()
        for call in calls:
            for literal in re.findall(r'QStringLiteral\(((?:\s*"(?:[^"\\]|\\.)*")+)\)', call):
                text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literal))
                refusals.add(text.split("%1")[0].split("%2")[0])
        self.assertGreater(len(refusals), 25)
        self.assertEqual({text for text in refusals if text not in said}, set())

    def test_arguments_that_cannot_be_a_tally_file(self):
        """Refused before any window, with a Chinese message: nothing is created, and the
        program never reaches the window system (there is no display here)."""
        os.mkdir(os.path.join(self.folder, "folder.ini"))
        os.mkfifo(os.path.join(self.folder, "fifo.ini"))
        with open(os.path.join(self.folder, "large.ini"), "wb") as file:
            file.truncate(16 * 1024 * 1024 + 1)
        gbk_name = "第3题.ini".encode("gbk")
        self.write("第3题.ini", b"[Statistics]\nA=1\n")
        cases = [
            (["folder.ini"], 1, "这是一个文件夹"),
            (["fifo.ini"], 1, "这不是普通文件"),
            (["large.ini"], 1, "文件大于 16 MB"),
            ([gbk_name], 1, "不是有效的 UTF-8"),
            (["--report", gbk_name], 1, "不是有效的 UTF-8"),
            (["--share", b"office/\xff", "第3题.ini"], 2, "共享统计名不是有效的 UTF-8"),
            (["--share", "nosuchservice/第8题", "第3题.ini"], 1, "服务 nosuchservice 未在"),
            (["--share", "office/第1题", gbk_name], 1, "不是有效的 UTF-8"),
            ([""], 2, "统计文件的名称不能为空"),
            (["第3题.ini"], 1, "没有可用的图形显示"),
            ([], 1, "没有可用的图形显示"),
        ]
        before = sorted(os.listdir(self.folder))
        for arguments, status, err in cases:
            with self.subTest(repr(arguments)):
                result = run(*arguments, cwd=self.folder)
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertIn(err, result.stderr.decode())
                self.assertEqual(sorted(os.listdir(self.folder)), before)

    def test_unreachable_display_is_no_abort(self):
        result = run("x.ini", cwd=self.folder, display=":987")
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertIn("没有可用的图形显示", result.stderr.decode())

    @unittest.skipUnless(os.geteuid() == 0, "switching to another account needs root")
    def test_unreadable_file(self):
        os.chmod(self.folder, 0o755)
        path = self.write("secret.ini", b"[Statistics]\nA=1\n")
        os.chmod(path, 0o600)
        result = run(path, prefix=["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                             "--"])
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertIn("无法读取统计文件", result.stderr.decode())

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as file:
            return file.read()

    def test_setting_keys(self):
        plain = b"[Statistics]\nA=1\nB=9\n[Memory]\nLastChoices=B\n"
        for n in (1, 2, 3, 10):
            self.write(f"第{n}题.ini", plain)
        cases = [
            (["--key", "b", "第1题.ini"], 0, "第1题.ini：B\n", "", {"第1题.ini": b"B"}),
            (["--key", "13", "第2题.ini"], 0, "第2题.ini：AC\n", "", {"第2题.ini": b"AC"}),
            (["--keys", "B,AC,-", "第1题.ini", "第2题.ini", "第3题.ini"], 0,
             "第1题.ini：B\n第2题.ini：AC\n第3题.ini：无\n", "", {"第3题.ini": None}),
            # The shell's order of 第*.ini: the keys go to the items in the order of their
            # numbers, and each pair is printed.
            (["--keys", "BADC", "第1题.ini", "第10题.ini", "第2题.ini", "第3题.ini"], 0,
             "第1题.ini：B\n第2题.ini：A\n第3题.ini：D\n第10题.ini：C\n", "",
             {"第1题.ini": b"B", "第2题.ini": b"A", "第3题.ini": b"D", "第10题.ini": b"C"}),
            (["--keys", "DC", "--in-given-order", "第10题.ini", "第2题.ini"], 0,
             "第10题.ini：D\n第2题.ini：C\n", "", {"第10题.ini": b"D", "第2题.ini": b"C"}),
            (["--keys", "AB", "第1题.ini", "./第1题.ini"], 2, "", "./第1题.ini 重复给出",
             {"第1题.ini": b"B"}),
            (["--in-given-order", "第1题.ini"], 2, "", "只能与 --keys 或 --report 一起使用",
             {"第1题.ini": b"B"}),
            (["--key", "-", "第2题.ini"], 0, "第2题.ini：无\n", "", {"第2题.ini": None}),
            (["--key", "E", "第1题.ini"], 2, "", "不是正确答案", {"第1题.ini": b"B"}),
            (["--keys", "BA", "第1题.ini"], 2, "", "2 个正确答案", {"第1题.ini": b"B"}),
            (["--keys", "AB", "第1题.ini", "缺.ini"], 1, "第1题.ini：A\n", "统计文件不存在",
             {"第1题.ini": b"A"}),
        ]
        for arguments, status, out, err, keys in cases:
            with self.subTest(" ".join(arguments)):
                result = run(*arguments, cwd=self.folder)
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertIn(out, result.stdout.decode())
                self.assertIn(err, result.stderr.decode())
                for name, key in keys.items():
                    expected = plain + b"[Key]\nAnswer=" + key + b"\n" if key else plain
                    self.assertEqual(self.read(name), expected)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "缺.ini")))

    def test_table_of_a_whole_test(self):
        """Twelve items, keyed, with one named twice, one that cannot be read and one with a
        count that is no numeral: one table in the order given, a 合计 row."""
        rows = []
        for n in range(1, 13):
            counts = [n % 4 + 1, 9, 2, 0]
            self.write(f"第{n}题.ini", b"[Statistics]\n" + b"".join(
                f"{letter}={count}\n".encode() for letter, count in zip("ABCD", counts)))
            rows.append(counts)
        self.write("坏.ini", b"[Statistics]\nA=+5\nB=2\n")
        os.mkdir(os.path.join(self.folder, "folder.ini"))
        names = [f"第{n}题.ini" for n in range(1, 13)]
        self.assertEqual(run("--keys", "B" * 12, *names, cwd=self.folder).returncode, 0)
        result = run("--report", "--csv", "--total", "--in-given-order", *names, "./第1题.ini",
                     "坏.ini", "folder.ini", cwd=self.folder)
        self.assertEqual(result.returncode, 1)
        err = result.stderr.decode()
        self.assertIn("./第1题.ini 重复给出", err)
        self.assertIn("坏.ini 中的计数不是有效的三十六进制数，按 0 计：A=+5", err)
        self.assertIn("folder.ini", err)
        lines = result.stdout.decode().split("\r\n")
        self.assertEqual(lines[0].split(",")[-3:], ["正确答案", "正确率", "提示"])
        self.assertEqual([line.split(",")[0] for line in lines[1:13]], names)
        first = lines[1].split(",")
        self.assertEqual(first[11:], ["B", "0.6923", "干扰项 D 几乎无人选择"])
        self.assertEqual(lines[13].split(",")[:3], ["坏.ini", "0", "2"])
        total = lines[14].split(",")
        sums = [sum(row[i] for row in rows) + (2 if i == 1 else 0) for i in range(4)]
        self.assertEqual(total[:6], ["合计", *map(str, sums), str(sum(sums))])
        self.assertEqual(total[12], f"{108 / sum(sum(row) for row in rows):.4f}".rstrip("0"))

    def test_csv_of_a_thousand_keyed_files_is_fast(self):
        content = b"[Statistics]\nA=Z\nB=10\nC=1\nD=0\n[Key]\nAnswer=B\n"
        names = [self.write(f"第{n}题.ini", content) for n in range(1, 1001)]
        start = time.monotonic()
        result = run("--report", "--csv", "--total", *names)
        elapsed = time.monotonic() - start
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.count(b",B,0.5,"), 1000)
        print(f"--report --csv of 1,000 keyed files: {elapsed * 1000:.0f} ms")
        self.assertLess(elapsed, 1.0 * TIME_SCALE)

    def test_setting_the_group(self):
        first = self.write("第1题.ini", b"[Statistics]\nA=1\n")
        second = self.write("第2题.ini", b"[Statistics]\nB=1\n[Stack]\nSize=3\nDone=1\n")
        result = run("--group", "高分组", "--group-size", "176", "第1题.ini", "第2题.ini",
                     cwd=self.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertEqual(result.stdout.decode(), "第1题.ini：高分组\n")
        self.assertIn("第2题.ini 有未结束的一叠答卷", result.stderr.decode())
        with open(first, "rb") as item:
            self.assertEqual(item.read(), b"[Statistics]\nA=1\n[Groups]\nUpper=0,0,0,0\n"
                                          b"Lower=0,0,0,0\nCurrent=Upper\nUpperSize=176\n")
        with open(second, "rb") as item:
            self.assertNotIn(b"[Groups]", item.read())
        result = run("--group", "-", "第1题.ini", cwd=self.folder)
        self.assertEqual(result.stdout.decode(), "第1题.ini：不分组\n")
        with open(first, "rb") as item:
            self.assertEqual(item.read(), b"[Statistics]\nA=1\n[Groups]\nUpper=0,0,0,0\n"
                                          b"Lower=0,0,0,0\nUpperSize=176\n")

    def test_scores_of_a_class(self):
        """With a class list, the scores name each sheet's student from its row, a row changed
        by hand keeping its value, and end with a 缺考 line per listed student without a sheet
        that stands; 学号 stays text in the workbook; a list with a repeated 学号 is refused."""
        test = os.path.join(self.folder, "class")
        os.mkdir(test)
        with open(os.path.join(test, "名单.csv"), "w", encoding="utf-8-sig") as names:
            names.write("学号,姓名\n0012,张三\n0013,李四\n0014,王五\n")
        with open(os.path.join(test, "答卷.csv"), "w", encoding="utf-8-sig") as sheets:
            sheets.write("序号,学号,姓名,第1题,第2题,状态\n1,0012,张三丰,A,B,\n"
                         "2,0013,李四,B,B,已撤销\n3,,,A,,\n")
        for number in (1, 2):
            with open(os.path.join(test, f"第{number}题.ini"), "wb") as item:
                item.write(b"[Statistics]\n[Key]\nAnswer=" + b"AB"[number - 1:number] + b"\n")
        result = run("--report", "--csv", "--scores", "class", cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode().splitlines(),
                         ["序号,学号,姓名,第1题,第2题,得分,正确,错误,未作答,满分,得分率,名次",
                          "1,0012,张三丰,A,B,2,2,0,0,2,1,1", "3,,,A,,1,1,0,1,2,0.5,2",
                          ",0013,李四,,,缺考,,,,,,", ",0014,王五,,,缺考,,,,,,"])
        made = run("--report", "--xlsx", "班级.xlsx", "class", cwd=self.folder)
        self.assertEqual((made.returncode, made.stderr.decode()), (0, ""))
        scores = read_workbook(os.path.join(self.folder, "班级.xlsx"))["成绩"][0]
        self.assertEqual(scores[1][:3], [("1", "n"), ("0012", "s"), ("张三丰", "s")])
        self.assertEqual(scores[3][:6], [(None, None), ("0013", "s"), ("李四", "s"), (None, None),
                                         (None, None), ("缺考", "s")])

        with open(os.path.join(test, "名单.csv"), "w", encoding="utf-8") as names:
            names.write("学号,姓名\n0012,张三\n0012,李四\n")
        refused = run("--report", "--csv", "--scores", "class", cwd=self.folder)
        self.assertEqual((refused.returncode, refused.stdout), (1, b""))
        self.assertEqual(refused.stderr.decode(),
                         os.path.join("class", "名单.csv") + " 第 3 行：学号 0012 与第 2 行重复\n")

    def test_scores_of_a_test_keyed_whole(self):
        """A row per sheet not taken back with its score; --report of an item file ends with
        the test's sheets, mean score and standard deviation."""
        test = os.path.join(self.folder, "test")
        os.mkdir(test)
        with open(os.path.join(test, "答卷.csv"), "w", encoding="utf-8-sig") as sheets:
            sheets.write("序号,第1题,第2题,第3题,状态\n1,A,B,C,\n2,A,,D,\n3,A,B,C,已撤销\n"
                         "4,B,B,C,\n")
        for number, key in ((1, "A"), (2, "BC"), (3, None)):
            with open(os.path.join(test, f"第{number}题.ini"), "wb") as item:
                item.write(b"[Statistics]\nA=2\n[Sheets]\nLast=4\nUndone=3\n" +
                           (b"[Key]\nAnswer=" + key.encode() + b"\n" if key else b""))
        result = run("--report", "--csv", "--scores", "test", cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode().splitlines(),
                         ["序号,第1题,第2题,第3题,得分,正确,错误,未作答,满分,得分率,名次",
                          "1,A,B,C,2,2,0,0,2,1,1", "2,A,,D,1,1,0,1,2,0.5,2",
                          "4,B,B,C,1,1,1,0,2,0.5,2"])
        self.assertEqual(result.stderr.decode(), "3 道题中 2 道有正确答案，得分按这些题计\n")
        # The whole test as a workbook: its four sheets, numbers as numbers, headers frozen.
        made = run("--report", "--xlsx", "测验.xlsx", "test", cwd=self.folder)
        self.assertEqual((made.returncode, made.stderr.decode()), (0, ""))
        workbook = read_workbook(os.path.join(self.folder, "测验.xlsx"))
        self.assertEqual(list(workbook), ["题目分析", "成绩", "分数分布", "答卷"])
        self.assertTrue(all(frozen for _, frozen in workbook.values()))
        scores = workbook["成绩"][0]
        self.assertEqual(scores[0][0], ("序号", "s"))
        self.assertEqual(scores[2], [("2", "n"), ("A", "s"), (None, None), ("D", "s"), ("1", "n"),
                                     ("1", "n"), ("0", "n"), ("1", "n"), ("2", "n"), ("0.5", "n"),
                                     ("2", "n")])
        self.assertEqual(workbook["分数分布"][0][1], [("2", "n"), ("1", "n"), ("3", "n"),
                                                  ("83.33", "n")])
        self.assertEqual(workbook["答卷"][0][3][-1], ("已撤销", "s"))
        items = workbook["题目分析"][0]
        self.assertEqual(items[1][0], (os.path.join("test", "第1题.ini"), "s"))
        self.assertEqual(items[1][items[0].index(("正确率", "s"))], ("0.6667", "n"))
        self.assertEqual(items[-1][0], ("合计", "s"))
        # A workbook that cannot be written leaves nothing behind and says why.
        failed = run("--report", "--xlsx", os.path.join("没有", "测验.xlsx"), "test",
                     cwd=self.folder)
        self.assertEqual(failed.returncode, 1)
        self.assertIn("无法新建工作簿", failed.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(
            name for name in os.listdir(self.folder) if not name.endswith(".zelvora-tmp")))
        distribution = run("--report", "--csv", "--distribution", "test", cwd=self.folder)
        self.assertEqual(distribution.returncode, 0, distribution.stderr.decode())
        self.assertEqual(distribution.stdout.decode().splitlines(),
                         ["分数,人数,累计人数,百分等级", "2,1,3,83.33", "1,2,2,33.33", "0,0,0,0.00"])

        report = run("--report", os.path.join("test", "第1题.ini"), cwd=self.folder)
        self.assertEqual(report.returncode, 0, report.stderr.decode())
        self.assertTrue(report.stdout.decode().endswith(
            f"\n\n整卷 {test}/答卷.csv：3 张答卷，平均得分 1.33，标准差 0.47（2 道题有正确答案），"
            "信度（KR-20）-2\n"),
            report.stdout.decode())
        # 正确率 is over the three sheets that stand, 未作答 counting as wrong, as the scores;
        # the sheets' groups (too few for D) and the item's correlation follow.
        self.assertIn("正确率：66.67%（正确答案：A；未作答 1）\n", report.stdout.decode())
        self.assertIn("\n区分度：—（每组至少 10 张）\n题总相关：", report.stdout.decode())
        items = [os.path.join("test", f"第{n}题.ini") for n in (1, 2, 3)]
        table = run("--report", "--csv", "--total", *items, cwd=self.folder)
        rows = [line.split(",") for line in table.stdout.decode().splitlines()]
        columns = rows[0].index("正确率"), rows[0].index("未作答")
        self.assertEqual(rows[0][columns[0] + 1], "未作答")
        self.assertEqual([[row[c] for c in columns] for row in rows[1:]],
                         [["0.6667", "1"], ["0", "1"], ["", ""], ["0.3333", "2"]])
        # A tally kept item by item beside 答卷.csv is no item of the test.
        self.write(os.path.join("test", "Sum.ini"), b"[Statistics]\nA=2\n")
        plain = run("--report", os.path.join("test", "Sum.ini"), cwd=self.folder)
        self.assertNotIn("整卷", plain.stdout.decode())

    def test_reports_list_files_in_natural_order(self):
        """The table and the reports list 第2题 before 第10题, whatever order the shell gives;
        --in-given-order keeps the order given."""
        for name in ("第1题.ini", "第2题.ini", "第10题.ini"):
            self.write(name, b"[Statistics]\nA=1\n")
        given = ["第10题.ini", "第2题.ini", "第1题.ini"]
        table = run("--report", "--csv", *given, cwd=self.folder)
        self.assertEqual([line.split(",")[0] for line in table.stdout.decode().splitlines()[1:]],
                         ["第1题.ini", "第2题.ini", "第10题.ini"])
        plain = run("--report", *given, cwd=self.folder)
        self.assertEqual([line for line in plain.stdout.decode().splitlines()
                          if line.startswith("==>")],
                         ["==> 第1题.ini <==", "==> 第2题.ini <==", "==> 第10题.ini <=="])
        kept = run("--report", "--csv", "--in-given-order", *given, cwd=self.folder)
        self.assertEqual([line.split(",")[0] for line in kept.stdout.decode().splitlines()[1:]],
                         given)

    def write_test(self, name, sheets):
        """A test folder whose item files (each keyed A) count its sheets, as the window
        leaves them; the items' paths."""
        test = os.path.join(self.folder, name)
        os.mkdir(test)
        items = len(sheets[0])
        with open(os.path.join(test, "答卷.csv"), "w", encoding="utf-8-sig") as rows:
            rows.write("序号," + ",".join(f"第{n}题" for n in range(1, items + 1)) + ",状态\n")
            for number, answers in enumerate(sheets, 1):
                rows.write(f"{number}," + ",".join(a.strip() for a in answers) + ",\n")
        for item in range(items):
            counts = [sum(sheet[item] == letter for sheet in sheets) for letter in "ABCD"]
            with open(os.path.join(test, f"第{item + 1}题.ini"), "w") as item_file:
                item_file.write("[Statistics]\n" + "".join(
                    f"{letter}={count}\n" for letter, count in zip("ABCD", counts)) +
                    f"[Key]\nAnswer=A\n[Sheets]\nLast={len(sheets)}\n")
        return [os.path.join(name, f"第{n}题.ini") for n in range(1, items + 1)]

    def test_operators_rows_and_their_totals(self):
        """--operators lists the logs of the folders given (a tally file's own for a file), a
        folder named twice once; --total sums each operator's runs per mode; a log a spreadsheet
        saved in GB18030 is read, and one with a line that is no row is named, the others
        listed."""
        header = ("编号,方式,操作员,文件,开始,结束,用时（秒）,暂停（秒）,答卷张数,答案数,按键数,更正,"
                  "核对答案数,不一致,录入失误,核对员失误,录入员,每小时答案数,每千答案差错,状态\r\n")
        first, second, broken = (os.path.join(self.folder, name) for name in ("一", "二", "三"))
        for folder in (first, second, broken):
            os.mkdir(folder)
        with open(os.path.join(first, "操作记录.csv"), "wb") as log:
            log.write(b"\xef\xbb\xbf" + (header +
                      "r1,逐题录入,王芳,Sum.ini,2027-01-04 08:00:00,2027-01-04 08:30:00,1800,0,,"
                      "2500,2600,30,,,,,,5000,,正常结束\r\n"
                      "r2,核对,李明,Sum.ini,2027-01-04 09:00:00,2027-01-04 10:00:00,3600,600,,"
                      "2000,2100,0,1990,12,3,2,王芳,2000,2.5,未正常结束\r\n").encode())
        with open(os.path.join(second, "操作记录.csv"), "wb") as log:
            log.write((header.replace("\r\n", "\n") +
                       "r3,整卷录入,王芳,测验,2027/1/5 8:00,2027/1/5 9:00,3600,0,50,2000,2100,4,"
                       ",,,,,,,正常结束\n").encode("gb18030"))
        with open(os.path.join(broken, "操作记录.csv"), "wb") as log:
            log.write((header + "r4,抄写,王芳,x,2027-01-04 08:00:00,2027-01-04 08:30:00,1,0,,1,1,"
                       "0,,,,,,,,正常结束\r\n").encode())
        result = run("--report", "--csv", "--operators", "--total", first,
                     os.path.join(first, "Sum.ini"), broken, second, cwd=self.folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn("三", result.stderr.decode())
        self.assertIn("第 2 行不是操作记录：方式“抄写”", result.stderr.decode())
        rows = [line.split(",") for line in result.stdout.decode().splitlines()]
        self.assertEqual(rows[0], header.strip().split(","))
        # The rates are worked out again; 李明's pass found 3 slips of 王芳's in 1,990 answers:
        # blamed on her keying.
        self.assertEqual([(row[0], row[1], row[2], row[9], row[17], row[18]) for row in rows[1:]],
                         [("r1", "逐题录入", "王芳", "2500", "5000", ""),
                          ("r2", "核对", "李明", "2000", "2000", "1.0"),
                          ("r3", "整卷录入", "王芳", "2000", "2000", ""),
                          ("合计", "核对", "李明", "2000", "2000", "1.0"),
                          ("合计", "逐题录入", "王芳", "2500", "5000", "1.5"),
                          ("合计", "整卷录入", "王芳", "2000", "2000", "")])

    def test_the_total_row_of_a_test(self):
        """合计 of a test's items: the test's group sizes, not summed, no letters of the
        groups, the mean score as 平均, 正确率 over the sheets, and KR-20 in its column, or
        empty with the reason on standard error. Worked out here over the sheets."""
        import statistics
        sheets = ["AAA", "AAB", "ABB", "BB ", "AAA", "ABA"]
        items = self.write_test("t", sheets)
        result = run("--report", "--csv", "--total", *items, cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        rows = [line.split(",") for line in result.stdout.decode().splitlines()]
        total = dict(zip(rows[0], rows[-1]))
        scores = [sheet.count("A") for sheet in sheets]
        p = [sum(sheet[i] == "A" for sheet in sheets) / len(sheets) for i in range(3)]
        kr20 = 3 / 2 * (1 - sum(x * (1 - x) for x in p) / statistics.pvariance(scores))
        self.assertEqual(total["平均"], f"{statistics.mean(scores):.2f}")
        self.assertEqual(total["正确率"], f"{sum(scores) / 18:.4f}".rstrip("0"))
        self.assertEqual(total["未作答"], "1")
        self.assertEqual([total["高分组人数"], total["低分组人数"]], ["2", "2"])
        self.assertEqual([total[f"高分组 {letter}"] for letter in "ABCD"], [""] * 4)
        self.assertAlmostEqual(float(total["信度（KR-20）"]), kr20, delta=0.00006)
        self.assertEqual(result.stderr.decode(), "")

        same = self.write_test("same", ["AB", "BA", "AB"])
        flat = run("--report", "--csv", "--total", *same, cwd=self.folder)
        rows = [line.split(",") for line in flat.stdout.decode().splitlines()]
        self.assertEqual(dict(zip(rows[0], rows[-1]))["信度（KR-20）"], "")
        self.assertIn("：每张答卷的得分都相同", flat.stderr.decode())

    def test_groups_counted_by_hand_in_the_table(self):
        self.write("第1题.ini", b"[Statistics]\nA=12\nB=8\n[Key]\nAnswer=A\n"
                               b"[Groups]\nUpper=8,2,0,0\nLower=4,6,0,0\n")
        self.write("第2题.ini", b"[Statistics]\nA=1\nB=14\nC=5\n[Key]\nAnswer=B\n"
                               b"[Groups]\nUpper=1,9,0,0\nLower=0,5,5,0\nUpperSize=10\n"
                               b"LowerSize=12\n")
        self.write("第3题.ini", b"[Statistics]\nA=1\n")
        result = run("--report", "--csv", "--total", "第1题.ini", "第2题.ini", "第3题.ini",
                     cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        table = [line.split(",") for line in result.stdout.decode().splitlines()]
        rows = {row[0]: dict(zip(table[0], row)) for row in table[1:]}
        columns = ["高分组人数", "低分组人数", "高分组正确率", "低分组正确率", "区分度", "分组来源"]
        self.assertEqual([rows["第1题.ini"][c] for c in columns],
                         ["10", "10", "0.8", "0.4", "0.4", "手工分组"])
        self.assertEqual([rows["第2题.ini"][c] for c in columns],
                         ["10", "12", "0.9", "0.4167", "0.4833", "手工分组"])
        self.assertEqual([rows["第3题.ini"][c] for c in columns], [""] * 6)
        self.assertEqual([rows["合计"][c] for c in columns[:5]],
                         ["20", "22", "0.85", "0.4091", "0.4417"])
        self.assertEqual(rows["第2题.ini"]["低分组 C"], "5")
        self.assertNotIn("题总相关", table[0])
        plain = run("--report", "第1题.ini", cwd=self.folder)
        self.assertIn("区分度：0.40（高分组 80.00%，低分组 40.00%）", plain.stdout.decode())

    def test_groups_from_the_sheets_of_a_test(self):
        """--report --csv of a test's items takes Kelley's groups from the sheets' scores; the
        figures agree with a computation of their own here."""
        import statistics
        test = os.path.join(self.folder, "test")
        os.mkdir(test)
        rows = []
        for number in range(1, 44):
            answers = "".join(
                "A" if (number * 7 + item * 3) % 5 < (3 if number < 25 else 2)
                else " BCD"[(number + item) % 4] for item in range(3))
            rows.append((number, answers, number == 17))
        with open(os.path.join(test, "答卷.csv"), "w", encoding="utf-8-sig") as sheets:
            sheets.write("序号,第1题,第2题,第3题,状态\n")
            for number, answers, taken_back in rows:
                sheets.write(f"{number},{','.join(a.strip() for a in answers)},"
                             f"{'已撤销' if taken_back else ''}\n")
        standing = [(number, answers) for number, answers, taken_back in rows if not taken_back]
        for item in range(3):
            counts = [sum(answers[item] == letter for _, answers in standing) for letter in "ABCD"]
            with open(os.path.join(test, f"第{item + 1}题.ini"), "wb") as item_file:
                item_file.write(("[Statistics]\n" + "".join(
                    f"{letter}={count}\n" for letter, count in zip("ABCD", counts)) +
                    "[Key]\nAnswer=A\n[Sheets]\nLast=43\nUndone=17\n").encode())

        score = {number: answers.count("A") for number, answers in standing}
        ranked = sorted(score, key=lambda number: (-score[number], number))
        size = (27 * len(ranked) + 50) // 100
        upper, lower = ranked[:size], ranked[-size:]
        answers_of = dict(standing)

        result = run("--report", "--csv", *[os.path.join("test", f"第{n}题.ini") for n in (1, 2, 3)],
                     cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        table = [line.split(",") for line in result.stdout.decode().splitlines()]
        header = table[0]
        marks = {number: [answers_of[number][item] == "A" for item in range(3)]
                 for number in score}
        for item in range(3):
            row = dict(zip(header, table[item + 1]))
            p_upper = sum(marks[n][item] for n in upper) / size
            p_lower = sum(marks[n][item] for n in lower) / size
            self.assertEqual(row["高分组人数"], str(size))
            self.assertEqual(row["分组来源"], "答卷")
            self.assertAlmostEqual(float(row["高分组正确率"]), p_upper, delta=0.00006)
            self.assertAlmostEqual(float(row["低分组正确率"]), p_lower, delta=0.00006)
            self.assertAlmostEqual(float(row["区分度"]), p_upper - p_lower, delta=0.00011)
            for letter in "ABCD":
                self.assertEqual(row[f"高分组 {letter}"],
                                 str(sum(answers_of[n][item] == letter for n in upper)))
            rest = [score[n] - marks[n][item] for n in score]
            correlation = statistics.correlation([float(marks[n][item]) for n in score], rest)
            self.assertAlmostEqual(float(row["题总相关"]), correlation, delta=0.00006)
        p = [sum(marks[n][item] for n in score) / len(score) for item in range(3)]
        variance = statistics.pvariance(list(score.values()))
        kr20 = 3 / 2 * (1 - sum(share * (1 - share) for share in p) / variance)
        self.assertRegex(result.stderr.decode(), r"^信度（KR-20）：-?[0-9.]+（.*答卷.csv，42 张答卷）\n$")
        self.assertAlmostEqual(float(result.stderr.decode().split("：")[1].split("（")[0]), kr20,
                               delta=0.00006)

        # A test's groups come from its sheets: --group refuses its item files, and a [Groups]
        # with no answers (set and unset by hand) does not hide them.
        first = os.path.join(test, "第1题.ini")
        with open(first, "rb") as item_file:
            before = item_file.read()
        refused = run("--group", "高分组", "--group-size", "10", first, cwd=self.folder)
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stderr.decode(), f"{first} 属于整卷录入的试卷，分组由答卷得出\n")
        with open(first, "rb") as item_file:
            self.assertEqual(item_file.read(), before)
        with open(first, "ab") as item_file:
            item_file.write(b"[Groups]\nUpper=0,0,0,0\nLower=0,0,0,0\nUpperSize=10\n")
        again = run("--report", "--csv", first, cwd=self.folder)
        table = [line.split(",") for line in again.stdout.decode().splitlines()]
        self.assertEqual(dict(zip(table[0], table[1]))["分组来源"], "答卷")

    def test_help_lines_up_by_display_width(self):
        """A Chinese character takes two columns: every description of an option starts in
        one column, whatever Chinese its option's value name holds."""
        def width(text):
            return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.decode().split("\n")
        start = lines.index("选项：") + 1
        options = lines[start:lines.index("", start)]
        columns = set()
        for line in options:
            head = re.match(r"^(  \S.*?  +|\s+)", line).group(1)
            columns.add(width(head))
            self.assertLessEqual(width(line), 80, line)
        self.assertEqual(len(columns), 1, options)

    def test_version_is_the_only_output(self):
        self.assertEqual(run("--version").stdout, b"Zelvora 1.1.21\n")

    def test_the_manual_pages_name_the_version_the_program_says(self):
        said = run("--version").stdout.decode().strip()
        for manual in MANUALS:
            with open(manual, encoding="utf-8") as page:
                self.assertIn(f'"{said}"', page.readline(), manual)

    def test_the_manual_pages_list_every_option_and_set_cleanly(self):
        """The English and the Chinese page each name every option --help lists, and groff
        sets both without a warning; lexgrog finds each one's name line."""
        options = set(re.findall(r"^\s+(?:-\w, )?(--[\w-]+)", run("--help").stdout.decode(),
                                 re.M))
        self.assertIn("--pdf", options)
        for manual in MANUALS:
            with open(manual, encoding="utf-8") as page:
                source = page.read().replace("\\-", "-")
            self.assertEqual({o for o in options if o not in source}, set(), manual)
            shown = subprocess.run(["man", "--warnings", "-l", manual], capture_output=True,
                                   env=dict(os.environ, MANWIDTH="80"), timeout=60)
            self.assertEqual(shown.returncode, 0)
            self.assertEqual(shown.stderr.decode(), "", manual)
            self.assertIn(b"zelvora - ", subprocess.run(["lexgrog", manual],
                                                        capture_output=True).stdout)

    def test_report_writes_nothing(self):
        before = b"; hand-written\n[Statistics]\nA=3\nC=1\n"
        path = self.write("item 1.ini", before)
        other = self.write("item 2.ini", b"[Statistics]\nB=2\n[Memory]\nLastChoices=BB\n")
        result = run("--report", path, "missing.ini", other, cwd=self.folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn("missing.ini", result.stderr.decode())
        self.assertEqual(result.stdout.decode(),
                         f"==> {path} <==\n统计结果：\nA=3, 75.00%\nB=0, 00.00%\nC=1, 25.00%\n"
                         f"D=0, 00.00%\n总计：4\n平均：1.00\n最后输入：\n\n"
                         f"==> {other} <==\n统计结果：\nA=0, 00.00%\nB=2, 100.00%\n"
                         f"C=0, 00.00%\nD=0, 00.00%\n总计：2\n平均：0.50\n最后输入：BB\n")
        with open(path, "rb") as file:
            self.assertEqual(file.read(), before)
        self.assertEqual(sorted(os.listdir(self.folder)), ["item 1.ini", "item 2.ini"])

    def test_report_names_what_it_cannot_use(self):
        """A file that is no tally file and a key that is not A–D are named on standard error,
        not left out without a word; an empty file is a tally and says nothing."""
        cases = [
            ("binary.ini", b"\x7fELF\x02\x01\x01\x00\x00\x00", "binary.ini 不是统计文件"),
            ("text.ini", b"just some words\n", "text.ini 不是统计文件"),
            ("keyed.ini", b"[Statistics]\nA=1\n[Key]\nAnswer=Q\n", "正确答案“Q”不是 A–D"),
            ("empty.ini", b"", ""),
        ]
        for name, content, said in cases:
            with self.subTest(name):
                self.write(name, content)
                result = run("--report", name, cwd=self.folder)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                if said:
                    self.assertIn(said, result.stderr.decode())
                else:
                    self.assertEqual(result.stderr.decode(), "")

    def test_archive_named_beside_its_item_warns(self):
        self.write("第1题.ini", b"[Statistics]\nA=1\n")
        os.mkdir(os.path.join(self.folder, "归档"))
        self.write(os.path.join("归档", "第1题-20261224-040618.ini"), b"[Statistics]\nA=1\n")
        result = run("--report", "--csv", "--total", "第1题.ini",
                     os.path.join("归档", "第1题-20261224-040618.ini"), cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("注意：归档/第1题-20261224-040618.ini 是 第1题.ini 的存档，同一题目会被统计两次",
                      result.stderr.decode())

    def test_csv_summary(self):
        self.write('第1题, "难".ini', b"[Statistics]\nA=1\nB=3\n")
        self.write("empty.ini", b"")
        result = run("--report", "--csv", "--in-given-order", '第1题, "难".ini', "empty.ini",
                     cwd=self.folder)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode("utf-8"),
                         "文件,A,B,C,D,总计,A 比例,B 比例,C 比例,D 比例,平均,正确答案,正确率,提示\r\n"
                         '"第1题, ""难"".ini",1,3,0,0,4,0.25,0.75,0,0,1.00,,,\r\n'
                         "empty.ini,0,0,0,0,0,,,,,0.00,,,\r\n")
        self.assertFalse(result.stdout.startswith(b"\xef\xbb\xbf"))
        with open(os.path.join(self.folder, "empty.ini"), "rb") as file:
            self.assertEqual(file.read(), b"")

    def test_csv_of_a_thousand_files_is_fast(self):
        content = b"[Statistics]\nA=Z\nB=10\nC=1\nD=0\n[Memory]\nLastChoices=ABC\n[Note]\nNote=x\n"
        names = [self.write(f"item{n:04}.ini", content) for n in range(1000)]
        start = time.monotonic()
        result = run("--report", "--csv", *names)
        elapsed = time.monotonic() - start
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.count(b"\r\n"), 1001)
        print(f"--report --csv of 1,000 files: {elapsed * 1000:.0f} ms")
        self.assertLess(elapsed, 1.0 * TIME_SCALE)

    def test_csv_of_a_thousand_empty_files_is_fast(self):
        """An empty file is a valid tally, read at once (as `touch 第{1..30}题.ini` makes)."""
        names = [self.write(f"第{n}题.ini", b"") for n in range(1, 1001)]
        start = time.monotonic()
        result = run("--report", "--csv", *names)
        elapsed = time.monotonic() - start
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.count(b",0,0,0,0,0,,,,,0.00,,,\r\n"), 1000)
        print(f"--report --csv of 1,000 empty files: {elapsed * 1000:.0f} ms")
        self.assertLess(elapsed, 1.0 * TIME_SCALE)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    test_runner.main()
