#include "shared_view.h"

#include "form1.h"
#include "mRWINI.h"
#include "notice_bar.h"
#include "shared_outbox.h"
#include "shared_setting.h"
#include "shared_tally.h"
#include "temporary_tally.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A link that writes down what it is given, and reports what the test tells it to.
class FakeSharedLink : public SharedLink {
public:
    void start(const QString &service, const QString &tally, const QString &client) override {
        started << service << tally << client;
    }
    void fileSaved(const std::array<qint64, 4> &counts, qint64 sequence,
                   const QList<OutboxEvent> &outbox) override {
        savedCounts = counts;
        savedSequence = sequence;
        savedOutbox = outbox;
    }
    QList<std::pair<QString, std::array<qint64, 4>>> readTallies(const QString &, const QString &,
                                                                 QString *) override {
        return {};
    }
    bool end() override { return true; }

    QStringList started;
    std::array<qint64, 4> savedCounts{};
    qint64 savedSequence = 0;
    QList<OutboxEvent> savedOutbox;
};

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
    void aServerBehindGetsTheRestAgain();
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
    QCOMPARE(link_.started,
             (QStringList{"office", "第1题", "5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a"}));
    QVERIFY(line(*form).startsWith(QStringLiteral("共享统计 第1题：未连接（正在连接），")));
    type(*form, QStringLiteral("abc\n"));
    QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].sequence, 1);
    QCOMPARE(outbox[0].change, (std::array<qint64, 4>{1, 1, 1, 0}));
    QCOMPARE(link_.savedOutbox, outbox);
    QCOMPARE(link_.savedCounts, (std::array<qint64, 4>{3, 1, 1, 0}));
    QVERIFY(line(*form).endsWith(QStringLiteral("3 个答案待发送")));
    // Acknowledged: the line says so, and the event leaves the outbox at the next save.
    link_.acknowledged(1);
    link_.stateChanged(SharedState{true, {}, {}});
    link_.totalsChanged(SharedTotals{{3, 1, 1, 0}, {3, 1, 1, 0}, 1, 1});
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
    link_.totalsChanged(SharedTotals{{2, 5, 0, 0}, {2, 0, 0, 0}, 0, 2});
    QVERIFY2(report(*form).contains(QStringLiteral("A=2, 28.57%")), qPrintable(report(*form)));
    type(*form, QStringLiteral("a\n"));
    QVERIFY2(report(*form).contains(QStringLiteral("A=3, 37.50%")), qPrintable(report(*form)));
    QVERIFY(report(*form).contains(QStringLiteral("B=5, 62.50%")));
    QVERIFY(line(*form).startsWith(QStringLiteral("共享统计 第1题：2 个统计文件，")));
}

void SharedViewTest::aServerBehindGetsTheRestAgain() {
    tally_->setContent(sharedFile + "Place=" + PlaceOf(tally_->path()) + "\nSequence=9\n");
    auto form = openWindow();
    link_.differs({2, 0, 0, 0}, true);
    const QList<OutboxEvent> outbox = ReadOutbox(tally_->content());
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox[0].sequence, 10);
    QCOMPARE(outbox[0].change, (std::array<qint64, 4>{2, 0, 0, 0}));
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\n"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("可能从旧备份恢复")));
    // Differing otherwise: said, and nothing changes on either side.
    const QByteArray before = tally_->content();
    link_.differs({0, 1, 0, 0}, false);
    QCOMPARE(tally_->content(), before);
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("两边都未改动")));
}

void SharedViewTest::aCopiedFileIsAMachineOfItsOwn() {
    tally_->setContent(sharedFile + "Place=elsewhere\nSequence=4\n[Outbox]\n4=" +
                       "11111111-1111-4111-8111-111111111111,2,0,0,0\n");
    auto form = openWindow();
    const std::optional<SharedSetting> setting = ReadSharedSetting(tally_->content());
    QVERIFY(setting);
    QVERIFY(setting->client != QStringLiteral("5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a"));
    QCOMPARE(setting->place, PlaceOf(tally_->path()));
    QCOMPARE(setting->sequence, 0);
    // The old client's events are not sent under the new one, and the counts stay as they are.
    QVERIFY(ReadOutbox(tally_->content()).isEmpty());
    QVERIFY(link_.savedOutbox.isEmpty());
    QCOMPARE(link_.started.value(2), setting->client);
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\n"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("复制来的")));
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
    link_.acknowledged(1);
    link_.totalsChanged(SharedTotals{{1, 0, 0, 0}, {1, 0, 0, 0}, 1, 1});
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
