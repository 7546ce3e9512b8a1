/*
 * Feeds whole file contents to WithEventInOutbox and compares the bytes that come back, then
 * checks ReadOutbox on malformed lines and ParseSharedName on good and bad names. The helpers
 * file() and line() build both the inputs and the expected results, so they have to write sections
 * and event lines exactly as the code under test does. The data functions give the rows, and each
 * row is a read, a content and the number acknowledged, or a name with its two parts.
 */
#include "shared/shared_outbox.h"
#include "shared/shared_setting.h"

#include <QTest>

// A save of a shared tally file: the event it makes goes into the outbox in the same content,
// acknowledged events leave it, and nothing else of the file changes.
class SharedOutboxTest : public QObject {
    Q_OBJECT

private slots:
    void saveWritesTheEvent_data();
    void saveWritesTheEvent();
    void outboxLinesThatAreNotEventsAreSkipped();
    void answersOfEarlierClientsAndRefusals();
    void aSaveKeepsTheLinesAsWritten();
    void sharedNames_data();
    void sharedNames();
};

namespace {

// Ends before "Sequence", which file() adds directly after it, so it has to stay the last section
// begun there. Used alone, it reads as sequence 0.
const QByteArray shared = "[Shared]\nService=office\nTally=第3题\n"
                          "Client=5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a\nPlace=ab\n";

// counts needs four values parted by commas, since values[n] is read for n up to 3. The outbox
// goes last because a save that changes it takes the section out and appends it again at the end.
QByteArray file(const QByteArray &counts, qint64 sequence = 0, const QByteArray &outbox = {},
                const QByteArray &note = {}) {
    QByteArray content = "[Statistics]\n";
    const QList<QByteArray> values = counts.split(',');
    for (int n = 0; n < 4; ++n)
        content += QByteArray(1, char('A' + n)) + '=' + values[n] + '\n';
    content +=
        "[Note]\nNote=" + note + "\n" + shared + "Sequence=" + QByteArray::number(sequence) + "\n";
    // An empty outbox gets no header either, just as a save that keeps no line writes none.
    if (!outbox.isEmpty())
        content += "[Outbox]\n" + outbox;
    return content;
}

constexpr const char *id1 = "11111111-1111-4111-8111-111111111111";
constexpr const char *id2 = "22222222-2222-4222-8222-222222222222";
// The same id as "Client" in shared: with another one, line() would make events of an earlier
// client. Its 36 characters matter too, as a save takes the last field for a client only at that
// length.
constexpr const char *client = "5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a";
constexpr const char *earlier = "99999999-9999-4999-8999-999999999999";

// An outbox line of the file's client.
QByteArray line(int sequence, const char *id, const QByteArray &change) {
    return QByteArray::number(sequence) + '=' + id + ',' + change + ',' + client + '\n';
}

} // namespace

void SharedOutboxTest::saveWritesTheEvent_data() {
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("acknowledged");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray one = line(1, id1, "1,0,0,0");
    const QByteArray two = line(2, id2, "0,2,0,1");
    // The setting goes from sequence 0 to 1 together with the event numbered 1.
    QTest::newRow("an answer: one event with its change")
        << file("0,0,0,0") << file("1,0,0,0") << qint64(0) << file("1,0,0,0", 1, one);
    // B goes from 0 to 2 and D from 0 to 1, which makes the single event "0,2,0,1", numbered 2
    // after the setting's 1. The line already waiting stays before it.
    QTest::newRow("a paste of three: one event")
        << file("1,0,0,0", 1, one) << file("1,2,0,1", 1, one) << qint64(0)
        << file("1,2,0,1", 2, one + two);
    QTest::newRow("a take back: a negative change")
        << file("1,2,0,1") << file("1,1,0,1") << qint64(0)
        << file("1,1,0,1", 1, line(1, id1, "0,-1,0,0"));
    // No count differs and no line leaves the outbox, so content comes back untouched and no
    // number is used up.
    QTest::newRow("the note alone: the bytes as they are")
        << file("1,0,0,0", 1, one) << file("1,0,0,0", 1, one, "x") << qint64(0)
        << file("1,0,0,0", 1, one, "x");
    // Event 1 goes because 1 <= 1, event 2 stays. The sequence remains 2: numbers count the events
    // made, not those waiting.
    QTest::newRow("an acknowledged event leaves at the next save")
        << file("1,2,0,1", 2, one + two) << file("1,2,0,1", 2, one + two, "x") << qint64(1)
        << file("1,2,0,1", 2, two, "x");
    // Z is 35 and 10 is 36, so the change is 1; read as decimal, the numerals would not give it.
    QTest::newRow("a base-36 count") << file("Z,0,0,0") << file("10,0,0,0") << qint64(0)
                                     << file("10,0,0,0", 1, line(1, id1, "1,0,0,0"));
    const QByteArray unshared = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n";
    QTest::newRow("not shared") << unshared << QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n")
                                << qint64(0) << QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n");
    // read has no setting yet, so there is no client to compare and content is returned before its
    // outbox is looked at.
    QTest::newRow("shared in this save: as the share wrote it")
        << unshared << file("0,0,0,0") << qint64(0) << file("0,0,0,0");
}

void SharedOutboxTest::saveWritesTheEvent() {
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, content);
    QFETCH(qint64, acknowledged);
    QFETCH(QByteArray, saved);
    QStringList ids{QString::fromLatin1(id1), QString::fromLatin1(id2)};
    // The sequence in read picks the id: 0 gives id1 and 1 gives id2, matching the numbers 1 and 2
    // of the events made. With sequence 2 there is no id left, which holds only while such a row
    // changes no count, since newId is then not called.
    const qint64 first = ReadSharedSetting(read) ? ReadSharedSetting(read)->sequence : 0;
    const auto newId = [&] { return ids.at(first); };
    ServerAnswers answers;
    answers.acknowledged[QString::fromLatin1(client)] = acknowledged;
    QCOMPARE(WithEventInOutbox(read, content, answers, newId), saved);
}

void SharedOutboxTest::outboxLinesThatAreNotEventsAreSkipped() {
    // A line of 1.1.21 (five fields) belongs to the file's client; an earlier client's events
    // go first.
    const QByteArray content = shared + "[Outbox]\n2=" + QByteArray(id2) +
                               ",0,1,0,0\nx=1\n1=not-an-id,1,0,0,0\n3=" + id1 + ",1,0\n1=" + id1 +
                               ",1,0,0,-2\n7=" + id1 + ",0,0,1,0," + earlier + "\n5=" + id2 +
                               ",0,0,1,0,not-a-client\n[Other]\n4=" + id1 + ",1,1,1,1\n";
    // "x=1" and the line numbered 3 have too few fields, "not-an-id" and "not-a-client" are no
    // UUIDs, and the line numbered 4 stands under another section. What remains is 2, 1 and 7, in
    // that order in the file.
    const QList<OutboxEvent> events = ReadOutbox(content);
    // Event 7 comes before 1 and 2 because the client is compared first, and numbers only order
    // the events of one client.
    QCOMPARE(events,
             (QList<OutboxEvent>{
                 {7, QString::fromLatin1(id1), {0, 0, 1, 0}, QString::fromLatin1(earlier)},
                 {1, QString::fromLatin1(id1), {1, 0, 0, -2}, QString::fromLatin1(client)},
                 {2, QString::fromLatin1(id2), {0, 1, 0, 0}, QString::fromLatin1(client)}}));
}

void SharedOutboxTest::answersOfEarlierClientsAndRefusals() {
    // Acknowledged by client: an earlier id's event 1 leaves, the current id's event 1 (not
    // acknowledged under it) stays; a refused event moves apart with its client.
    const QByteArray earlierOne = "1=" + QByteArray(id2) + ",0,0,1,0," + earlier + "\n";
    // Both events are numbered 1, so only the client can tell them apart. The counts are the same
    // in read and content, so the empty id from the lambda is never asked for.
    const QByteArray read = file("1,0,1,0", 1, line(1, id1, "1,0,0,0") + earlierOne);
    ServerAnswers answers;
    answers.acknowledged[QString::fromLatin1(earlier)] = 1;
    QCOMPARE(WithEventInOutbox(read, file("1,0,1,0", 1, line(1, id1, "1,0,0,0") + earlierOne, "x"),
                               answers, [] { return QString(); }),
             file("1,0,1,0", 1, line(1, id1, "1,0,0,0"), "x"));
    // Clears the acknowledgement, so that the earlier client's event now stays and only the
    // refusal moves anything.
    answers = {};
    answers.refused.insert(QString::fromLatin1(id1));
    QCOMPARE(
        WithEventInOutbox(read, file("1,0,1,0", 1, line(1, id1, "1,0,0,0") + earlierOne, "x"),
                          answers, [] { return QString(); }),
        WithRefused(file("1,0,1,0", 1, earlierOne, "x"),
                    {{1, QString::fromLatin1(id1), {1, 0, 0, 0}, QString::fromLatin1(client)}}));
}

// The lines of 1.1.21 (no client) stay as they are, the file's line endings too; an
// acknowledged one and one that is no event leave.
void SharedOutboxTest::aSaveKeepsTheLinesAsWritten() {
    // The line endings are replaced after the file is built, so every line has CR LF, and the new
    // event has to take its own from the file.
    const QByteArray read =
        QByteArray(file("1,1,0,0", 2,
                        QByteArray("1=") + id1 + ",1,0,0,0\nnonsense\n2=" + id2 + ",0,1,0,0\n"))
            .replace("\n", "\r\n");
    ServerAnswers answers;
    // Neither event line names a client: the last field is "0", not 36 characters, so both count
    // as the file's client. Event 1 leaves and event 2 stays.
    answers.acknowledged[QString::fromLatin1(client)] = 1;
    const QString id3 = QStringLiteral("33333333-3333-4333-8333-333333333333");
    // Raising A from 1 to 2 is the only difference, which gives the change "1,0,0,0" and the
    // number 2 + 1 = 3.
    const QByteArray saved = WithEventInOutbox(read, QByteArray(read).replace("A=1", "A=2"),
                                               answers, [&] { return id3; });
    // Event 2 is still without a client, as its bytes are copied and not written anew, while the
    // new line names one. The header directly before "2=" shows that both lines above it are gone.
    QVERIFY2(saved.endsWith("[Outbox]\r\n2=" + QByteArray(id2) + ",0,1,0,0\r\n3=" + id3.toLatin1() +
                            ",1,0,0,0," + client + "\r\n"),
             saved.constData());
    QVERIFY(!saved.contains("\n\n") && !saved.contains("nonsense"));
    QCOMPARE(ReadSharedSetting(saved)->sequence, 3);
}

void SharedOutboxTest::sharedNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("tally");
    QTest::newRow("service and name") << "office/期末 第3题"
                                      << "office"
                                      << "期末 第3题";
    QTest::newRow("a slash in the name") << "office/a/b"
                                         << "office"
                                         << "a/b";
    // Rejected names expect two empty strings, and the empty service also tells the test to expect
    // false.
    QTest::newRow("no name") << "office/" << QString() << QString();
    QTest::newRow("no service") << "/第3题" << QString() << QString();
    QTest::newRow("no slash") << "office" << QString() << QString();
    QTest::newRow("a blank in the service") << "my office/x" << QString() << QString();
    QTest::newRow("a control character") << QStringLiteral("office/a\tb") << QString() << QString();
    // Characters, not UTF-16 units: 𝔸 is two units and one character.
    QTest::newRow("200 characters") << "office/" + QString(199, u'题') + QStringLiteral("𝔸")
                                    << "office" << QString(199, u'题') + QStringLiteral("𝔸");
    // One character over the limit. The row before has 201 UTF-16 units too, but only 200 code
    // points, and passes.
    QTest::newRow("201 characters") << "office/" + QString(201, u'题') << QString() << QString();
}

void SharedOutboxTest::sharedNames() {
    QFETCH(QString, text);
    QFETCH(QString, service);
    QFETCH(QString, tally);
    QString parsedService;
    QString parsedTally;
    // The outputs start empty and are set only on success, so the comparisons below also show that
    // a rejected name leaves them alone.
    QCOMPARE(ParseSharedName(text, &parsedService, &parsedTally), !service.isEmpty());
    QCOMPARE(parsedService, service);
    QCOMPARE(parsedTally, tally);
}

// Runs without an application object, which these tests on bytes and strings don't need.
QTEST_APPLESS_MAIN(SharedOutboxTest)
#include "shared_outbox_test.moc"
