/*
 * Checks compose's lines and button texts against the controller of a FakeInputWindow and a
 * temporary tally file, and how long warnings last across events. Each data row builds its own
 * Notice, so no state passes between rows. heldAnswers gets its held answer by making a save fail,
 * then may change the file behind the controller's back; warnings drives add and eventHandled
 * directly, with the saved flag simply passed in.
 */
#include "notice_text.h"

#include "fake_input_window.h"
#include "recovery/held_retry.h"
#include "recovery/recovery_offers.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTest>

namespace {

const QByteArray fresh =
    "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n";

QStringList actionTexts(const NoticeText::Shown &shown) {
    QStringList texts;
    for (const NoticeBar::Action &action : shown.actions)
        texts << action.text;
    return texts;
}

// A notice over a fresh tally file.
struct Notice {
    Notice() { tally.setContent(fresh); }

    // The order of declaration matters: recovery, retry and text are built from members above
    // them. The constructor's body runs last, so fresh is written once all of them exist.
    TemporaryTally tally;
    FakeInputWindow window;
    RecoveryOffers recovery{nullptr, window.controller, [](const QString &) {},
                            [](const QString &) {}};
    HeldRetry retry{window.controller, nullptr};
    NoticeText text{window.controller, recovery, retry};
};

} // namespace

// What the notice says of held answers, and how long the warnings of events stay.
class NoticeTextTest : public QObject {
    Q_OBJECT

private slots:
    void heldAnswers_data();
    void heldAnswers();
    void warnings_data();
    void warnings();
};

void NoticeTextTest::heldAnswers_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("changedElsewhere");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("nothing held") << false << false << QString() << QStringList();
    QTest::newRow("held: retry") << true << false << QStringLiteral("1 个答案尚未保存。")
                                 << QStringList{"重试"};
    // Without the window's choices (while it is built), only what needs none is offered.
    QTest::newRow("held, the file changed by another program")
        << true << true << QStringLiteral("1 个答案尚未保存，而") << QStringList{"记录到当前文件"};
}

void NoticeTextTest::heldAnswers() {
    QFETCH(bool, held);
    QFETCH(bool, changedElsewhere);
    QFETCH(QString, line);
    QFETCH(QStringList, actions);
    Notice notice;
    TemporaryTally &tally = notice.tally;
    FakeInputWindow &window = notice.window;
    if (held) {
        // With the file read-only, the save that keyDown sets off fails and the letter stays held;
        // write permission returns before the next step touches the file.
        QFile::setPermissions(tally.path(), QFile::ReadOwner);
        window.type(QStringLiteral("b"));
        window.controller.keyDown(13);
        QFile::setPermissions(tally.path(), QFile::ReadOwner | QFile::WriteOwner);
    }
    if (changedElsewhere) {
        // The content now differs from what the controller knew, so this retry does not save but
        // leaves the held letter waiting for the operator, which selects compose's first branch.
        tally.setContent(fresh + "[Key]\nAnswer=C\n");
        window.controller.retrySave();
    }
    // No saveFailure is passed, so in the retry row the held letter alone brings up the line, with
    // a count of 1.
    const NoticeText::Shown shown = notice.text.compose(std::nullopt, nullptr, QString());
    if (line.isEmpty())
        QCOMPARE(shown.lines, QStringList());
    else
        QVERIFY2(shown.lines.value(0).contains(line), qPrintable(shown.lines.join(u'\n')));
    QCOMPARE(actionTexts(shown), actions);
}

void NoticeTextTest::warnings_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("warnedAgain");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a later save without a warning clears them") << true << false << QStringList();
    QTest::newRow("a later save with a warning keeps both")
        << true << true << QStringList{"first", "second"};
    QTest::newRow("a later event that saves nothing keeps them")
        << false << false << QStringList{"first"};
}

void NoticeTextTest::warnings() {
    QFETCH(bool, saved);
    QFETCH(bool, warnedAgain);
    QFETCH(QStringList, lines);
    Notice notice;
    NoticeText &text = notice.text;
    text.add(QStringLiteral("first"));
    // This event saved but had a warning of its own, so "first" must survive it; the count is back
    // at 0 for the next event.
    text.eventHandled(true);
    QCOMPARE(text.compose(std::nullopt, nullptr, QString()).lines, QStringList{"first"});
    if (warnedAgain)
        text.add(QStringLiteral("second"));
    text.eventHandled(saved);
    QCOMPARE(text.compose(std::nullopt, nullptr, QString()).lines, lines);
}

QTEST_GUILESS_MAIN(NoticeTextTest)
#include "notice_text_test.moc"
