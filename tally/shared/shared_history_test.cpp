/*
 * Runs the functions that share, unshare and renumber a tally file on contents built as text by
 * counts and shared, then reads the results back through ReadSharedSetting, ReadSharedHistory,
 * ReadOutbox and LedgerOf. No server takes part: its answers are given as a ServerAnswers value,
 * as refused events or as the call that follows a clash. New ids come from a fixed list through
 * ids, so the expected values are known in advance. One sum runs through the cases: file counts
 * less carried less refused is what the current id holds.
 */
#include "shared/shared_history.h"
#include "shared/shared_tally.h"

#include <QTest>

// A shared file's identity: the client ids it used before, what each carried, and joining,
// leaving and clashing without counting an answer twice.
class SharedHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void historyKeepsNamesWithCommas();
    void joining_data();
    void joining();
    void leavingWaitsForTheOutbox();
    void aClashOfTheCurrentIdMovesItsLaterEvents();
    void aClashOfAnEarlierIdMovesItsEventsToTheCurrentOne();
    void refusedEventsAreNotTheCurrentIdsCounts();
};

namespace {

// The function shared writes this id as the file's client, so cases that speak of the current id
// mean this one.
const QString current = QStringLiteral("5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a");
const QString earlier = QStringLiteral("99999999-9999-4999-8999-999999999999");
const QString fresh = QStringLiteral("77777777-7777-4777-8777-777777777777");
const QString eventId = QStringLiteral("11111111-1111-4111-8111-111111111111");

QByteArray counts(const QByteArray &values) {
    QByteArray content = "[Statistics]\n";
    const QList<QByteArray> parts = values.split(',');
    for (int n = 0; n < 4; ++n)
        content += QByteArray(1, char('A' + n)) + '=' + parts[n] + '\n';
    return content;
}

// sequence is the last event number the client has given out, so a case with waiting events of
// that client passes the highest of theirs.
QByteArray shared(const QByteArray &values, const QByteArray &tally = "第1题",
                  qint64 sequence = 0) {
    return counts(values) + "[Shared]\nService=office\nTally=" + tally +
           "\nClient=" + current.toLatin1() +
           "\nPlace=here\nSequence=" + QByteArray::number(sequence) + "\n";
}

// The ids a join makes, in order.
std::function<QString()> ids(QStringList list) {
    // The lambda owns its copy of the list and shortens it on each call, hence mutable. Taking
    // from an empty list is not allowed, so ids({}) suits a call that must make no id.
    return [list]() mutable { return list.takeFirst(); };
}

} // namespace

void SharedHistoryTest::historyKeepsNamesWithCommas() {
    const QList<EarlierClient> history{
        {earlier, {1, -2, 3, 0}, QStringLiteral("office/期末,第1题")},
        {current, {0, 0, 0, 5}, QStringLiteral("office2/x")}};
    const QByteArray content = WithSharedHistory(counts("1,0,0,0"), history);
    QCOMPARE(ReadSharedHistory(content), history);
    // A line whose key is no UUID must not add an entry.
    QCOMPARE(ReadSharedHistory(content + "[SharedHistory]\nnot-an-id=1,2,3,4,x\n"), history);
}

// What a join sends first: the file's counts the tally lacks, never less than 0, and nothing
// when the file is in that tally already.
void SharedHistoryTest::joining_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QList<qint64>>("first");
    // A file that left 第1题: earlier carries all its counts and there is no Shared section.
    const QByteArray left = WithSharedHistory(
        counts("3,1,0,0"), {{earlier, {3, 1, 0, 0}, QStringLiteral("office/第1题")}});
    QTest::newRow("a file never shared: all its counts")
        << counts("3,1,0,0") << int(ShareOutcome::Joined) << QList<qint64>{3, 1, 0, 0};
    QTest::newRow("an empty file: no event")
        << counts("0,0,0,0") << int(ShareOutcome::Joined) << QList<qint64>{};
    QTest::newRow("in that tally already: unchanged")
        << shared("3,1,0,0") << int(ShareOutcome::AlreadyShared) << QList<qint64>{};
    QTest::newRow("left and back: nothing twice")
        << left << int(ShareOutcome::Joined) << QList<qint64>{};
    // A is 5 with 3 carried, so the first event brings 2.
    QTest::newRow("back with answers typed meanwhile: those")
        << QByteArray(left).replace("A=3", "A=5") << int(ShareOutcome::Joined)
        << QList<qint64>{2, 0, 0, 0};
    // For A, 2 less 3 is -1 and is sent as 0; B brings 4 less 1, which is 3.
    QTest::newRow("back after a take back meanwhile: no negative event")
        << QByteArray(left).replace("A=3", "A=2").replace("B=1", "B=4") << int(ShareOutcome::Joined)
        << QList<qint64>{0, 3, 0, 0};
    // The history names 第2题, so its carried counts are not subtracted for 第1题.
    QTest::newRow("another tally's ids: all its counts")
        << QByteArray(left).replace("office/第1题", "office/第2题") << int(ShareOutcome::Joined)
        << QList<qint64>{3, 1, 0, 0};
    QTest::newRow("from another tally, its events sent: that id carried")
        << shared("3,1,0,0", "第2题") << int(ShareOutcome::Joined) << QList<qint64>{3, 1, 0, 0};
    // Event 1 is still in the outbox, and the file cannot change tallies before it is gone.
    QTest::newRow("from another tally, events waiting: unchanged")
        << shared("3,1,0,0", "第2题", 1) + "[Outbox]\n1=" + eventId.toLatin1() + ",3,1,0,0\n"
        << int(ShareOutcome::EventsWaiting) << QList<qint64>{};
}

void SharedHistoryTest::joining() {
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    QFETCH(QList<qint64>, first);
    ShareOutcome made = ShareOutcome::Joined;
    // The client id is asked for first, then the id of the first event, so the order in the list
    // matters.
    const QByteArray joined =
        SharedContent(content, QStringLiteral("office"), QStringLiteral("第1题"), "here",
                      ids({fresh, eventId}), &made);
    QCOMPARE(int(made), outcome);
    if (made != ShareOutcome::Joined) {
        QCOMPARE(joined, content);
        return;
    }
    QCOMPARE(ReadSharedSetting(joined)->client, fresh);
    QCOMPARE(CountsIn(joined), CountsIn(content));
    const QList<OutboxEvent> outbox = ReadOutbox(joined);
    QCOMPARE(outbox.size(), first.isEmpty() ? 0 : 1);
    if (!first.isEmpty())
        QCOMPARE(outbox[0],
                 (OutboxEvent{1, eventId, {first[0], first[1], first[2], first[3]}, fresh}));
    // What the new id will hold is what its first event brings, where that is not below 0.
    std::array<qint64, 4> own = LedgerOf(joined, QStringLiteral("office/第1题")).own();
    // In the take back case own() is -1,3,0,0 while the event brought 0,3,0,0, hence the floor at
    // 0.
    for (qint64 &count : own)
        count = std::max<qint64>(0, count);
    QCOMPARE(own, ChangeOf(outbox));
}

void SharedHistoryTest::leavingWaitsForTheOutbox() {
    const QByteArray waiting =
        shared("3,1,0,0", "第1题", 1) + "[Outbox]\n1=" + eventId.toLatin1() + ",2,1,0,0\n";
    qint64 answers = 0;
    // Without an acknowledgement the event still waits: the content comes back unchanged and
    // answers gives the event's 2 + 1.
    QCOMPARE(UnsharedContent(waiting, {}, &answers), waiting);
    QCOMPARE(answers, 3);
    ServerAnswers acknowledged;
    // Event 1 of the current id has arrived, which empties the outbox and lets the file leave.
    acknowledged.acknowledged[current] = 1;
    const QByteArray left = UnsharedContent(waiting, acknowledged, &answers);
    QCOMPARE(answers, 0);
    QVERIFY(!ReadSharedSetting(left));
    QVERIFY(!left.contains("[Outbox]"));
    QCOMPARE(ReadSharedHistory(left),
             (QList<EarlierClient>{{current, {3, 1, 0, 0}, QStringLiteral("office/第1题")}}));
}

// Restored from a backup: event 5 clashes; 4 is on the server, 5 and 6 go under a new id.
void SharedHistoryTest::aClashOfTheCurrentIdMovesItsLaterEvents() {
    // Outbox lines that name no client belong to the current one.
    const QByteArray content = shared("4,2,1,0", "第1题", 6) + "[Outbox]\n4=" + eventId.toLatin1() +
                               ",1,0,0,0\n" + "5=22222222-2222-4222-8222-222222222222,0,1,0,0\n" +
                               "6=33333333-3333-4333-8333-333333333333,0,0,1,0\n";
    const QByteArray moved = WithEventsMoved(content, current, 5, "there", ids({fresh}));
    const std::optional<SharedSetting> setting = ReadSharedSetting(moved);
    QCOMPARE(setting->client, fresh);
    QCOMPARE(setting->place, QByteArray("there"));
    QCOMPARE(setting->sequence, 2);
    // The counts 4,2,1,0 less the moved 0,1,1,0.
    QCOMPARE(ReadSharedHistory(moved),
             (QList<EarlierClient>{{current, {4, 1, 0, 0}, QStringLiteral("office/第1题")}}));
    const QList<OutboxEvent> outbox = ReadOutbox(moved);
    QCOMPARE(outbox.size(), 3);
    QCOMPARE(outbox[0], (OutboxEvent{4, eventId, {1, 0, 0, 0}, current}));
    QCOMPARE(outbox[1],
             (OutboxEvent{
                 1, QStringLiteral("22222222-2222-4222-8222-222222222222"), {0, 1, 0, 0}, fresh}));
    QCOMPARE(outbox[2].sequence, 2);
    // The counts 4,2,1,0 less the carried 4,1,0,0 leave just the two moved events.
    QCOMPARE(LedgerOf(moved, QStringLiteral("office/第1题")).own(),
             (std::array<qint64, 4>{0, 1, 1, 0}));
    QCOMPARE(CountsIn(moved), CountsIn(content));
}

// A moved file's old id is another account's: its waiting events go under the current id.
void SharedHistoryTest::aClashOfAnEarlierIdMovesItsEventsToTheCurrentOne() {
    const QByteArray content =
        WithSharedHistory(shared("5,0,0,0", "第1题", 2),
                          {{earlier, {3, 0, 0, 0}, QStringLiteral("office/第1题")}}) +
        "[Outbox]\n7=" + eventId.toLatin1() + ",2,0,0,0," + earlier.toLatin1() + "\n";
    // The current id stays, so no new id is asked for.
    const QByteArray moved = WithEventsMoved(content, earlier, 7, "here", ids({}));
    QCOMPARE(ReadSharedSetting(moved)->client, current);
    // The sequence was 2, so event 7 becomes 3; of the 3 carried, its 2 go to the current id.
    QCOMPARE(ReadSharedSetting(moved)->sequence, 3);
    QCOMPARE(ReadSharedHistory(moved),
             (QList<EarlierClient>{{earlier, {1, 0, 0, 0}, QStringLiteral("office/第1题")}}));
    QCOMPARE(ReadOutbox(moved), (QList<OutboxEvent>{{3, eventId, {2, 0, 0, 0}, current}}));
    // 5 in the file less the 1 still carried; before the move it was 5 less 3.
    QCOMPARE(LedgerOf(moved, QStringLiteral("office/第1题")).own(),
             (std::array<qint64, 4>{4, 0, 0, 0}));
}

void SharedHistoryTest::refusedEventsAreNotTheCurrentIdsCounts() {
    // fresh is neither the current id nor in the history, so its event 4 is not subtracted; event
    // 2 of current is, and D goes from 3 to 2.
    const QByteArray content = WithRefused(shared("1,0,0,3"), {{2, eventId, {0, 0, 0, 1}, current},
                                                               {4, eventId, {0, 0, 0, 1}, fresh}});
    const SharedLedger ledger = LedgerOf(content, QStringLiteral("office/第1题"));
    QCOMPARE(ledger.refused, (std::array<qint64, 4>{0, 0, 0, 1}));
    QCOMPARE(ledger.own(), (std::array<qint64, 4>{1, 0, 0, 2}));
}

QTEST_APPLESS_MAIN(SharedHistoryTest)
#include "shared_history_test.moc"
