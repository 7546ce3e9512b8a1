// What keying a test whole costs: one sheet of 40 items recorded (its row appended, then the
// 40 item files saved), and a paste of 1,000 such sheets, which is one append and the same 40
// saves.

#include "test/whole_sheets.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int items = 40;

const QString sheet = QStringLiteral("ABCDABCDAB").repeated(4);

void RecordOneSheet(benchmark::State &state) {
    const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
    WholeSheets sheets(folder.path(), items);
    if (!sheets.open().opened())
        state.SkipWithError("the test's folder cannot be opened");
    for (auto _ : state) {
        if (!sheets.record({sheet}).status.ok() || !sheets.held().isEmpty())
            state.SkipWithError("a sheet was not recorded");
    }
    state.SetItemsProcessed(state.iterations());
}

void PasteThousandSheets(benchmark::State &state) {
    const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
    WholeSheets sheets(folder.path(), items);
    if (!sheets.open().opened())
        state.SkipWithError("the test's folder cannot be opened");
    const QStringList pasted(1000, sheet);
    for (auto _ : state) {
        if (!sheets.record(pasted).status.ok() || !sheets.held().isEmpty())
            state.SkipWithError("the sheets were not recorded");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(RecordOneSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(PasteThousandSheets)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_MAIN();
