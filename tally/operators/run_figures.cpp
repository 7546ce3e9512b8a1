/*
 * Turns a run's mode into its text and back, works out two rates from its counts, and adds one
 * run's figures into a sum. The rates read only the mode and the fields they divide, so they work
 * alike on a single run and on a sum built with operator+=.
 */
#include "operators/run_figures.h"

#include <algorithm>

QString RunModeText(RunMode mode) {
    switch (mode) {
    case RunMode::Keying:
        return QStringLiteral("逐题录入");
    case RunMode::Sheets:
        return QStringLiteral("整卷录入");
    case RunMode::Verifying:
        return QStringLiteral("核对");
    }
    return {};
}

std::optional<RunMode> RunModeOf(const QString &text) {
    // Compares with RunModeText's own texts, so a new mode must join this list as well as the
    // switch to be read back.
    for (const RunMode mode : {RunMode::Keying, RunMode::Sheets, RunMode::Verifying}) {
        if (RunModeText(mode) == text)
            return mode;
    }
    return std::nullopt;
}

std::optional<double> AnswersPerHour(const RunFigures &figures) {
    if (figures.activeSeconds <= 0)
        return std::nullopt;
    // For example, 450 answers in 1800 active seconds give 900.
    return double(figures.answers) * 3600 / double(figures.activeSeconds);
}

std::optional<double> SlipsPerThousand(const RunFigures &figures) {
    const bool verifying = figures.mode == RunMode::Verifying;
    const qint64 checked = verifying ? figures.answers : figures.verified;
    if (checked <= 0)
        return std::nullopt;
    return double(verifying ? figures.verifierSlips : figures.entrySlips) * 1000 / double(checked);
}

RunFigures &operator+=(RunFigures &sum, const RunFigures &figures) {
    // A fresh sum has no valid start, so the first run's is taken as it is.
    sum.start = sum.start.isValid() ? std::min(sum.start, figures.start) : figures.start;
    sum.end = sum.end.isValid() ? std::max(sum.end, figures.end) : figures.end;
    sum.activeSeconds += figures.activeSeconds;
    sum.pausedSeconds += figures.pausedSeconds;
    sum.sheets += figures.sheets;
    sum.answers += figures.answers;
    sum.keystrokes += figures.keystrokes;
    sum.corrections += figures.corrections;
    sum.verified += figures.verified;
    sum.mismatches += figures.mismatches;
    sum.entrySlips += figures.entrySlips;
    sum.verifierSlips += figures.verifierSlips;
    sum.endedNormally = sum.endedNormally && figures.endedNormally;
    return sum;
}
