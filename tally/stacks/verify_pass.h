#pragma once

#include "store_status.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// The second pass over a stack of sheets, keyed again to catch mistyped letters (dependent
// verification): each letter the verifier types is compared with the first pass's letter of
// that sheet. The same: the next sheet. Different: keyed once more; the first pass's letter
// again and it stands (a slip of the verifier, 核对员失误); the same new letter again and it
// replaces the first (a slip of the first operator, 录入失误: one answer moves from the old
// letter to the new); anything else, asked again.
//
// The section a pass keeps its state in.
inline constexpr QByteArrayView VerifySection{"Verify"};

// Kept in the tally file's section "Verify", saved with every letter, so a pass split over
// several runs, or cut short by a crash, goes on at the next sheet: "Letters" (the first
// pass's), and while a pass runs "Position" (the sheets done), "Doubt" (the letter that
// differed, waiting for its confirmation), "Run" (mismatches in a row), "Recent" (their
// letters) and "Skipped" (1 while those letters are the next sheets', as when the sheet due was
// skipped: nothing is corrected then); after a pass,
// "Pass" (how many), "Time", "Sheets", "Differences" ("位置,第一次,第二次,结果" joined by ";"),
// and over every pass "Verified" (sheets), "Slips" (录入失误) and "VerifierSlips" (核对员失误).
struct VerifyState {
    QString letters;
    bool active = false;
    qint64 position = 0;
    std::optional<QChar> doubt;
    int run = 0;
    // The letters of that run, in order.
    QString recent;
    // The run's letters are the sheets' after the one due: it looks skipped.
    bool skipped = false;
    // Stopped by a take back ("Paused"), to be resumed where it was.
    bool paused = false;
    QString differences;
    qint64 pass = 0;
    // The operator who keyed the letters ("Keyer", percent-encoded), whose slips the pass finds;
    // empty when not known.
    QString keyer;
    qint64 verified = 0;
    qint64 slips = 0;
    qint64 verifierSlips = 0;
};

// What one letter of the second pass did.
struct VerifyStep {
    enum class Kind {
        Matched,      // the sheet matches; the next one is due
        Mismatched,   // the sheet differs: key it again
        VerifierSlip, // keyed again as the first pass had it: the first stands
        OperatorSlip, // keyed again as the second: the first pass's letter was replaced
        Unmovable,    // keyed again as the second, but the counts cannot move the answer
                      // (the first letter's count is 0, or the second's at its limit)
    };
    Kind kind = Kind::Matched;
    // That was the last sheet: the pass has ended, its results kept.
    bool finished = false;
    // The sheet the letter was for, from 1.
    qint64 sheet = 0;
    // For a slip: the first pass's letter and the second's.
    QChar first;
    QChar second;
    // Letters in a row that did not match, this one's included (a match starts again from 0):
    // three suggest a sheet missed or one too many.
    int run = 0;
    // The letters that did not match are the next sheets': the sheet looks skipped, nothing is
    // corrected, and the pass can be aligned at once.
    bool skipped = false;
};

// The verification the tally file holds now, read without writing; nothing without letters.
std::optional<VerifyState> ReadVerifyState();
// The verification content holds.
std::optional<VerifyState> VerifyStateIn(const QByteArray &content);

// Inside a change: keeps letters, an ended stack's keyed by keyer (empty: not known), for its
// second pass, in place of the last stack's (the totals of earlier passes stay).
void KeepLettersForVerifying(const QString &letters, const QString &keyer = {});

// Starts the second pass of the kept letters (again from the first sheet when one was done);
// NotALetter when there are none. One change of the profile store.
StoreStatus StartVerifyPass();

// Stops a running pass where it is (a take back during the pass that has no correction of its
// own to take back), or resumes a stopped one there; false when there is none to stop or
// resume. Inside a change of the profile store.
bool PauseVerifyPass();
bool ResumeVerifyPass();

// Takes the verifier's letter (A to D) for the sheet due, inside a change of the profile
// store; an operator's slip moves the answer in the counts at once. The step, or nothing when no
// pass runs. Finished passes keep their results and figures (see VerifyFigures).
std::optional<VerifyStep> VerifyLetter(QChar letter);

// After three letters or more in a row that did not match, or two that are the next sheets':
// what the verifier most likely did,
// the one of the two that leaves fewer of those letters unmatched: skipped the sheet due
// (Missing), or keyed a sheet the stack does not have (Extra).
struct VerifyAlignment {
    enum class Kind { Missing, Extra };
    Kind kind = Kind::Missing;
    // The sheet due when the run began, from 1.
    qint64 sheet = 0;
};

// Inside a change: aligns the pass as the likelier of the two has it (Missing: the sheet due is
// noted as not verified, "漏核对", and the next one is due; Extra: the run's first letter is
// dropped), then takes the run's letters again. Nothing when no such run is open.
std::optional<VerifyAlignment> AlignVerifyPass();

// The figures of every finished pass kept in content: the sheets verified and the slips found
// of each kind; nothing for a file that was never verified.
struct VerifyFigures {
    qint64 sheets = 0;
    qint64 slips = 0;
    qint64 verifierSlips = 0;
};
std::optional<VerifyFigures> VerifyFiguresOf(const QByteArray &content);
// The last pass's figures (its sheets and differences).
VerifyFigures LastPassFigures(const VerifyState &state);
