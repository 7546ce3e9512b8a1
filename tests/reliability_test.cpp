// The real window against tally files that are hostile, read-only or on a full disk: the
// program must start, show what the file holds, warn once, and lose nothing.

#include "form1.h"
#include "message_box_catcher.h"
#include "note_wrap.h"
#include "notice_bar.h"
#include "operators/runs_section.h"
#include "own_filesystem.h"
#include "profile_format.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Cuts content into lines that keep their own breaks, so joining them gives the same bytes again.
// LF, CR LF and a lone CR each end one line: "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
QList<QByteArray> splitLines(const QByteArray &content) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        // A CR before an LF does not end the line; the LF after it does, which keeps the pair
        // together. The size check comes first so that a CR as the last byte is not looked past.
        if (content[i] == '\n' ||
            (content[i] == '\r' && (i + 1 == content.size() || content[i + 1] != '\n'))) {
            lines << content.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    // The rest after the last break becomes a line without one. Empty content gives no lines, and
    // content that ends in a break gains no empty line.
    if (start < content.size())
        lines << content.mid(start);
    return lines;
}

// The lines an answer of letter may change: the first key line of the letter in the first
// "Statistics" section and of "LastChoices" in the first "Memory" section, exactly those.
QList<qsizetype> writtenLines(const QList<QByteArray> &lines, const QByteArray &letter) {
    QList<qsizetype> written;
    QByteArray section;
    QList<QByteArray> seenSections;
    // False until the first section line, so keys above any section are never taken as written by
    // the program.
    bool inFirst = false;
    bool letterFound = false;
    bool memoryFound = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray text = lines[i].trimmed();
        // Trimming does not take off a byte-order mark, and with it in front the first line would
        // not start with '['.
        if (i == 0 && text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        // The bracket must close before any '='. "[A]=1" is a section line, with ']' at 2 and '='
        // at 3, while "[a=b]" is a key line, and "[Statistics" without its bracket is neither.
        if (text.startsWith('[') && text.contains(']') &&
            (!text.contains('=') || text.indexOf(']') < text.indexOf('='))) {
            section = text.mid(1, text.indexOf(']') - 1).trimmed().toUpper();
            // This has to be asked before the name is added to the list; afterwards every section
            // would look repeated. Names are compared in upper case, so "[statistics]" counts as
            // the same section.
            inFirst = !seenSections.contains(section);
            seenSections << section;
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        // An index of -1 means no '=' and 0 means an empty name; neither is a key line. The text
        // is already trimmed, so indented comments are caught too.
        if (!inFirst || equals <= 0 || text.startsWith(';') || text.startsWith('#'))
            continue;
        const QByteArray name = text.left(equals).trimmed().toUpper();
        // With "A=1" above "A=9" just the first is listed, so the second counts as foreign and
        // must survive the answer unchanged.
        if (section == "STATISTICS" && name == letter.toUpper() && !letterFound) {
            letterFound = true;
            written << i;
        } else if (section == "MEMORY" && name == "LASTCHOICES" && !memoryFound) {
            memoryFound = true;
            written << i;
        }
    }
    return written;
}

// Every line of before that the program does not write stands in after, byte for byte and
// in the same order (a missing final line break aside, which an added line needs).
bool keepsForeignLines(const QByteArray &before, const QByteArray &after,
                       const QByteArray &letter) {
    // Walks both files once with two positions: next moves on through the updated lines until it
    // meets the current original line. Lines that were added or rewritten are passed over, but a
    // foreign line that is lost, changed or moved up leaves the search at the end.
    const QList<QByteArray> original = splitLines(before);
    const QList<QByteArray> updated = splitLines(after);
    const QList<qsizetype> written = writtenLines(original, letter);
    qsizetype next = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const QByteArray &line = original[i];
        // A written line is skipped without moving next; its new text in after simply fails to
        // match the following original line and is passed over.
        if (written.contains(i))
            continue;
        // The second comparison is for a last line without a break: "B=2" in the original may
        // stand as "B=2\n" once a line has been added below it.
        while (next < updated.size() && updated[next] != line &&
               updated[next].chopped(updated[next].endsWith('\n') ? 1 : 0) != line)
            ++next;
        if (next == updated.size())
            return false;
        // A matched line is used up, so two equal lines in the original need two in the updated
        // file.
        ++next;
    }
    return true;
}

// Builds the report text from the counts alone, without the program's own report code, so that the
// two can be compared. Counts 3, 2, 4, 1 give a total of 10, "A=3, 30.00%" and an average of 2.50.
QString expectedReport(const QList<int> &counts) {
    const int total = counts[0] + counts[1] + counts[2] + counts[3];
    QStringList lines{QStringLiteral("统计结果：")};
    // With no answers the four letter rows are left out, which also avoids dividing by zero.
    // Otherwise a percentage is padded to five characters: 5.00 becomes 05.00, while 100.00 is
    // already longer and stays.
    if (total != 0) {
        for (int n = 0; n < 4; ++n)
            lines << QStringLiteral("%1=%2, %3%")
                         .arg(QChar(u'A' + n))
                         .arg(counts[n])
                         .arg(QString::number(counts[n] * 100.0 / total, 'f', 2)
                                  .rightJustified(5, u'0'));
    }
    lines << QStringLiteral("总计：%1").arg(total)
          << QStringLiteral("平均：%1").arg(QString::number(total / 4.0, 'f', 2));
    return lines.join(u'\n');
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated. The size must be
// a multiple of 4, since the buffer starts uninitialized and is filled in whole 32-bit words:
// 10,000,000 bytes are 2,500,000 words.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261222);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The counts 3, 2, 4 and 1 add up to ten. The note behind them shows whether a save keeps a
// section that the answers do not touch.
const QByteArray tenAnswers = "[Statistics]\nA=3\nB=2\nC=4\nD=1\n[Memory]\nLastChoices=DCBA\n"
                              "[Note]\nNote=keep me\n";

} // namespace

// The tests share one pattern: prepare the tally file first, then build a real Form1 on it, type
// answers as a user would, and compare the label, the notice bar, the caught message boxes and the
// bytes of the file.
class ReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this by its name after the last test function, so its place in the list does not
    // matter.
    void cleanupTestCase();
    void hostileFile_data();
    void hostileFile();
    void unwritableFolder_data();
    void unwritableFolder();
    void unwritableFile();
    void fullDisk();
    void hostileNeighbour_data();
    void hostileNeighbour();
    void noteOfTheWindowsProgram_data();
    void noteOfTheWindowsProgram();

private:
    // Types all the keys into the answer field and sends them with one Return, so "ab" records two
    // answers. The widgets are found by object name, which has to match the names the window sets.
    // The wait lets the event loop run before the caller looks at the outcome.
    void answer(Form1 &form, const QString &keys) {
        auto *text1 = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTest::keyClicks(text1, keys);
        QTest::keyClick(text1, Qt::Key_Return);
        QTest::qWait(20);
    }
    // Shows the window and returns the milliseconds of processor time that this process has
    // spent since startUp once it is on screen: the start's own work, which a busy machine
    // that makes it wait for a processor does not lengthen.
    qint64 shown(Form1 &form, qint64 startUp) {
        // The caller takes startUp before it constructs the form, so the constructor's work is
        // part of the result. A window that never appears ends the whole run, because QVERIFY
        // cannot be used in a function that returns a value.
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the window was not shown");
        return processorMilliseconds() - startUp;
    }
    // Processor time of all threads of the process, cut down to whole milliseconds: 2 s and
    // 345,678,901 ns give 2345.
    static qint64 processorMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }
    QString report(Form1 &form) {
        return form.findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }
    QString notice(Form1 &form) { return form.findChild<NoticeBar *>()->text(); }

    // Tried goes up at the start of a row and passed at its very end. A failed check returns from
    // the function at once, so the difference is the number of rows that did not reach their end.
    int hostileFilesTried = 0;
    int hostileFilesPassed = 0;
};

// The counts stand in the order A to D as the report must show them before the answer. The letter
// is in upper case as in the file; hostileFile types it in lower case.
void ReliabilityTest::hostileFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QByteArray>("letter");
    // The letter's count text after one answer; empty where the answer cannot be recorded.
    QTest::addColumn<QByteArray>("countAfter");

    QTest::newRow("empty") << QByteArray() << QList<int>{0, 0, 0, 0} << QByteArray("A")
                           << QByteArray("1");
    QTest::newRow("10 MB of random bytes")
        << randomBytes(10'000'000) << QList<int>{0, 0, 0, 0} << QByteArray("B") << QByteArray("1");
    // The length is given because the text holds NUL bytes and would otherwise end at the first.
    // It adds up as 13 + 9 + 4 + 4 = 30. A value counts up to its NUL, so A is 5 and B is 0.
    QTest::newRow("NUL bytes") << QByteArray("[Statistics]\nA=5\0junk\nB=\0\nC=2\n", 30)
                               << QList<int>{5, 0, 2, 0} << QByteArray("C") << QByteArray("3");
    QTest::newRow("no final line break")
        << QByteArray("[Statistics]\nA=1\nB=2") << QList<int>{1, 2, 0, 0} << QByteArray("B")
        << QByteArray("3");
    QTest::newRow("1 MB single line") << QByteArray(1'000'000, 'x') << QList<int>{0, 0, 0, 0}
                                      << QByteArray("D") << QByteArray("1");
    QTest::newRow("1 MB line inside the section")
        << "[Statistics]\nA=3\njunk=" + QByteArray(1'000'000, 'y') + "\nB=1\n"
        << QList<int>{3, 1, 0, 0} << QByteArray("A") << QByteArray("4");
    QTest::newRow("CR-only line endings")
        << QByteArray("[Statistics]\rA=1\rB=2\rC=3\rD=4\r") << QList<int>{1, 2, 3, 4}
        << QByteArray("D") << QByteArray("5");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Statistics]\r\nA=2\r\n") << QList<int>{2, 0, 0, 0}
        << QByteArray("A") << QByteArray("3");
    // The first key and the first section win: A is 1 and not 9, and B=5 in the repeated section
    // is ignored.
    QTest::newRow("duplicated sections and keys")
        << QByteArray("[Statistics]\nA=1\nA=9\n[Statistics]\nB=5\n[Memory]\nLastChoices=A\n")
        << QList<int>{1, 0, 0, 0} << QByteArray("A") << QByteArray("2");
    // Without its bracket the line opens no section, so A=7 belongs to none and the answer starts
    // a new count at 1.
    QTest::newRow("section line without its bracket")
        << QByteArray("[Statistics\nA=7\n") << QList<int>{0, 0, 0, 0} << QByteArray("A")
        << QByteArray("1");
    // A signed value is no numeral: it shows as 0, and an answer for it is refused rather than
    // written over it.
    QTest::newRow("counts with signs") << QByteArray("[Statistics]\nA=1\nB=+5\nC=-2\nD=3\n")
                                       << QList<int>{1, 0, 0, 3} << QByteArray("B") << QByteArray();
    QTest::newRow("counts with blanks")
        << QByteArray("[Statistics]\nA= 7 \nB=1 2\n") << QList<int>{7, 0, 0, 0} << QByteArray("A")
        << QByteArray("8");
    // Counts are written in base 36 and in either case: z is 35 and 10 is 36. One more answer
    // turns 35 into 36, which is saved as "10".
    QTest::newRow("lower-case names and digits")
        << QByteArray("[statistics]\na=z\nb=10\n") << QList<int>{35, 36, 0, 0} << QByteArray("A")
        << QByteArray("10");
    // Full-width digits are read like plain ones, 1 * 36 + 2 = 38, and the next count, 39, is
    // saved in plain digits as "13".
    QTest::newRow("full-width digits")
        << QByteArray("[Statistics]\nA=１２\n") << QList<int>{38, 0, 0, 0} << QByteArray("A")
        << QByteArray("13");
    // One above ZIK0ZJ, which is 2,147,483,647, the largest 32-bit int. The count shows as 0 and
    // takes no answer.
    QTest::newRow("ZIK0ZK") << QByteArray("[Statistics]\nA=ZIK0ZK\nB=1\n") << QList<int>{0, 1, 0, 0}
                            << QByteArray("A") << QByteArray();
    QTest::newRow("10 MB of blank lines")
        << QByteArray(10'000'000, '\n') + "[Statistics]\nA=2\n"
        << QList<int>{2, 0, 0, 0} << QByteArray("A") << QByteArray("3");
    QTest::newRow("duplicated letter below its first line")
        << QByteArray("[Statistics]\nB=1\nA=1\nB=7\n") << QList<int>{1, 1, 0, 0} << QByteArray("B")
        << QByteArray("2");
    QTest::newRow("1 MB note without a blank")
        << "[Statistics]\nA=1\n[Note]\nNote=" + QByteArray(1'000'000, 'x') + "\n"
        << QList<int>{1, 0, 0, 0} << QByteArray("A") << QByteArray("2");
    // Words of exactly LongestWrappedWord characters with blanks between them, so the row follows
    // the constant if it changes.
    QTest::newRow("1 MB note of the longest words that wrap at boundaries")
        << "[Statistics]\nA=1\n[Note]\nNote=" +
               (QByteArray(LongestWrappedWord, 'w') + ' ').repeated(1000) + "\n"
        << QList<int>{1, 0, 0, 0} << QByteArray("A") << QByteArray("2");
    // Eight characters are replaced by six and a backslash with an n, also eight, so the size
    // stays at 1,000,000 and the note has 125,000 short lines.
    QTest::newRow("1 MB note of short lines")
        << "[Statistics]\nA=1\n[Note]\nNote=" +
               QByteArray(1'000'000, 'x').replace("xxxxxxxx", "xxxxxx\\n") + "\n"
        << QList<int>{1, 0, 0, 0} << QByteArray("A") << QByteArray("2");
    QTest::newRow("500 characters") << "[Statistics]\nA=1\nC=" + QByteArray(500, 'Z') + "\n"
                                    << QList<int>{1, 0, 0, 0} << QByteArray("C") << QByteArray();
}

// Runs one row from start-up to one answer: the start must stay within its processor time, the
// report must show the readable counts, and the answer may change its own lines and no others.
void ReliabilityTest::hostileFile() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, counts);
    QFETCH(QByteArray, letter);
    QFETCH(QByteArray, countAfter);

    ++hostileFilesTried;
    TemporaryTally tally;
    tally.setContent(content);
    // Declared before the form, and so destroyed after it, which lets it catch boxes for the
    // form's whole life.
    MessageBoxCatcher catcher;
    const qint64 startUp = processorMilliseconds();
    Form1 form;
    const qint64 startUpMs = shown(form, startUp);
    QVERIFY2(startUpMs < STARTUP_BUDGET_MS,
             qPrintable(QStringLiteral("start-up took %1 ms").arg(startUpMs)));
    QCOMPARE(report(form), expectedReport(counts));

    // Read after the start and not taken from content, so that the comparison covers what the
    // answer does and nothing the start may have written.
    const QByteArray before = WithoutRuns(tally.content());
    answer(form, QString::fromLatin1(letter).toLower());
    const QByteArray after = WithoutRuns(tally.content());
    QVERIFY(keepsForeignLines(before, after, letter));
    QCOMPARE(catcher.seen, QStringList());
    // An empty countAfter marks a refused answer. The notice must name the letter with one answer,
    // and the stored text must stay as it was, such as "+5".
    if (countAfter.isEmpty()) {
        QVERIFY(notice(form).contains(QString::fromLatin1(letter) + QStringLiteral("（1 个）")));
        QCOMPARE(profile::findValue(after, "Statistics", letter),
                 profile::findValue(before, "Statistics", letter));
    } else {
        QCOMPARE(profile::findValue(after, "Statistics", letter), countAfter);
    }
    qInfo("start-up %lld ms", startUpMs);
    ++hostileFilesPassed;
}

void ReliabilityTest::cleanupTestCase() {
    qInfo("hostile tally files: %d passed, %d failed", hostileFilesPassed,
          hostileFilesTried - hostileFilesPassed);
}

void ReliabilityTest::unwritableFolder_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("with its tally file") << tenAnswers << QList<int>{3, 2, 4, 1};
    // Empty content stands for no file at all: unwritableFolder then creates none and expects to
    // find it still missing.
    QTest::newRow("without a tally file") << QByteArray() << QList<int>{0, 0, 0, 0};
}

void ReliabilityTest::unwritableFolder() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, counts);

    OwnFilesystem filesystem("1m");
    // Comes before the check of valid(), so that a refused mount skips the test while another
    // failure to set it up fails it.
    SKIP_IF_MOUNT_REFUSED(filesystem);
    QVERIFY(filesystem.valid());
    TemporaryTally tally(filesystem.path());
    if (!content.isEmpty())
        tally.setContent(content);
    // The tally has to be written before this point, as nothing can be created on the filesystem
    // afterwards.
    QVERIFY(filesystem.makeReadOnly());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    QCOMPARE(report(form), expectedReport(counts));
    // Two answers in one entry and one in the next make the three that the notice must count. It
    // counts answers, not failed saves.
    answer(form, QStringLiteral("ab"));
    answer(form, QStringLiteral("c"));
    QCOMPARE(catcher.seen, QStringList());
    QVERIFY(notice(form).contains(tally.path()));
    QVERIFY(notice(form).contains(QStringLiteral("3 个答案尚未保存")));
    QCOMPARE(WithoutRuns(tally.content()), content.isEmpty() ? QByteArray("<missing>") : content);
    QVERIFY(form.isVisible());
}

void ReliabilityTest::unwritableFile() {
    TemporaryTally tally;
    tally.setContent(tenAnswers);
    const ReadOnlyFile readOnly(tally.path());
    SKIP_IF_MOUNT_REFUSED(readOnly);
    QVERIFY(readOnly.valid());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    QCOMPARE(report(form), expectedReport({3, 2, 4, 1}));
    answer(form, QStringLiteral("d"));
    answer(form, QStringLiteral("d"));
    QCOMPARE(catcher.seen, QStringList());
    QVERIFY(notice(form).contains(tally.path()));
    QVERIFY(notice(form).contains(QStringLiteral("2 个答案尚未保存")));
    QCOMPARE(WithoutRuns(tally.content()), tenAnswers);
    // Failed saves must leave nothing beside the tally, and hidden files are listed so that a
    // leftover temporary file would show.
    QCOMPARE(QDir(tally.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sum.ini"});
}

void ReliabilityTest::fullDisk() {
    OwnFilesystem filesystem("256k");
    SKIP_IF_MOUNT_REFUSED(filesystem);
    QVERIFY(filesystem.valid());
    TemporaryTally tally(filesystem.path());
    tally.setContent(tenAnswers);

    // The tally is already in place, so it is the later saves that find no room.
    QVERIFY(filesystem.fill());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    answer(form, QStringLiteral("a"));
    answer(form, QStringLiteral("b"));
    QCOMPARE(catcher.seen, QStringList());
    QVERIFY(notice(form).contains(tally.path()));
    QVERIFY(notice(form).contains(QStringLiteral("2 个答案尚未保存")));
    QCOMPARE(WithoutRuns(tally.content()), tenAnswers);

    // Frees the space again. The next answer must then save the two held ones along with itself
    // and clear the notice.
    QVERIFY(QFile::remove(filesystem.path() + QStringLiteral("/filler")));
    answer(form, QStringLiteral("a"));
    QCOMPARE(catcher.seen, QStringList());
    QCOMPARE(notice(form), QString());
    // A goes from 3 to 5 and B from 2 to 3. The choices DCBA followed by A, B, A make DCBAABA, of
    // which the last five, BAABA, are kept.
    QCOMPARE(WithoutRuns(tally.content()), QByteArray("[Statistics]\nA=5\nB=3\nC=4\nD=1\n[Memory]\n"
                                                      "LastChoices=BAABA\n[Note]\nNote=keep me\n"));
    qInfo("full disk: 2 answers held without a box, all 3 recorded once space returned");
}

// What the tally file's neighbours can make of it: the window starts at once, shows what it
// can, warns once where it cannot save, and leaves what it may not replace as it was.
void ReliabilityTest::hostileNeighbour_data() {
    // The kind selects the branch in hostileNeighbour that sets up the file. Where warns is false,
    // the answer must really reach the file.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("warns");

    QTest::newRow("FIFO") << "fifo" << QList<int>{0, 0, 0, 0} << true;
    QTest::newRow("file with mode 444") << "444" << QList<int>{3, 2, 4, 1} << true;
    QTest::newRow("chain of links") << "chain" << QList<int>{3, 2, 4, 1} << false;
    QTest::newRow("dangling link") << "dangling" << QList<int>{0, 0, 0, 0} << true;
    QTest::newRow("another account's file") << "other" << QList<int>{3, 2, 4, 1} << false;
}

void ReliabilityTest::hostileNeighbour() {
    QFETCH(QString, kind);
    QFETCH(QList<int>, counts);
    QFETCH(bool, warns);

    ++hostileFilesTried;
    TemporaryTally tally;
    const QByteArray path = QFile::encodeName(tally.path());
    const QString data = tally.folder() + QStringLiteral("/real/data.ini");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so a plain open would hang the window.
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    } else if (kind == "444") {
        tally.setContent(tenAnswers);
        QCOMPARE(::chmod(path.constData(), 0444), 0);
    } else if (kind == "chain") {
        QVERIFY(QDir(tally.folder()).mkdir(QStringLiteral("real")));
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(tenAnswers) == tenAnswers.size());
        file.close();
        // Relative links are resolved from the folder they stand in: the tally leads to
        // middle.ini, and that to real/data.ini.
        QVERIFY(QFile::link(QStringLiteral("real/data.ini"), tally.folder() + "/middle.ini"));
        QVERIFY(QFile::link(QStringLiteral("middle.ini"), tally.path()));
    } else if (kind == "dangling") {
        // The target is never created, so there is nothing to read, and the save must not put a
        // plain file in the link's place.
        QVERIFY(QFile::link(QStringLiteral("gone.ini"), tally.path()));
    } else {
        if (::geteuid() != 0)
            QSKIP("giving a file to another account needs root");
        tally.setContent(tenAnswers);
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    }
    // QDir::System is needed to list a FIFO and a dangling link, which would otherwise be missing
    // from both lists.
    const QStringList entriesBefore =
        QDir(tally.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    MessageBoxCatcher catcher;
    const qint64 startUp = processorMilliseconds();
    Form1 form;
    QVERIFY(shown(form, startUp) < STARTUP_BUDGET_MS);
    QCOMPARE(report(form), expectedReport(counts));
    answer(form, QStringLiteral("a"));
    form.close();

    // Counted after closing, so the whole run from start to close must bring exactly one box where
    // saving fails and none where it works.
    QCOMPARE(catcher.seen.size(), warns ? 1 : 0);
    if (warns)
        QVERIFY(catcher.seen[0].contains(tally.path()));
    // The run's row goes to the log beside the tally, a file of its own.
    QStringList entriesAfter =
        QDir(tally.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    entriesAfter.removeOne(QStringLiteral("操作记录.csv"));
    QCOMPARE(entriesAfter, entriesBefore);
    // lstat describes the link itself. stat would follow it, and could not show whether a save had
    // replaced the link with a plain file.
    struct stat info {};
    QCOMPARE(::lstat(path.constData(), &info), 0);
    if (kind == "fifo")
        QVERIFY(S_ISFIFO(info.st_mode));
    if (kind == "444") {
        QCOMPARE(int(info.st_mode & 0777), 0444);
        QCOMPARE(WithoutRuns(tally.content()), tenAnswers);
    }
    if (kind == "chain" || kind == "dangling")
        QVERIFY(S_ISLNK(info.st_mode));
    // Both links must still be links, and the count in the file at their end must have gone from 3
    // to 4: the save went through the chain.
    if (kind == "chain") {
        QVERIFY(QFileInfo(tally.folder() + "/middle.ini").isSymLink());
        QFile file(data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(profile::findValue(file.readAll(), "Statistics", "A"), QByteArray("4"));
    }
    // The owner must stay the same although the count was saved. A new file put in its place would
    // belong to the account that runs the test.
    if (kind == "other") {
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(profile::findValue(WithoutRuns(tally.content()), "Statistics", "A"),
                 QByteArray("4"));
    }
    ++hostileFilesPassed;
}

// A note that the Windows program wrote in GBK shows as it was written and is saved as
// UTF-8; a note that is neither UTF-8 nor GB18030 is never written back unless it changes.
void ReliabilityTest::noteOfTheWindowsProgram_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");

    // The stored note holds a backslash and an n for its line break, which the window shows as a
    // real one. The same two characters are saved again, with the rest now in UTF-8.
    QTest::newRow("GBK note") << QByteArray("\xB5\xDA\xC8\xFD\xCC\xE2\\n\xB1\xB8\xD7\xA2")
                              << QStringLiteral("第三题\n备注") << QByteArray("第三题\\n备注");
    // The two bytes that cannot be decoded show as replacement characters. Saving the shown text
    // would lose them for good, so the original bytes must come back.
    QTest::newRow("neither UTF-8 nor GB18030")
        << QByteArray("x\x80\x80") << QStringLiteral("x\uFFFD\uFFFD") << QByteArray("x\x80\x80");
}

void ReliabilityTest::noteOfTheWindowsProgram() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);

    ++hostileFilesTried;
    TemporaryTally tally;
    tally.setContent(
        "[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n[Note]\nNote=" + stored + "\n");
    MessageBoxCatcher catcher;
    {
        // The block destroys the form before the file is checked, so saves made on closing are
        // included. The answer makes the program write the file while the note itself is not
        // edited.
        Form1 form;
        form.show();
        QCOMPARE(form.findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->toPlainText(), shown);
        answer(form, QStringLiteral("b"));
        form.close();
    }
    QCOMPARE(profile::findValue(WithoutRuns(tally.content()), "Note", "Note"), saved);
    QCOMPARE(profile::findValue(WithoutRuns(tally.content()), "Statistics", "B"), QByteArray("1"));
    QCOMPARE(catcher.seen, QStringList());
    ++hostileFilesPassed;
}

// The window needs a full widget application, which this macro creates before it runs the tests.
QTEST_MAIN(ReliabilityTest)
#include "reliability_test.moc"
