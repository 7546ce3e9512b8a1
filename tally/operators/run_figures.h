#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How a run keyed: a tally an answer at a time, a test a sheet at a time, or a second pass
// over a stack of sheets.
enum class RunMode { Keying, Sheets, Verifying };

// "逐题录入", "整卷录入", "核对".
QString RunModeText(RunMode mode);
// The mode of such a text; nothing for any other.
std::optional<RunMode> RunModeOf(const QString &text);

// What one operator did in one run of a window: the figures an office judges keying by.
struct RunFigures {
    // Tells this run from every other, in the tally file and in 操作记录.csv.
    QString id;
    RunMode mode = RunMode::Keying;
    QString operatorName;
    // The tally file or the test's folder keyed, by its name.
    QString file;
    // The first key, and the run's end (for a run cut short, its last save's last key).
    QDateTime start;
    QDateTime end;
    // Between them, 用时 is the time keyed; 暂停 the gaps of over two minutes left out of it.
    qint64 activeSeconds = 0;
    qint64 pausedSeconds = 0;
    // Sheets recorded (a test); answers recorded (for a second pass, the letters the verifier
    // keyed); keys pressed in the entry; of them, corrections (Backspace, Esc, take back, put
    // back).
    qint64 sheets = 0;
    qint64 answers = 0;
    qint64 keystrokes = 0;
    qint64 corrections = 0;
    // For a second pass: sheets compared, letters that differed, and the slips decided by
    // keying again, the first operator's (录入失误) and the verifier's (核对员失误).
    qint64 verified = 0;
    qint64 mismatches = 0;
    qint64 entrySlips = 0;
    qint64 verifierSlips = 0;
    // For a second pass, the operator who keyed what it verifies (empty: not known), on whom
    // its 录入失误 are blamed.
    QString keyer;
    // The run ended with its window, not cut short by a kill or a crash.
    bool endedNormally = false;

    bool operator==(const RunFigures &) const = default;
};

// 每小时答案数: answers over 用时; nothing while 用时 is 0.
std::optional<double> AnswersPerHour(const RunFigures &figures);
// 每千答案差错, the slips blamed on the run's operator for every 1,000 of their answers checked:
// for a second pass, the verifier's own (核对员失误) over the letters keyed in it; for keying, the
// first operator's (录入失误) that second passes found over the answers they verified (see
// TotalsPerOperatorAndDay). Nothing without answers checked.
std::optional<double> SlipsPerThousand(const RunFigures &figures);

// Adds figures' counts and times to sum's, whose id, mode, operator, file and keyer stay; the
// start is the earlier, the end the later, and it ended normally while both did.
RunFigures &operator+=(RunFigures &sum, const RunFigures &figures);
