#include "recovery/held_retry.h"

#include "fake_input_window.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTest>

// Held answers are saved on their own once the tally file can take them, and the lock is tried
// again with each retry.
class HeldRetryTest : public QObject {
    Q_OBJECT

private slots:
    void aWritableFileAgainSavesWhatIsHeld_data();
    void aWritableFileAgainSavesWhatIsHeld();
};

void HeldRetryTest::aWritableFileAgainSavesWhatIsHeld_data() {
    QTest::addColumn<bool>("lockTaken");
    QTest::newRow("lock taken") << true;
    QTest::newRow("lock still refused") << false;
}

void HeldRetryTest::aWritableFileAgainSavesWhatIsHeld() {
    QFETCH(bool, lockTaken);
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n");
    FakeInputWindow window;
    HeldRetry retry(window.controller, nullptr);
    window.afterEvent = [&] { retry.follow(); };
    int lockTries = 0;
    retry.setLockRetry([&]() -> std::optional<StoreStatus> {
        ++lockTries;
        if (lockTaken && lockTries > 1)
            return std::nullopt;
        return StoreStatus::of(StoreStatus::Code::NoLock, tally.path());
    });
    QCOMPARE(lockTries, 1);
    QFile::setPermissions(tally.path(), QFile::ReadOwner);
    window.type(QStringLiteral("b"));
    window.controller.keyDown(13);
    QCOMPARE(window.controller.held().letters, QStringLiteral("B"));
    QFile::setPermissions(tally.path(), QFile::ReadOwner | QFile::WriteOwner);
    // The file's change retries at once, well before the 5 s timer would.
    QTRY_COMPARE_WITH_TIMEOUT(window.controller.held().letters, QString(), 3000);
    QVERIFY(tally.content().contains("B=1"));
    QCOMPARE(lockTries, 2);
    QCOMPARE(retry.lockProblem().has_value(), !lockTaken);
}

QTEST_GUILESS_MAIN(HeldRetryTest)
#include "held_retry_test.moc"
