#include "stacks/verify_pass.h"

#include "add_sum.h"
#include "file_report.h"
#include "mRWINI.h"
#include "profile_format.h"
#include "shared/shared_outbox.h"
#include "stacks/sheet_stack.h"
#include "stacks/stack_end.h"
#include "temporary_tally.h"

#include <QTest>

// Second passes against first passes: the letters keyed again sheet by sheet, with the file,
// the counts and the figures after each pass.
class VerifyPassTest : public QObject {
    Q_OBJECT

private slots:
    void secondPass_data();
    void secondPass();
    void aSkippedSheetIsAligned();
    void aSkippedSheetCanBeAlignedAtOnce();
    void aCorrectionTheCountsCannotMakeIsRefused();
    void aPassGoesOnAfterARestart();
    void aStackKeepsItsLetters();
    void theSummaryGainsTheFigures();
};

namespace {

// The first pass: a stack of letters.size() sheets, one answer each, then ended.
void firstPass(const QString &letters) {
    StartSheetStack(letters.size());
    for (const QChar letter : letters)
        AddSum(quint8(letter.unicode() - u'A' + 1));
    EndSheetStack();
}

// Keys the second pass, one change each, as the window does; the largest run of mismatched
// sheets, and whether the last letter ended the pass.
std::pair<int, bool> keySecondPass(const QString &keys) {
    int longestRun = 0;
    bool finished = false;
    for (const QChar key : keys) {
        mRWINI::Change(0, [&] {
            const std::optional<VerifyStep> step = VerifyLetter(key);
            if (step) {
                longestRun = std::max(longestRun, step->run);
                finished = step->finished;
            }
            return StoreStatus();
        });
    }
    return {longestRun, finished};
}

QString countsText(const QByteArray &content) {
    const std::array<qint64, 4> counts = CountsIn(content);
    return QStringLiteral("%1,%2,%3,%4")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(counts[3]);
}

} // namespace

void VerifyPassTest::secondPass_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("differences");
    QTest::addColumn<int>("longestRun");
    QTest::addColumn<bool>("finished");
    QTest::newRow("equal") << "ABCD"
                           << "ABCD"
                           << "1,1,1,1"
                           << "ABCD"
                           << "" << 0 << true;
    QTest::newRow("a slip of the verifier: the first stands") << "ABCD"
                                                              << "ACBCD"
                                                              << "1,1,1,1"
                                                              << "ABCD"
                                                              << "2,B,C,核对员失误" << 1 << true;
    QTest::newRow("a slip of the first operator: replaced, the answer moved")
        << "ABCD"
        << "AAACD"
        << "2,0,1,1"
        << "AACD"
        << "2,B,A,录入失误" << 1 << true;
    QTest::newRow("a changed letter keyed twice replaces the first")
        << "ABCD"
        << "ACDDCD"
        << "1,0,1,2"
        << "ADCD"
        << "2,B,D,录入失误" << 2 << true;
    QTest::newRow("a slip of each kind") << "ABCDAB"
                                         << "ABBCCCAB"
                                         << "2,2,2,0"
                                         << "ABCCAB"
                                         << "3,C,B,核对员失误;4,D,C,录入失误" << 1 << true;
    // A sheet skipped in the second pass: the letters after it differ, three in a row, and
    // nothing is changed.
    QTest::newRow("a skipped sheet") << "ABCDA"
                                     << "ACDA"
                                     << "2,1,1,1"
                                     << "ABCDA"
                                     << "" << 3 << false;
    // A sheet keyed that is not in the stack: the next sheet's letter settles it as the
    // verifier's slip, and the pass is in step again.
    QTest::newRow("an extra sheet") << "ABCD"
                                    << "ADBCD"
                                    << "1,1,1,1"
                                    << "ABCD"
                                    << "2,B,D,核对员失误" << 1 << true;
    // Sheet 6 skipped, and the next sheets' letters would have confirmed a change: the pass
    // waits instead, and nothing moves.
    QTest::newRow("a skipped sheet before letters that would confirm a change") << "ABCDDCBAABCD"
                                                                                << "ABCDDBAA"
                                                                                << "3,3,3,3"
                                                                                << "ABCDDCBAABCD"
                                                                                << "" << 3 << false;
    // Two chance matches with the next sheets, then the same new letter once more, which is
    // not the sheet after them: corrected.
    QTest::newRow("a change keyed twice, the letters also the next sheets'")
        << "ABCDB"
        << "ACDDCDB"
        << "1,1,1,2"
        << "ADCDB"
        << "2,B,D,录入失误" << 2 << true;
    QTest::newRow("unfinished") << "ABCD"
                                << "AB"
                                << "1,1,1,1"
                                << "ABCD"
                                << "" << 0 << false;
}

void VerifyPassTest::secondPass() {
    QFETCH(QString, first);
    QFETCH(QString, keys);
    QFETCH(QString, counts);
    QFETCH(QString, letters);
    QFETCH(QString, differences);
    QFETCH(int, longestRun);
    QFETCH(bool, finished);
    TemporaryTally tally;
    firstPass(first);
    QVERIFY(StartVerifyPass().ok());
    const auto [run, ended] = keySecondPass(keys);
    const QByteArray content = tally.content();
    QCOMPARE(countsText(content), counts);
    const std::optional<VerifyState> state = ReadVerifyState();
    QVERIFY(state);
    QCOMPARE(state->letters, letters);
    QCOMPARE(state->differences, differences);
    QCOMPARE(run, longestRun);
    QCOMPARE(ended, finished);
    QCOMPARE(state->active, !finished);
    if (finished) {
        const VerifyFigures figures = LastPassFigures(*state);
        QCOMPARE(figures.sheets, first.size());
        QCOMPARE(VerifyFiguresOf(content)->sheets, first.size());
        QCOMPARE(VerifyFiguresOf(content)->slips,
                 qint64(differences.count(QStringLiteral("录入失误"))));
    } else {
        QVERIFY(!VerifyFiguresOf(content));
    }
}

// Three letters in a row that do not match: the verifier skipped the sheet due, which is noted,
// and the letters are taken again against the sheets after it.
void VerifyPassTest::aSkippedSheetIsAligned() {
    TemporaryTally tally;
    firstPass(QStringLiteral("ABCDA"));
    QVERIFY(StartVerifyPass().ok());
    keySecondPass(QStringLiteral("AC"));
    std::optional<VerifyAlignment> alignment;
    mRWINI::Change(0, [&] {
        alignment = AlignVerifyPass();
        return StoreStatus();
    });
    QVERIFY(!alignment);
    keySecondPass(QStringLiteral("DA"));
    mRWINI::Change(0, [&] {
        alignment = AlignVerifyPass();
        return StoreStatus();
    });
    QVERIFY(alignment);
    QCOMPARE(alignment->kind, VerifyAlignment::Kind::Missing);
    QCOMPARE(alignment->sheet, 2);
    const std::optional<VerifyState> state = ReadVerifyState();
    QCOMPARE(state->differences, QStringLiteral("2,B,-,漏核对"));
    QVERIFY(!state->active);
    QCOMPARE(countsText(tally.content()), QStringLiteral("2,1,1,1"));
    const VerifyFigures figures = LastPassFigures(*state);
    QCOMPARE(figures.slips + figures.verifierSlips, 0);
}

// Two letters that are the next two sheets': the alignment is offered at once, and the pass goes
// on in step without moving an answer.
void VerifyPassTest::aSkippedSheetCanBeAlignedAtOnce() {
    TemporaryTally tally;
    firstPass(QStringLiteral("ABCDDCBAABCD"));
    QVERIFY(StartVerifyPass().ok());
    keySecondPass(QStringLiteral("ABCDDBA"));
    QVERIFY(ReadVerifyState()->skipped);
    std::optional<VerifyAlignment> alignment;
    mRWINI::Change(0, [&] {
        alignment = AlignVerifyPass();
        return StoreStatus();
    });
    QVERIFY(alignment);
    QCOMPARE(alignment->kind, VerifyAlignment::Kind::Missing);
    QCOMPARE(alignment->sheet, 6);
    const auto [run, ended] = keySecondPass(QStringLiteral("ABCD"));
    QVERIFY(ended);
    QCOMPARE(run, 0);
    QCOMPARE(ReadVerifyState()->differences, QStringLiteral("6,C,-,漏核对"));
    QCOMPARE(countsText(tally.content()), QStringLiteral("3,3,3,3"));
}

// The first pass's letter has no answer left to move (a file edited by hand): the correction
// is refused whole and noted, and the pass goes on.
void VerifyPassTest::aCorrectionTheCountsCannotMakeIsRefused() {
    TemporaryTally tally;
    firstPass(QStringLiteral("ABA"));
    mRWINI::Change(0, [] {
        mRWINI::WriteIni(QStringLiteral("Statistics"), QStringLiteral("B"), QStringLiteral("0"));
        return StoreStatus();
    });
    QVERIFY(StartVerifyPass().ok());
    const auto [run, ended] = keySecondPass(QStringLiteral("ACCA"));
    QVERIFY(ended);
    const std::optional<VerifyState> state = ReadVerifyState();
    QCOMPARE(state->letters, QStringLiteral("ABA"));
    QCOMPARE(state->differences, QStringLiteral("2,B,C,无法更正"));
    QCOMPARE(countsText(tally.content()), QStringLiteral("2,0,0,0"));
}

// The position is in the file: a pass cut short (a crash, the window closed) goes on at the
// next sheet.
void VerifyPassTest::aPassGoesOnAfterARestart() {
    TemporaryTally tally;
    firstPass(QStringLiteral("ABCD"));
    QVERIFY(StartVerifyPass().ok());
    keySecondPass(QStringLiteral("AB"));
    {
        TallyStore again(tally.path());
        const StoreScope use(again);
        // Starting again keeps the pass where it was.
        QVERIFY(StartVerifyPass().ok());
        QCOMPARE(ReadVerifyState()->position, 2);
        const auto [run, ended] = keySecondPass(QStringLiteral("CD"));
        QVERIFY(ended);
        QCOMPARE(run, 0);
    }
    QCOMPARE(VerifyFiguresOf(tally.content())->sheets, 4);
}

// A stack's letters and its keyer wait in [Verify] for the second pass.
void VerifyPassTest::aStackKeepsItsLetters() {
    TemporaryTally tally;
    StartSheetStack(3);
    AddSum(2);
    AddSum(4);
    QCOMPARE(StackLetters(), QStringLiteral("BD"));
    QCOMPARE(profile::findValue(tally.content(), "Stack", "Letters"), QByteArray("BD"));
    EndSheetStack(QStringLiteral("王芳"));
    QCOMPARE(ReadVerifyState()->letters, QStringLiteral("BD"));
    QCOMPARE(ReadVerifyState()->keyer, QStringLiteral("王芳"));
    QVERIFY(!profile::findValue(tally.content(), "Stack", "Letters"));
    // The next stack's keyer, known or not, is its own: none of the last one's stays.
    StartSheetStack(1);
    AddSum(1);
    EndSheetStack();
    QCOMPARE(ReadVerifyState()->letters, QStringLiteral("A"));
    QCOMPARE(ReadVerifyState()->keyer, QString());
}

// --report --csv and the window's summary: three more columns once a file was verified, empty
// for a file that was not, added up in 合计.
void VerifyPassTest::theSummaryGainsTheFigures() {
    TemporaryTally verified;
    firstPass(QStringLiteral("ABCD"));
    QVERIFY(StartVerifyPass().ok());
    keySecondPass(QStringLiteral("AAACD"));
    TemporaryTally plain;
    plain.setContent("[Statistics]\nA=1\n");
    const QList<QStringList> table =
        SummaryTable({ReportOfFile(verified.path()), ReportOfFile(plain.path())}, true,
                     [](const QList<ItemReason> &) { return QStringList(); });
    QCOMPARE(table[0].mid(14), (QStringList{"核对张数", "录入失误", "错误率"}));
    QCOMPARE(table[1].mid(14), (QStringList{"4", "1", "0.25"}));
    QCOMPARE(table[2].mid(14), (QStringList{"", "", ""}));
    QCOMPARE(table[3].mid(14), (QStringList{"4", "1", "0.25"}));
    // A table without a verified file keeps its columns.
    QCOMPARE(SummaryTable({ReportOfFile(plain.path())}, false,
                          [](const QList<ItemReason> &) { return QStringList(); })[0]
                 .size(),
             14);
}

QTEST_GUILESS_MAIN(VerifyPassTest)
#include "verify_pass_test.moc"
