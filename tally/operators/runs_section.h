#pragma once

#include "operators/run_figures.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

// The runs whose rows 操作记录.csv does not hold yet, kept in a section of their own of the
// tally file (of a test, its first item's file): "[Operators]", a key per run, its id, whose
// value holds the run's figures in ASCII, joined by ";" (names percent-encoded). A run's key
// goes once its row is in 操作记录.csv, so the section holds the runs of open windows and of
// those a kill cut short. The Windows program ignores the section.
inline constexpr QByteArrayView RunsSection{"Operators"};

// The value a run's key holds, and the run of such a key; nothing for a value that is none.
QByteArray RunText(const RunFigures &figures);
std::optional<RunFigures> RunOfText(const QByteArray &id, const QByteArray &text);

// Inside a change of the profile store: keeps figures as its run's key.
void KeepRunInFile(const RunFigures &figures);
// The runs content keeps, in their order; keys that hold no run are left out.
QList<RunFigures> RunsInFile(const QByteArray &content);
// Inside a change of the profile store: takes the runs of ids out, the section with them
// once it is empty.
void DropRunsFromFile(const QStringList &ids);

// A new tally's content and its archive's, made from content (see StartNewTally): the runs go
// on in the new tally, and the archive keeps none, whose window would take them for its own.
QByteArray WithRunsOf(const QByteArray &content, const QByteArray &newTally);
QByteArray WithoutRuns(const QByteArray &content);
