// What keying a test whole costs: one key of the sheet in hand (kept beside 答卷.csv), one
// sheet of 40 items recorded (its row appended, then the 40 item files saved), a paste of
// 1,000 such sheets, which is one append with its record and the same 40 saves, and the pastes
// of 10,000 sheets of 40 items and 50,000 of 100 as the test's window makes them (the rows
// appended while the key waits, the item files saved one at a time after it), against their
// floor: one durable replace of each file the paste writes, 答卷.csv's rows and its record of
// them, and every item file.

#include "file_replace.h"
#include "tally_read.h"
#include "test/sheet_paste.h"
#include "test/whole_sheets.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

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

// A typed sheet of a test of 100 items that holds state.range(0) sheets already: what each
// sheet keyed costs as the test grows.
void RecordOneSheetOfALargeTest(benchmark::State &state) {
    constexpr int largeItems = 100;
    const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
    WholeSheets sheets(folder.path(), largeItems);
    const QString one = QStringLiteral("ABCDABCDAB").repeated(10);
    if (!sheets.open().opened() ||
        !sheets.record(QStringList(int(state.range(0)), one)).status.ok())
        state.SkipWithError("the test's folder cannot be filled");
    for (auto _ : state) {
        if (!sheets.record({one}).status.ok() || !sheets.held().isEmpty())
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

// A paste of state.range(0) sheets of state.range(1) items into a new test, in slices, from
// the clipboard's text: the time while the key waits ("frozen": the text read, the rows
// appended), the longest save of one item file ("slice"), and the whole as the benchmark's.
void PasteInSlices(benchmark::State &state) {
    const int pasteItems = int(state.range(1));
    const QString text =
        QStringList(int(state.range(0)), QStringLiteral("ABCD").repeated(50).left(pasteItems))
            .join(u'\n');
    double frozen = 0;
    double slice = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
        WholeSheets sheets(folder.path(), pasteItems);
        sheets.setBringsInSlices(true);
        if (!sheets.open().opened())
            state.SkipWithError("the test's folder cannot be opened");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!sheets.record(ReadSheetPaste(text, pasteItems).sheets).status.ok())
            state.SkipWithError("the paste was not recorded");
        frozen = std::max(frozen, double(timer.nsecsElapsed()) / 1e6);
        for (bool more = true; more;) {
            timer.restart();
            more = sheets.bringNext();
            slice = std::max(slice, double(timer.nsecsElapsed()) / 1e6);
        }
        if (!sheets.held().isEmpty())
            state.SkipWithError("an item file was not saved");
    }
    state.counters["frozen_ms"] = frozen;
    state.counters["slice_ms"] = slice;
}

// The paste's floor: durable replaces of its rows (twice: 答卷.csv and the record) and of each
// item file as the paste leaves it.
void FloorOfPaste(benchmark::State &state) {
    const int pasteItems = int(state.range(1));
    const QStringList pasted(int(state.range(0)),
                             QStringLiteral("ABCD").repeated(50).left(pasteItems));
    const QTemporaryDir folder(QStringLiteral(BENCH_FOLDER "/sheets-XXXXXX"));
    {
        WholeSheets sheets(folder.path(), pasteItems);
        if (!sheets.open().opened() || !sheets.record(pasted).status.ok())
            state.SkipWithError("the paste was not recorded");
    }
    const QByteArray rows =
        ReadTallyFile(AnswerSheetsPath(folder.path()), MaxAnswerSheetsSize).content;
    QList<QByteArray> itemFiles;
    for (int item = 0; item < pasteItems; ++item)
        itemFiles << ReadTallyFile(WholeSheets::ItemPath(folder.path(), item)).content;
    const QString copy = folder.filePath(QStringLiteral("floor"));
    for (auto _ : state) {
        bool done = ReplaceFileContent(copy + QStringLiteral(".csv"), rows).replaced() &&
                    ReplaceFileContent(copy + QStringLiteral(".record"), rows).replaced();
        for (int item = 0; item < pasteItems; ++item)
            done = done &&
                   ReplaceFileContent(copy + QString::number(item), itemFiles[item]).replaced();
        if (!done)
            state.SkipWithError("a floor's file was not written");
    }
}

} // namespace

BENCHMARK(KeyOfTheSheetInHand)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RecordOneSheet)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(RecordOneSheetOfALargeTest)
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();
BENCHMARK(PasteThousandSheets)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(PasteInSlices)
    ->Args({10000, 40})
    ->Args({50000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(FloorOfPaste)
    ->Args({10000, 40})
    ->Args({50000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_MAIN();
