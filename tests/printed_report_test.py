"""The printed report, written as PDF without a display: its text read back with poppler's
pdftotext against the CSV tables of the same test, its font embedded, its pages numbered and
an item's block never cut by a page's end, for tests of 1, 40 and 200 items and for files
counted by hand; and the command line's refusals."""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import test_runner
from count_text import base36

PROGRAM = None
TIME_SCALE = int(os.environ.get("ZELVORA_TIME_SCALE", "1"))


def run(*arguments, cwd=None):
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([PROGRAM, *arguments], cwd=cwd, env=env, capture_output=True,
                          timeout=120)


def write_test(folder, items, sheets, names=None, seed=1):
    """A test keyed whole as its window leaves it: 答卷.csv with sheets rows (the better the
    sheet, the more keys it hits), each item file counting them, with a key; with names, a
    class list of them and the first sheets theirs."""
    generator = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    keys = [generator.choice("ABCD") for _ in range(items)]
    rows = []
    for _ in range(sheets):
        ability = generator.random()
        rows.append([key if generator.random() < ability else generator.choice("ABCD ")
                     for key in keys])
    students = list(names or [])
    with open(os.path.join(folder, "答卷.csv"), "w", encoding="utf-8-sig") as sheet_file:
        columns = ",学号,姓名" if students else ""
        sheet_file.write("序号" + columns + "," +
                         ",".join(f"第{n}题" for n in range(1, items + 1)) + ",状态\n")
        for number, row in enumerate(rows, 1):
            who = ""
            if students:
                student = students[number - 1] if number <= len(students) else ("", "")
                who = f",{student[0]},{student[1]}"
            sheet_file.write(f"{number}{who}," + ",".join(a.strip() for a in row) + ",\n")
    if students:
        with open(os.path.join(folder, "名单.csv"), "w", encoding="utf-8-sig") as list_file:
            list_file.write("学号,姓名\n" + "".join(f"{i},{n}\n" for i, n in students))
    for item, key in enumerate(keys):
        counts = [sum(1 for row in rows if row[item] == letter) for letter in "ABCD"]
        with open(os.path.join(folder, f"第{item + 1}题.ini"), "w") as item_file:
            item_file.write("[Statistics]\n" + "".join(
                f"{letter}={base36(count)}\n" for letter, count in zip("ABCD", counts)) +
                f"[Sheets]\nLast={sheets}\n[Key]\nAnswer={key}\n")


def pages_of(pdf):
    """The text of each page, as laid out."""
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                          check=True).stdout.decode()
    return text.split("\f")[:-1]


def csv_rows(output):
    return [line.split(",") for line in output.decode().splitlines()]


class PrintedReport(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zelvora-report-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def report(self, *arguments):
        """Writes the report of arguments to 报告.pdf; its pages' texts."""
        pdf = os.path.join(self.folder, "报告.pdf")
        result = run("--report", "--pdf", pdf, *arguments, cwd=self.folder)
        self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(
            name for name in os.listdir(self.folder) if ".zelvora-tmp" not in name))
        return pages_of(pdf)

    def assert_pages_numbered_and_blocks_whole(self, pages):
        """Every page says its number of all of them; each item's block of the distractors
        (its title, the options' header, A to D) stands on one page."""
        for number, page in enumerate(pages, 1):
            self.assertIn(f"第 {number} 页，共 {len(pages)} 页", page)
            lines = [line.strip() for line in page.splitlines() if line.strip()]
            for at, line in enumerate(lines):
                if re.match(r"第\d+题 · ", line):
                    self.assertGreater(len(lines), at + 5, f"page {number}: {line}")
                    self.assertEqual([row[0] for row in lines[at + 2:at + 6]],
                                     ["A", "B", "C", "D"], f"page {number}: {line}")

    def test_a_test_with_its_class_list(self):
        """The summary's figures, every item's row and every student's line, against the
        CSV tables of the same test; the Chinese font embedded; 缺考 for a student without a
        sheet."""
        test = os.path.join(self.folder, "期中")
        names = [(f"20230{n:02d}", name) for n, name in
                 enumerate(["张三", "李四", "王五", "赵六", "钱七"], 1)]
        write_test(test, 5, 4, names)
        pages = self.report("期中")
        text = "\n".join(pages)
        self.assertIn("期中", pages[0])
        self.assertIn("4 张答卷 · 5 道题", pages[0])
        fonts = subprocess.run(["pdffonts", os.path.join(self.folder, "报告.pdf")],
                               capture_output=True, check=True).stdout.decode()
        self.assertRegex(fonts, r"WenQuanYi\S*\s+CID TrueType\s+\S+\s+yes")
        self.assert_pages_numbered_and_blocks_whole(pages)

        scores = csv_rows(run("--report", "--csv", "--scores", "期中", cwd=self.folder).stdout)
        header = scores[0]
        points = sorted(int(row[header.index("得分")]) for row in scores[1:]
                        if row[header.index("得分")] != "缺考")
        summary = re.search(r"人数.*\n\s*(.+)", pages[0]).group(1).split()
        self.assertEqual(summary[:3], [str(len(points)), "5",
                                       f"{sum(points) / len(points):.2f}"])
        self.assertEqual(summary[3], f"{(points[1] + points[2]) / 2:.2f}")
        self.assertEqual(summary[5:7], [str(points[0]), str(points[-1])])
        items = csv_rows(run("--report", "--csv", "--total", *[
            os.path.join("期中", f"第{n}题.ini") for n in range(1, 6)], cwd=self.folder).stdout)
        self.assertEqual(summary[7], items[-1][items[0].index("信度（KR-20）")])
        for number, row in enumerate(items[1:-1], 1):
            line = next(line for line in text.splitlines()
                        if line.strip().startswith(f"第{number}题 "))
            cells = line.split()
            self.assertEqual(cells[1], row[items[0].index("正确答案")], line)
            for column in ("正确率", "题总相关", "删除该题后信度"):
                self.assertIn(row[items[0].index(column)], cells, f"{column}: {line}")
            keyed = "ABCD".index(row[items[0].index("正确答案")])
            self.assertRegex(line, rf"(^|\s){row[1 + keyed]} ?✓")
        student_lines = text[text.index("名单与得分"):].splitlines()
        for row in scores[1:]:
            wanted = [row[header.index(column)] for column in ("学号", "姓名", "得分", "名次")]
            self.assertTrue(any(all(cell in line.split() for cell in wanted if cell)
                                for line in student_lines), wanted)
        self.assertIn("缺考", text[text.index("名单与得分"):])

    def test_pages_of_1_40_and_200_items(self):
        """However many items, the pages are numbered and no item's block is cut; the item
        table repeats its header on each of its pages; a report of 200 items has a line for
        every item."""
        for items, sheets in ((1, 12), (40, 36), (200, 60)):
            with self.subTest(items=items):
                test = os.path.join(self.folder, f"卷{items}")
                write_test(test, items, sheets, seed=items)
                pages = self.report(f"卷{items}")
                self.assert_pages_numbered_and_blocks_whole(pages)
                table = [page for page in pages if re.search(r"^\s*第\d+题 +[A-D] ", page, re.M)]
                self.assertTrue(table)
                self.assertTrue(all("题号" in page for page in table))
                rows = {int(m) for page in table
                        for m in re.findall(r"^\s*第(\d+)题 +[A-D] ", page, re.M)}
                self.assertEqual(rows, set(range(1, items + 1)))
                blocks = re.findall(r"^\s*第(\d+)题 · ", "\n".join(pages), re.M)
                self.assertEqual([int(b) for b in blocks], list(range(1, items + 1)))
                self.assertEqual(sum(page.count("名单与得分") for page in pages), 1)

    def test_files_counted_by_hand(self):
        """Files without sheets: the item table and each item's options from the counts, the
        groups where [Groups] has them, and the line saying which figures need sheets."""
        for name, content in (("第1题.ini", "[Statistics]\nA=A\nB=2\nC=1\nD=0\n[Key]\nAnswer=A\n"),
                              ("第2题.ini", "[Statistics]\nA=1\nB=3\nC=0\nD=2\n"
                                            "[Groups]\nUpper=0,3,0,0\nLower=1,0,0,2\n")):
            with open(os.path.join(self.folder, name), "w") as item:
                item.write(content)
        pages = self.report("第2题.ini", "第1题.ini")
        text = "\n".join(pages)
        self.assertIn("手工统计", pages[0])
        self.assertIn("需要整卷录入的答卷", pages[0])
        self.assertNotIn("名单与得分", text)
        self.assert_pages_numbered_and_blocks_whole(pages)
        first = next(line for line in text.splitlines() if line.strip().startswith("第1题.ini "))
        self.assertRegex(first, r"第1题\.ini +A +10 ?✓ +2 +1 +0 ")
        self.assertIn("0.7692", first)
        self.assertIn("高分组（3 人）", text)
        self.assertIn("3/3", text)

    def test_a_large_test_is_made_in_seconds(self):
        """100 items and 10,000 sheets: under 3 seconds and 150 MB."""
        write_test(os.path.join(self.folder, "大"), 100, 10000)
        pdf = os.path.join(self.folder, "大.pdf")
        start = time.monotonic()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", PROGRAM, "--report", "--pdf", pdf,
                                 "大"], cwd=self.folder, capture_output=True, timeout=120)
        elapsed = time.monotonic() - start
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        peak = int(result.stderr.decode().split()[-1]) / 1024
        print(f"--report --pdf of 100 items, 10,000 sheets: {elapsed:.2f} s, {peak:.0f} MB")
        self.assertLess(elapsed, 3 * TIME_SCALE)
        self.assertLess(peak, 150 * TIME_SCALE)

    def test_refusals(self):
        """A missing name, --pdf beside --csv or --xlsx, or nothing to report: exit 2; a test or
        file that cannot be read, or a report that cannot be written: exit 1, named, with
        nothing left behind."""
        write_test(os.path.join(self.folder, "卷"), 2, 3)
        cases = (
            (["--report", "--pdf"], 2, "--pdf"),
            (["--report", "--pdf", "r.pdf"], 2, "--pdf 需要试卷的文件夹或统计文件。"),
            (["--report", "--csv", "--pdf", "r.pdf", "卷"], 2, "--pdf 只能与 --report 一起使用"),
            (["--report", "--xlsx", "r.xlsx", "--pdf", "r.pdf", "卷"], 2, "不能与 --csv、--xlsx"),
            (["--pdf", "r.pdf", "卷"], 2, "--pdf 只能与 --report 一起使用"),
            (["--report", "--pdf", "r.pdf", "没有"], 1, "无法读取统计文件 没有"),
            (["--report", "--pdf", "r.pdf", os.path.join("卷", "第9题.ini")], 1, "第9题.ini"),
            (["--report", "--pdf", os.path.join("没有", "r.pdf"), "卷"], 1, "无法写入报告"),
        )
        for arguments, status, said in cases:
            with self.subTest(arguments=arguments):
                result = run(*arguments, cwd=self.folder)
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertIn(said, result.stderr.decode())
                self.assertEqual(sorted(os.listdir(self.folder)), ["卷"])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    test_runner.main()
