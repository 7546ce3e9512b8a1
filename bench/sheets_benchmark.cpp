// What keying a test whole costs: one key of the sheet in hand (kept beside 答卷.csv), one
// sheet of 40 items recorded (its row appended, then the 40 item files saved), and a paste of
// 1,000 such sheets, which is one append with its record and the same 40 saves.

#include "test/whole_sheets.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int items = 40;

const QString sheet = QStringLiteral("ABCDABCDAB").repeated(4);

// A key of the sheet in hand: one byte appended and flushed (every 40th key begins the next
// sheet, which empties the file first).
void KeyOfTheSheetInHand(benchmark::State &state) {
    const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
    WholeSheets sheets(folder.path(), items);
    if (!sheets.open().opened())
        state.SkipWithError("the test's folder cannot be opened");
    qsizetype keyed = 0;
    for (auto _ : state) {
        keyed = keyed % (items - 1) + 1;
        if (!sheets.holdInHand(sheet.left(keyed)).ok())
            state.SkipWithError("the sheet in hand was not kept");
    }
    state.SetItemsProcessed(state.iterations());
}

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

BENCHMARK(KeyOfTheSheetInHand)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RecordOneSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(PasteThousandSheets)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_MAIN();
