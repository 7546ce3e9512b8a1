// The time from a key pressed in the answer box to the first frame of its tone written to the
// sound output, over 1,000 keys, with the window, the tally file and the sound plugin as an
// operator has them. Run by sound_latency.py, which starts the sound server.
#include "form1.h"
#include "mRWINI.h"
#include "sound_loader.h"
#include "temporary_tally.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>

int main(int argc, char **argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvora"));
    QSettings().setValue("Sound/mode", "tones");
    const TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    mRWINI::IniName.clear();

    Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QString reason;
    SoundOutput *output = LoadSoundOutput(&reason);
    if (!output) {
        std::fprintf(stderr, "no sound: %s\n", qPrintable(reason));
        return 1;
    }
    QElapsedTimer clock;
    // Written on the sound's thread.
    std::atomic<qint64> written = -1;
    output->setFirstFrameHandler([&] { written = clock.nsecsElapsed(); });
    // The output wakes up to a new stream late; measure once it runs.
    QTest::qWait(3000);

    auto *box = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
    const int keys = 1000;
    QList<double> latencies;
    for (int n = 0; n < keys; ++n) {
        written = -1;
        clock.start();
        QTest::keyClick(box, char('a' + n % 4));
        if (!QTest::qWaitFor([&] { return written >= 0; }, 200)) {
            std::fprintf(stderr, "key %d: no frame written\n", n);
            return 1;
        }
        latencies << written / 1e6;
        // Keys come at uneven times, as a typist's do.
        QTest::qWait(40 + int(QRandomGenerator::global()->bounded(40)));
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("key to first frame written (output buffer 40 ms): median %.2f ms, 99th "
                "percentile %.2f ms, largest %.2f ms, over %d keys (target: median under 20 ms)\n",
                latencies[keys / 2], latencies[keys * 99 / 100], latencies.last(), keys);
    return 0;
}
