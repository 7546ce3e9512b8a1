// What one recorded answer costs, end to end as the window records it (key filter, change
// handling in one write batch, AddSum, the report refresh), against the floor the disk
// allows: the same file reads and the one atomic replace done with plain system calls and
// the same flushes. Also what pasted blocks of 10,000 and 1,000,000 answers cost, in time
// and in memory; and a typed answer of a shared file whose outbox holds 50,000 waiting events,
// against the same file with none plus what writing those bytes costs.

#include "fake_input_window.h"
#include "shared/shared_outbox.h"
#include "shared/shared_setting.h"
#include "temporary_tally.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

// Per handled event the program reads the tally file twice (when the batch opens, and
// before its save to see whether another program changed it) and replaces it once.
constexpr int readsPerAnswer = 2;
constexpr int replacesPerAnswer = 1;

void RecordOneAnswer(benchmark::State &state) {
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(freshFile);
    FakeInputWindow window;
    window.type(QStringLiteral("abcd"));
    // Alternating letters change the last-five memory with every answer, so every answer
    // reaches the disk.
    bool second = false;
    for (auto _ : state) {
        window.type(second ? QStringLiteral("b") : QStringLiteral("a"));
        second = !second;
    }
    state.SetItemsProcessed(state.iterations());
}

QByteArray readWhole(const char *path) {
    QByteArray content;
    char buffer[4096];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, got);
    ::close(fd);
    return content;
}

void replaceWhole(const char *path, const char *temporary, const char *folder,
                  const QByteArray &content) {
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, content.constData(), size_t(content.size())));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary, path);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

// The floor for a tally file holding content: its reads and its one durable replace, with
// plain system calls.
void measureFloor(benchmark::State &state, const QByteArray &content) {
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(content);
    const QByteArray path = QFile::encodeName(tally.path());
    const QByteArray temporary = path + ".floor";
    const QByteArray folder = QFile::encodeName(tally.folder());
    for (auto _ : state) {
        QByteArray read;
        for (int n = 0; n < readsPerAnswer; ++n)
            read = readWhole(path.constData());
        for (int replace = 0; replace < replacesPerAnswer; ++replace)
            replaceWhole(path.constData(), temporary.constData(), folder.constData(), read);
    }
    state.SetItemsProcessed(state.iterations());
}

void FloorOfOneAnswer(benchmark::State &state) {
    measureFloor(state, freshFile);
}

// A shared tally file of client with waiting events in its outbox.
QByteArray sharedFile(const QString &client, int waiting) {
    QByteArray content = WithSharedSetting(
        freshFile,
        SharedSetting{QStringLiteral("office"), QStringLiteral("第1题"), client, "place", waiting});
    QList<OutboxEvent> outbox;
    for (int n = 1; n <= waiting; ++n)
        outbox << OutboxEvent{n, NewEventId(), {1, 0, 0, 0}, client};
    return WithOutbox(content, outbox);
}

// A typed answer of a shared file, with the save filter the window sets: each save adds its
// event to the outbox and writes the outbox once; the server acknowledges the oldest, so the
// outbox keeps its size.
void RecordSharedAnswer(benchmark::State &state) {
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    const QString client = NewEventId();
    const int waiting = int(state.range(0));
    tally.setContent(sharedFile(client, waiting));
    ServerAnswers answers;
    qint64 saved = waiting;
    tally.store().setSaveFilter([&](const QByteArray &read, const QByteArray &content) {
        answers.acknowledged[client] = ++saved - waiting;
        return WithEventInOutbox(read, content, answers, &NewEventId);
    });
    FakeInputWindow window;
    window.type(QStringLiteral("abcd"));
    bool second = false;
    for (auto _ : state) {
        window.type(second ? QStringLiteral("b") : QStringLiteral("a"));
        second = !second;
    }
    state.SetItemsProcessed(state.iterations());
}

// The reads and the durable replace of that file with plain system calls: what its bytes cost.
void FloorOfSharedFile(benchmark::State &state) {
    measureFloor(state, sharedFile(NewEventId(), int(state.range(0))));
}

long peakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Growth of the peak memory during the largest paste, in kB.
long pastePeakGrowth = 0;

void PasteBlock(benchmark::State &state) {
    const auto answers = state.range(0);
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(freshFile);
    FakeInputWindow window;
    QString block;
    for (qsizetype i = 0; i < answers + 4; ++i)
        block += i % 2 ? u'a' : u'b';
    const long before = peakKilobytes();
    for (auto _ : state) {
        window.controller.clear();
        window.paste(block);
    }
    pastePeakGrowth = peakKilobytes() - before;
    state.SetItemsProcessed(state.iterations() * answers);
}

BENCHMARK(RecordOneAnswer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FloorOfOneAnswer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RecordSharedAnswer)
    ->Arg(0)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(FloorOfSharedFile)
    ->Arg(0)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(PasteBlock)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Keeps the time per item of every run, to print the ratios the targets speak of.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const double seconds = run.real_accumulated_time;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0)
                perItem[run.benchmark_name()] = 1e6 / items->second.value;
            else
                perItem[run.benchmark_name()] = seconds * 1e6 / double(run.iterations);
        }
    }
    std::map<std::string, double> perItem;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto &t = reporter.perItem;
    const char *const needed[] = {"RecordOneAnswer/min_time:2.000/real_time",
                                  "FloorOfOneAnswer/min_time:2.000/real_time",
                                  "PasteBlock/10000/iterations:1/real_time",
                                  "PasteBlock/1000000/iterations:1/real_time",
                                  "RecordSharedAnswer/0/min_time:2.000/real_time",
                                  "RecordSharedAnswer/50000/min_time:2.000/real_time",
                                  "FloorOfSharedFile/0/min_time:2.000/real_time",
                                  "FloorOfSharedFile/50000/min_time:2.000/real_time"};
    // A filtered run (--benchmark_filter) has not measured what the ratios are made of.
    for (const char *name : needed) {
        if (!t.contains(name))
            return 0;
    }
    const double answer = t.at(needed[0]);
    const double floor = t.at(needed[1]);
    const double paste10k = t.at(needed[2]);
    const double paste1m = t.at(needed[3]);
    std::printf("\none typed answer: %.0f us, floor (one durable replace and its reads): %.0f us,"
                " ratio %.3f (target at most 1.1)\n",
                answer, floor, answer / floor);
    std::printf("pasted block of 10,000: %.1f ms, %.1f typed answers' worth "
                "(target at most 100)\n",
                paste10k * 10000 / 1000, paste10k * 10000 / answer);
    std::printf("pasted block of 1,000,000: %.2f s, %.3f us per answer against %.3f us in a "
                "block of 10,000 (ratio %.2f; linear is 1); peak memory grew by %.1f MB\n",
                // Microseconds per answer times a million answers: the seconds of the block.
                paste1m, paste1m, paste10k, paste1m / paste10k, double(pastePeakGrowth) / 1024);
    const double shared = t.at(needed[4]);
    const double outbox = t.at(needed[5]);
    const double bytes = t.at(needed[7]) - t.at(needed[6]);
    std::printf("a typed answer of a shared file: %.0f us without waiting events, %.0f us with "
                "50,000 (target under one frame, 16,000 us); writing those bytes %.0f us; ratio "
                "%.3f\n",
                shared, outbox, bytes, outbox / (shared + bytes));
    return 0;
}
