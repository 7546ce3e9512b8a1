#include "stall_watch.h"

#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

// A call that waits on a silent socket is cut once it has waited long enough, and only then.
class StallWatchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aCallThatWaitsTooLongIsCutOnce();
    void nothingIsCutOutsideACallOrWithoutASocket();

private:
    // Whether the far end of the pair sees the near one shut down (a read returns 0 at once).
    bool shutDown();
    int pair_[2] = {-1, -1};
};

void StallWatchTest::init() {
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair_), 0);
}

void StallWatchTest::cleanup() {
    ::close(pair_[0]);
    ::close(pair_[1]);
}

bool StallWatchTest::shutDown() {
    char byte = 0;
    return ::read(pair_[1], &byte, 1) == 0;
}

void StallWatchTest::aCallThatWaitsTooLongIsCutOnce() {
    StallWatch watch;
    watch.setSocket(pair_[0]);
    const StallWatch::Call call(watch);
    QVERIFY(!watch.cutIfStalled(60'000));
    QVERIFY(!shutDown());
    QTest::qWait(30);
    QVERIFY(watch.cutIfStalled(20));
    QVERIFY(shutDown());
    QVERIFY(!watch.cutIfStalled(20));
    QVERIFY(watch.takeCut());
    QVERIFY(!watch.takeCut());
}

void StallWatchTest::nothingIsCutOutsideACallOrWithoutASocket() {
    StallWatch watch;
    watch.setSocket(pair_[0]);
    { const StallWatch::Call call(watch); }
    QTest::qWait(30);
    QVERIFY(!watch.cutIfStalled(0));
    const StallWatch::Call call(watch);
    watch.clearSocket();
    QTest::qWait(30);
    QVERIFY(!watch.cutIfStalled(0));
    QVERIFY(!shutDown());
    QVERIFY(!watch.takeCut());
}

QTEST_GUILESS_MAIN(StallWatchTest)
#include "stall_watch_test.moc"
