#include "shared/shared_view.h"

#include "form1.h"
#include "mRWINI.h"
#include "notice_bar.h"
#include "shared/shared_history.h"
#include "shared/shared_outbox.h"
#include "shared/shared_setting.h"
#include "shared/shared_tally.h"
#include "temporary_tally.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A link that writes down what it is given, and reports what the test tells it to.
class FakeSharedLink : public SharedLink {
public:
    void start(const QString &service, const QString &tally) override {
        started << service << tally;
    }
    // As the worker says it: every event of the outbox waits until the test acknowledges it.
    void fileSaved(const SharedFileState &file) override {
        saved = file;
        if (waitingChanged)
            waitingChanged(AnswersOf(ReadOutbox(file.content)));
    }
    QList<std::pair<QString, std::array<qint64, 4>>>
    readTallies(const QString &, const QString &, QString *, QStringList *) override {
        return {};
    }
    ServerAnswers sendWaiting(const QString &, const QString &, const QList<OutboxEvent> &,
                              QString *) override {
        return {};
    }
    bool end() override { return true; }

    QStringList started;
    SharedFileState saved;
};

const QString client = QStringLiteral("5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a");
const QByteArray sharedFile = "[Statistics]\nA=2\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=AA\n"
                              "[Note]\nNote=\n[Shared]\nService=office\nTally=第1题\n"
                              "Client=5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a\n";

} // namespace

// The window on a shared tally file, with a link that writes down what it is given: every
// save's event in the file's outbox and handed to the link, every machine's answers in the
// report, the line below the version line, and a file that never was shared untouched.
class SharedViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void anUnsharedFileLoadsNoLink();
    void eachSaveSendsItsEvent();
    void theReportShowsEveryMachine();
    void aServerBehindGetsWhatItLacks();
    void aServerAheadKeepsItsCounts();
    void aClashMovesTheEventsToANewId();
    void aRefusedEventIsKeptApart();
    void stalledTotalsSayTheirAge();
    void leavingAndJoiningAgainCountsNothingTwice();
    void aCopiedFileIsAMachineOfItsOwn();
    void aFileThroughALinkedFolderIsTheSameFile_data();
    void aFileThroughALinkedFolderIsTheSameFile();
    void beforeTheFirstAnswerTheLineSaysSo();
    void aServiceWithOptionsIsNeverConnected_data();
    void aServiceWithOptionsIsNeverConnected();

private:
    // The window, on the file; with a file shared where it is, once its Place is set.
    std::unique_ptr<Form1> openWindow();
    QString place() const { return QString::fromLatin1(PlaceOf(tally_->path())); }
    void type(Form1 &form, const QString &keys);
    QString line(Form1 &form) {
        return form.findChild<QLabel *>(QStringLiteral("SharedLine"))->text();
    }
    QString report(Form1 &form) {
        return form.findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }
    // The age the line gives the others' counts, or -1 when it gives none.
    qint64 shownAge(Form1 &form) {
        static const QRegularExpression age(QStringLiteral("；其他统计文件的计数为 (\\d+) 秒前$"));
        const QRegularExpressionMatch match = age.match(line(form));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    std::unique_ptr<TemporaryTally> tally_;
    FakeSharedLink link_;
    int loads_ = 0;
};

void SharedViewTest::init() {
    tally_ = std::make_unique<TemporaryTally>();
    mRWINI::IniName.clear();
    link_ = FakeSharedLink();
    loads_ = 0;
}

void SharedViewTest::cleanup() {
    tally_.reset();
}

std::unique_ptr<Form1> SharedViewTest::openWindow() {
    auto form = std::make_unique<Form1>();
    form->findChild<SharedView *>()->loadLink = [this](QString *) -> SharedLink * {
        ++loads_;
        return &link_;
    };
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    QTest::qWait(0);
    return form;
}

void SharedViewTest::type(Form1 &form, const QString &keys) {
    QLineEdit *box = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
    for (const QChar key : keys) {
        if (key == u'\n')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClicks(box, QString(key));
    }
}

void SharedViewTest::anUnsharedFileLoadsNoLink() {
    tally_->setContent("[Statistics]\nA=1\nB=0\nC=0\nD=0\n");
    auto form = openWindow();
    type(*form, QStringLiteral("b\n"));
    QCOMPARE(loads_, 0);
    QVERIFY(!tally_->content().contains("[Outbox]"));
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("SharedLine"))->isHidden());
}

void SharedViewTest::eachSaveSendsItsEvent() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    QCOMPARE(link_.started, (QStringList{"office", "第1题"}));
    QVERIFY(line(*form).startsWith(QStringLiteral("共享统计 第1题：未连接（正在连接），")));
    type(*form, QStringLiteral("abc\n"));
    QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].sequence, 1);
    QCOMPARE(outbox[0].change, (std::array<qint64, 4>{1, 1, 1, 0}));
    QCOMPARE(ReadOutbox(link_.saved.content), outbox);
    QCOMPARE(link_.saved.client, client);
    QCOMPARE(link_.saved.own, (std::array<qint64, 4>{3, 1, 1, 0}));
    QVERIFY(line(*form).endsWith(QStringLiteral("3 个答案待发送")));
    // Acknowledged: the line says so, and the event leaves the outbox at the next save.
    link_.acknowledged(client, 1);
    link_.waitingChanged(0);
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{3, 1, 1, 0}, {3, 1, 1, 0}, 1, 0});
    QCOMPARE(line(*form), QStringLiteral("共享统计 第1题：1 个统计文件，已同步"));
    // A take back is an event of its own.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].sequence, 2);
    QCOMPARE(outbox[0].change, (std::array<qint64, 4>{-1, -1, -1, 0}));
    QCOMPARE(ReadSharedSetting(tally_->content())->sequence, 2);
}

void SharedViewTest::theReportShowsEveryMachine() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    link_.stateChanged(SharedState{true, {}, {}});
    // The server has this machine's 2 and another's 5 B; this machine then types one more A,
    // which the report shows before the server has it.
    link_.totalsChanged(SharedTotals{{2, 5, 0, 0}, {2, 0, 0, 0}, 2, 0});
    QVERIFY2(report(*form).contains(QStringLiteral("A=2, 28.57%")), qPrintable(report(*form)));
    type(*form, QStringLiteral("a\n"));
    QVERIFY2(report(*form).contains(QStringLiteral("A=3, 37.50%")), qPrintable(report(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("B=5, 62.50%")));
    QVERIFY(line(*form).startsWith(QStringLiteral("共享统计 第1题：2 个统计文件，")));
}

void SharedViewTest::aServerBehindGetsWhatItLacks() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=9\n");
    auto form = openWindow();
    link_.differs({2, 0, 0, 0});
    const QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].sequence, 10);
    QCOMPARE(outbox[0].change, (std::array<qint64, 4>{2, 0, 0, 0}));
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\n"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("可能从旧备份恢复")));
}

// The file restored from an older backup: the server holds more of its id than the file. No
// negative event is sent; the shared total keeps the server's count, the file its own.
void SharedViewTest::aServerAheadKeepsItsCounts() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=3\n");
    auto form = openWindow();
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{7, 1, 0, 0}, {5, 1, 0, 0}, 1, 0});
    const QByteArray before = tally_->content();
    link_.differs({-3, -1, 0, 0});
    QCOMPARE(tally_->content(), before);
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("多于文件")));
    QVERIFY2(report(*form).contains(QStringLiteral("A=7,")), qPrintable(report(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("B=1,")));
}

// The server holds other events at the file's numbers (restored from its backup, or cloned):
// the events from the clash on go under a new id, the old one keeps what it carried.
void SharedViewTest::aClashMovesTheEventsToANewId() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=6\n");
    auto form = openWindow();
    type(*form, QStringLiteral("b\n"));
    type(*form, QStringLiteral("c\n"));
    const QList<OutboxEvent> sent = ReadOutbox(tally_->content());
    QCOMPARE(sent.size(), 2);
    link_.acknowledged(client, 7);
    link_.waitingChanged(0);
    link_.clashed(sent[1]);
    const std::optional<SharedSetting> setting = ReadSharedSetting(tally_->content());
    QVERIFY(setting && setting->client != client);
    QCOMPARE(ReadSharedHistory(tally_->content()),
             (QList<EarlierClient>{{client, {2, 1, 0, 0}, QStringLiteral("office/第1题")}}));
    QCOMPARE(link_.saved.client, setting->client);
    QCOMPARE(link_.saved.own, (std::array<qint64, 4>{0, 0, 1, 0}));
    // The acknowledged event leaves at the next save; the clashed one is the new id's first.
    const QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 2);
    QCOMPARE(outbox[0], sent[0]);
    QCOMPARE(outbox[1].client, setting->client);
    QCOMPARE(outbox[1].sequence, 1);
    QCOMPARE(outbox[1].id, sent[1].id);
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\nB=1\nC=1\n"));
    // Each answer once: the server's 3 A and 1 B of the old id (one A from before the
    // restore), the file's C that waits.
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{3, 1, 0, 0}, {0, 0, 0, 0}, 1, 0});
    QVERIFY2(report(*form).contains(QStringLiteral("A=3,")), qPrintable(report(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("C=1,")));
}

// Refused for good (a take back below the server's count): kept apart and said; the file's
// counts stay; the next events go on.
void SharedViewTest::aRefusedEventIsKeptApart() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    type(*form, QStringLiteral("d\n"));
    const OutboxEvent event = ReadOutbox(tally_->content()).value(0);
    link_.refused(event, QStringLiteral("服务器拒收：本机的计数不能小于 0"));
    QCOMPARE(ReadRefused(tally_->content()), QList<OutboxEvent>{event});
    QVERIFY(ReadOutbox(tally_->content()).isEmpty());
    QVERIFY(tally_->content().contains("D=1"));
    QVERIFY2(line(*form).endsWith(QStringLiteral("；1 个答案未被服务器接受")),
             qPrintable(line(*form)));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("只计入本文件")));
    QCOMPARE(link_.saved.own, (std::array<qint64, 4>{2, 0, 0, 0}));
}

// The server no longer answers: the line says so, and how old the others' counts are.
void SharedViewTest::stalledTotalsSayTheirAge() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    // The age is whole seconds of the clock, so the checks give it the time the test took.
    const qint64 readAt = QDateTime::currentMSecsSinceEpoch() - 12'000;
    const auto ageNow = [&] { return (QDateTime::currentMSecsSinceEpoch() - readAt) / 1000; };
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{2, 5, 0, 0}, {2, 0, 0, 0}, 2, readAt});
    link_.stateChanged(SharedState{false, QStringLiteral("服务器无响应"), {}});
    QVERIFY2(line(*form).contains(QStringLiteral("未连接（服务器无响应）")),
             qPrintable(line(*form)));
    const qint64 first = shownAge(*form);
    QVERIFY2(first >= 12 && first <= ageNow(), qPrintable(line(*form)));
    // The line keeps the age going while nothing else happens.
    QTRY_VERIFY_WITH_TIMEOUT(shownAge(*form) > first, 5000);
    QVERIFY2(shownAge(*form) <= ageNow(), qPrintable(line(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("B=5,")));
}

// Leaving waits for the waiting events; leaving and joining the same tally again counts the
// file's answers once.
void SharedViewTest::leavingAndJoiningAgainCountsNothingTwice() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    type(*form, QStringLiteral("a\n"));
    form->findChild<SharedView *>()->unshare->trigger();
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("1 个答案待发送")));
    QVERIFY(ReadSharedSetting(tally_->content()));
    link_.acknowledged(client, 1);
    link_.waitingChanged(0);
    form->findChild<SharedView *>()->unshare->trigger();
    QVERIFY(!ReadSharedSetting(tally_->content()));
    QVERIFY(!tally_->content().contains("[Outbox]"));
    QCOMPARE(ReadSharedHistory(tally_->content()),
             (QList<EarlierClient>{{client, {3, 0, 0, 0}, QStringLiteral("office/第1题")}}));
    form.reset();
    QTemporaryDir services;
    QFile serviceFile(services.filePath(QStringLiteral("pg_service.conf")));
    QVERIFY(serviceFile.open(QIODevice::WriteOnly));
    serviceFile.write("[office]\nhost=localhost\n");
    serviceFile.close();
    qputenv("PGSERVICEFILE", serviceFile.fileName().toLocal8Bit());
    form = openWindow();
    SharedView *view = form->findChild<SharedView *>();
    view->chooseSharedName = [] { return std::optional<QString>(QStringLiteral("office/第1题")); };
    view->share->trigger();
    const std::optional<SharedSetting> setting = ReadSharedSetting(tally_->content());
    QVERIFY(setting && setting->client != client);
    QVERIFY(ReadOutbox(tally_->content()).isEmpty());
    QCOMPARE(link_.saved.own, (std::array<qint64, 4>{}));
    qunsetenv("PGSERVICEFILE");
}

void SharedViewTest::aCopiedFileIsAMachineOfItsOwn() {
    tally_->setContent(sharedFile + "Place=elsewhere\nSequence=4\n[Outbox]\n4=" +
                       "11111111-1111-4111-8111-111111111111,2,0,0,0\n");
    auto form = openWindow();
    const std::optional<SharedSetting> setting = ReadSharedSetting(tally_->content());
    QVERIFY(setting);
    QVERIFY(setting->client != client);
    QCOMPARE(setting->place, PlaceOf(tally_->path()));
    QCOMPARE(setting->sequence, 0);
    // The old id's waiting event goes under it (the server knows it when the original sent it);
    // the old id keeps the counts the file carried under it.
    const QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].client, client);
    QCOMPARE(ReadOutbox(link_.saved.content), outbox);
    QCOMPARE(link_.saved.client, setting->client);
    QCOMPARE(link_.saved.own, (std::array<qint64, 4>{}));
    QCOMPARE(ReadSharedHistory(tally_->content()),
             (QList<EarlierClient>{{client, {2, 0, 0, 0}, QStringLiteral("office/第1题")}}));
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\n"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("复制来的")));
    // The shared total once: the original's 5 A (the 2 copied among them) and the copy's B.
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{5, 0, 0, 0}, {0, 0, 0, 0}, 1, 0});
    type(*form, QStringLiteral("b\n"));
    QVERIFY2(report(*form).contains(QStringLiteral("A=5,")), qPrintable(report(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("B=1,")));
}

// A file reached through a linked folder keeps its client id and its waiting events, whether
// its place was made from its real path or, by 1.1.21, from the path through the link.
void SharedViewTest::aFileThroughALinkedFolderIsTheSameFile_data() {
    QTest::addColumn<bool>("placeThroughTheLink");
    QTest::newRow("place of the real path") << false;
    QTest::newRow("place of 1.1.21, through the link") << true;
}

void SharedViewTest::aFileThroughALinkedFolderIsTheSameFile() {
    QFETCH(bool, placeThroughTheLink);
    QTemporaryDir links;
    const QString linked = links.filePath(QStringLiteral("linked"));
    QVERIFY(QFile::link(tally_->folder(), linked));
    const QString throughLink = linked + QStringLiteral("/Sum.ini");
    const QByteArray place =
        placeThroughTheLink ? UnresolvedPlaceOf(throughLink) : PlaceOf(tally_->path());
    const QByteArray outbox = "[Outbox]\n4=11111111-1111-4111-8111-111111111111,2,0,0,0\n";
    tally_->setContent(sharedFile + "Place=" + place + "\nSequence=4\n" + outbox);
    QCOMPARE(PlaceOf(throughLink), PlaceOf(tally_->path()));
    // As the window's start sets it.
    mRWINI::IniName = QStringLiteral("Sum");
    StoreStatus status;
    QVERIFY(!RenewClientIfMoved(
        throughLink, [] { return QStringLiteral("new"); }, &status));
    QVERIFY(status.ok());
    const std::optional<SharedSetting> setting = ReadSharedSetting(tally_->content());
    QVERIFY(setting);
    QCOMPARE(setting->client, QStringLiteral("5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a"));
    QCOMPARE(setting->place, PlaceOf(tally_->path()));
    QCOMPARE(ReadOutbox(tally_->content()).size(), 1);
}

// Nothing counted anywhere yet: no "已同步" of nothing; the first answer brings the count of
// tally files.
void SharedViewTest::beforeTheFirstAnswerTheLineSaysSo() {
    tally_->setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Shared]\nService=office\n"
                       "Tally=第1题\nClient=5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a\nPlace=" +
                       PlaceOf(tally_->path()) + "\nSequence=0\n");
    auto form = openWindow();
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{}, {}, 0, 0});
    QCOMPARE(line(*form), QStringLiteral("共享统计 第1题：尚无答案"));
    type(*form, QStringLiteral("a\n"));
    link_.acknowledged(client, 1);
    link_.waitingChanged(0);
    link_.totalsChanged(SharedTotals{{1, 0, 0, 0}, {1, 0, 0, 0}, 1, 0});
    QCOMPARE(line(*form), QStringLiteral("共享统计 第1题：1 个统计文件，已同步"));
}

// Service= names a libpq service and nothing else: options in it would send the operator's
// password wherever they point.
void SharedViewTest::aServiceWithOptionsIsNeverConnected_data() {
    QTest::addColumn<QByteArray>("service");
    QTest::newRow("a host after the name") << QByteArray("office host=/tmp/fake");
    QTest::newRow("a connection string") << QByteArray("host=evil.example dbname=zelvora");
    QTest::newRow("a quote") << QByteArray("office'");
}

void SharedViewTest::aServiceWithOptionsIsNeverConnected() {
    QFETCH(QByteArray, service);
    tally_->setContent(QByteArray(sharedFile).replace("Service=office", "Service=" + service));
    auto form = openWindow();
    QVERIFY(link_.started.isEmpty());
    QCOMPARE(loads_, 0);
    QVERIFY(line(*form).contains(QStringLiteral("未连接（服务名无效）")));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QString::fromUtf8(service)));
}

QTEST_MAIN(SharedViewTest)
#include "shared_view_test.moc"
