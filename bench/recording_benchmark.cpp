// What one recorded answer costs, end to end as the window records it (key filter, change
// handling, AddSum, the report refresh), against the floor the disk allows: the same
// file reads and atomic replaces done with plain system calls and the same flushes. Also
// the cost per answer of pasted blocks of 1,000 and 10,000 answers.

#include "fake_input_window.h"
#include "temporary_tally.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

// Per answer the program reads the tally file 9 times (two in AddSum, one before each of
// its two writes, five in the refresh) and replaces it twice.
constexpr int readsPerAnswer = 9;
constexpr int replacesPerAnswer = 2;

void RecordOneAnswer(benchmark::State &state) {
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(freshFile);
    FakeInputWindow window;
    window.type(QStringLiteral("abcd"));
    // Alternating letters change the last-five memory with every answer, so both writes of
    // an answer reach the disk.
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

void FloorOfOneAnswer(benchmark::State &state) {
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(freshFile);
    const QByteArray path = QFile::encodeName(tally.path());
    const QByteArray temporary = path + ".floor";
    const QByteArray folder = QFile::encodeName(tally.folder());
    for (auto _ : state) {
        QByteArray content;
        for (int read = 0; read < readsPerAnswer; ++read)
            content = readWhole(path.constData());
        for (int replace = 0; replace < replacesPerAnswer; ++replace)
            replaceWhole(path.constData(), temporary.constData(), folder.constData(), content);
    }
    state.SetItemsProcessed(state.iterations());
}

void PasteBlock(benchmark::State &state) {
    const auto answers = state.range(0);
    TemporaryTally tally(QStringLiteral(BENCH_FOLDER));
    tally.setContent(freshFile);
    FakeInputWindow window;
    for (auto _ : state) {
        window.controller.clear();
        QString block;
        for (qsizetype i = 0; i < answers + 4; ++i)
            block += i % 2 ? u'a' : u'b';
        window.paste(block);
    }
    state.SetItemsProcessed(state.iterations() * answers);
}

BENCHMARK(RecordOneAnswer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FloorOfOneAnswer)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(PasteBlock)
    ->Arg(1000)
    ->Arg(10000)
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
    const double answer = t.at("RecordOneAnswer/min_time:2.000/real_time");
    const double floor = t.at("FloorOfOneAnswer/min_time:2.000/real_time");
    const double paste1000 = t.at("PasteBlock/1000/iterations:1/real_time");
    const double paste10000 = t.at("PasteBlock/10000/iterations:1/real_time");
    std::printf("\none answer: %.0f us, floor: %.0f us, ratio %.3f (target 1.25)\n", answer, floor,
                answer / floor);
    std::printf("pasted answers: %.0f us each of 1,000, %.0f us each of 10,000, ratio %.3f "
                "(target 1.1)\n",
                paste1000, paste10000, paste10000 / paste1000);
    return 0;
}
