/*
 * Compares letters keyed a second time with the kept letters of an ended stack, and corrects the
 * counts when the second keying proves the first wrong. The state lives in the tally file: an
 * operation reads it afresh, changes its copy and writes it back, so no pass is held in memory
 * between letters. KeepLettersForVerifying fills the section, StartVerifyPass opens the pass, and
 * VerifyLetter then settles sheets until the position reaches the end. AlignVerifyPass repairs a
 * pass that slipped out of step by replaying its unmatched letters through VerifyLetter. Functions
 * that write without opening a change themselves must be called inside one.
 */
#include "stacks/verify_pass.h"

#include "apply_answers.h"
#include "mRWINI.h"
#include "profile_format.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace {

// Used for writing only; the lookups spell the name out, so both must change together.
const QString section = QStringLiteral("Verify");

// A missing or unreadable number gives 0, so a damaged flag reads as off and a damaged position as
// the first sheet.
qint64 numberIn(const QByteArray &content, const char *key) {
    return profile::findValue(content, "Verify", key).value_or(QByteArray()).toLongLong();
}

} // namespace

// The Letters key alone decides whether there is a verification; other missing keys fall back to 0
// or empty.
std::optional<VerifyState> VerifyStateIn(const QByteArray &content) {
    const std::optional<QByteArray> letters = profile::findValue(content, "Verify", "Letters");
    if (!letters)
        return std::nullopt;
    VerifyState state;
    state.letters = QString::fromLatin1(*letters);
    state.active = numberIn(content, "Active") == 1;
    // Keeps a hand-edited position within the letters: 99 with four letters becomes 4, where
    // VerifyLetter finds no sheet due.
    state.position = std::clamp<qint64>(numberIn(content, "Position"), 0, state.letters.size());
    const QByteArray doubt = profile::findValue(content, "Verify", "Doubt").value_or(QByteArray());
    // Anything but a single character counts as no doubt, so the sheet due is treated as not yet
    // keyed.
    if (doubt.size() == 1)
        state.doubt = QChar(doubt[0]);
    state.run = int(numberIn(content, "Run"));
    state.recent =
        QString::fromLatin1(profile::findValue(content, "Verify", "Recent").value_or(QByteArray()));
    state.skipped = numberIn(content, "Skipped") == 1;
    state.paused = numberIn(content, "Paused") == 1;
    // Read as UTF-8, unlike the letters, because the entries end in Chinese result words.
    state.differences = QString::fromUtf8(
        profile::findValue(content, "Verify", "Differences").value_or(QByteArray()));
    state.pass = numberIn(content, "Pass");
    state.keyer = QUrl::fromPercentEncoding(
        profile::findValue(content, "Verify", "Keyer").value_or(QByteArray()));
    state.verified = numberIn(content, "Verified");
    state.slips = numberIn(content, "Slips");
    state.verifierSlips = numberIn(content, "VerifierSlips");
    return state;
}

namespace {

void write(const char *key, const QString &value) {
    mRWINI::WriteIni(section, QString::fromLatin1(key), value);
}

// Leaves out Letters, Keyer, Group, Pass and the totals. Code that changes one of those must write
// it itself, or the change is lost at the next read.
void writeProgress(const VerifyState &state) {
    write("Active", state.active ? QStringLiteral("1") : QStringLiteral("0"));
    write("Position", QString::number(state.position));
    write("Doubt", state.doubt ? QString(*state.doubt) : QString());
    write("Run", QString::number(state.run));
    write("Recent", state.recent);
    write("Skipped", state.skipped ? QStringLiteral("1") : QStringLiteral("0"));
    write("Paused", state.paused ? QStringLiteral("1") : QStringLiteral("0"));
    write("Differences", state.differences);
}

// Builds an entry such as 2,B,A,录入失误 and appends it after a semicolon. LastPassFigures splits on
// that semicolon and looks at the ending, so the format is shared with it.
QString joined(const QString &differences, qint64 sheet, QChar first, QChar second,
               const QString &result) {
    const QString entry =
        QStringLiteral("%1,%2,%3,%4").arg(sheet).arg(first).arg(second).arg(result);
    return differences.isEmpty() ? entry : differences + u';' + entry;
}

} // namespace

std::optional<VerifyState> ReadVerifyState() {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    return content ? VerifyStateIn(*content) : std::nullopt;
}

void KeepLettersForVerifying(const QString &letters, const QString &keyer) {
    write("Letters", letters);
    const std::optional<QByteArray> kept = mRWINI::ReadIniFile();
    // An unknown keyer is still written when the key exists, so the previous stack's name does not
    // stick to these letters. A file that never had the key does not gain an empty one.
    if (!keyer.isEmpty() || (kept && profile::findValue(*kept, "Verify", "Keyer")))
        write("Keyer", QString::fromLatin1(QUrl::toPercentEncoding(keyer)));
    // The group the stack was keyed in, where a correction of the second pass moves its answer.
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    const AnswerGroup group = content ? CurrentGroup(*content) : AnswerGroup::None;
    const bool keptOne = content && profile::findValue(*content, "Verify", "Group");
    if (group != AnswerGroup::None || keptOne)
        write("Group", QString::fromLatin1(GroupKeyword(group)));
    // A default state clears the progress of the last pass, while Pass, Verified and the slip
    // totals stay because writeProgress does not touch them.
    VerifyState state;
    writeProgress(state);
}

StoreStatus StartVerifyPass() {
    return mRWINI::Change(0, [] {
        std::optional<VerifyState> state = ReadVerifyState();
        if (!state || state->letters.isEmpty())
            return StoreStatus::of(StoreStatus::Code::NotALetter);
        // A running pass is left where it is, so calling this after a restart is harmless. A
        // paused one begins again at the first sheet; ResumeVerifyPass is the way to go on from
        // the middle.
        if (!state->active) {
            state->active = true;
            state->paused = false;
            state->position = 0;
            state->doubt.reset();
            state->run = 0;
            state->differences.clear();
            writeProgress(*state);
        }
        return StoreStatus();
    });
}

namespace {

// Whether letter is the first pass's letter of the sheet ahead of position (1 the next).
bool isSheetAhead(const VerifyState &state, qint64 ahead, QChar letter) {
    // With position 1 in ABCD, ahead 1 is index 2, the C. Past the last sheet the answer is false.
    const qint64 sheet = state.position + ahead;
    return sheet < state.letters.size() && state.letters[sheet] == letter;
}

// Moves one answer from first to second, whole or not at all: false when the counts cannot
// (first's count is 0, or second's cannot grow).
bool moveAnswer(QChar first, QChar second) {
    // Hands the remembered letters back unchanged: a correction alters the counts, not the list of
    // last choices.
    const auto same = [](const QString &memory) { return memory; };
    // Uses the group kept when the stack ended, since the current group may have changed by the
    // time of the second pass.
    const AnswerGroup group =
        GroupOfKeyword(profile::findValue(mRWINI::ReadIniFile().value_or(""), "Verify", "Group")
                           .value_or("")
                           .trimmed());
    const AppliedAnswers taken =
        ApplyAnswers(QString(first), AnswerDirection::TakeBack, same, group);
    // An ok status is not enough: with a count of 0 nothing was lowered, and recording the second
    // letter would then add an answer instead of moving one.
    if (!taken.status.ok() || !taken.countsLowered)
        return false;
    if (ApplyAnswers(QString(second), AnswerDirection::Record, same, group).status.ok())
        return true;
    // The first letter was already taken off, so it is recorded again to leave the total as it
    // was.
    ApplyAnswers(QString(first), AnswerDirection::Record, same, group);
    return false;
}

} // namespace

bool PauseVerifyPass() {
    std::optional<VerifyState> state = ReadVerifyState();
    if (!state || !state->active)
        return false;
    // Doubt, run and recent letters are written back as they stood, so a pass paused between two
    // keyings of a sheet resumes between them.
    state->active = false;
    state->paused = true;
    writeProgress(*state);
    return true;
}

bool ResumeVerifyPass() {
    std::optional<VerifyState> state = ReadVerifyState();
    if (!state || !state->paused)
        return false;
    state->active = true;
    state->paused = false;
    writeProgress(*state);
    return true;
}

std::optional<VerifyStep> VerifyLetter(QChar letter) {
    std::optional<VerifyState> state = ReadVerifyState();
    if (!state || !state->active || state->position >= state->letters.size())
        return std::nullopt;
    const QChar first = state->letters[state->position];
    VerifyStep step{VerifyStep::Kind::Matched, false, state->position + 1, first, letter, 0};
    // The newest letter replaces the doubt, so a confirmation is always measured against the last
    // keying. Recent gains the letter too, for AlignVerifyPass to replay.
    const auto mismatch = [&] {
        step.kind = VerifyStep::Kind::Mismatched;
        state->doubt = letter;
        ++state->run;
        state->recent += letter;
    };
    // Must come before the doubt tests. With ABCDDCBAABCD and sheet 6 left out, the keys B, A, A
    // follow: the second A equals the doubt and would otherwise confirm a wrong change, but it is
    // also the letter three sheets ahead.
    if (state->skipped && isSheetAhead(*state, state->run + 1, letter)) {
        // Still the next sheets' letters: the sheet due looks skipped; nothing is corrected.
        mismatch();
    } else if (!state->doubt) {
        if (letter == first)
            state->run = 0;
        else
            mismatch();
    } else if (letter == first) {
        step.kind = VerifyStep::Kind::VerifierSlip;
        step.second = *state->doubt;
        ++state->verifierSlips;
        // Written here because writeProgress does not carry the totals.
        write("VerifierSlips", QString::number(state->verifierSlips));
        state->differences = joined(state->differences, step.sheet, first, step.second,
                                    QStringLiteral("核对员失误"));
    } else if (state->run == 1 && isSheetAhead(*state, 1, *state->doubt) &&
               isSheetAhead(*state, 2, letter)) {
        // The two letters are the next two sheets': the sheet due was likely skipped. The pass
        // waits for the operator to align it, or to key on.
        mismatch();
        state->skipped = true;
    } else if (letter == *state->doubt) {
        step.second = letter;
        // The counts move first; only if that succeeds is the kept letter replaced, so letters and
        // counts change together or not at all.
        if (moveAnswer(first, letter)) {
            step.kind = VerifyStep::Kind::OperatorSlip;
            state->letters[state->position] = letter;
            write("Letters", state->letters);
            ++state->slips;
            write("Slips", QString::number(state->slips));
            state->differences =
                joined(state->differences, step.sheet, first, letter, QStringLiteral("录入失误"));
        } else {
            // Refused whole: the first pass's letter stands, and the sheet is noted.
            step.kind = VerifyStep::Kind::Unmovable;
            state->differences =
                joined(state->differences, step.sheet, first, letter, QStringLiteral("无法更正"));
        }
    } else {
        // Neither letter: keyed once more, against the newest.
        mismatch();
        // This letter breaks the pattern of following sheets, so the suspicion of a skipped sheet
        // is dropped.
        state->skipped = false;
    }
    step.skipped = state->skipped;
    // A sheet settled by its second keying starts the count of mismatches again.
    if (step.kind != VerifyStep::Kind::Mismatched) {
        state->run = 0;
        state->recent.clear();
        state->skipped = false;
    }
    // Copied after the reset above, so a settled sheet reports a run of 0.
    step.run = state->run;
    // Only a settled sheet moves the position on; after a mismatch the same sheet stays due.
    if (step.kind != VerifyStep::Kind::Mismatched) {
        state->doubt.reset();
        ++state->position;
    }
    // Verified adds up over passes while Sheets is overwritten: two passes of four sheets leave 8
    // and 4.
    if (state->position == state->letters.size()) {
        step.finished = true;
        state->active = false;
        ++state->pass;
        state->verified += state->letters.size();
        write("Pass", QString::number(state->pass));
        write("Verified", QString::number(state->verified));
        write("Sheets", QString::number(state->letters.size()));
        write("Time", QDateTime::currentDateTime().toString(Qt::ISODate));
    }
    writeProgress(*state);
    return step;
}

std::optional<VerifyAlignment> AlignVerifyPass() {
    std::optional<VerifyState> state = ReadVerifyState();
    // One stray letter is too little to judge by: it takes three mismatches in a row, or two
    // already recognised as the following sheets.
    if (!state || !state->active || state->recent.size() < 2 || (state->run < 3 && !state->skipped))
        return std::nullopt;
    const QString &first = state->letters;
    // A copy, because the recent letters are cleared below before they are replayed.
    const QString run = state->recent;
    const qint64 due = state->position;
    // Lays the run, without its first skip letters, against the sheets beginning at from. A letter
    // that falls beyond the last sheet counts as unmatched.
    const auto unmatched = [&](qint64 from, qsizetype skip) {
        qint64 count = 0;
        for (qsizetype i = skip; i < run.size(); ++i) {
            const qint64 sheet = from + i - skip;
            count += sheet >= first.size() || run[i] != first[sheet];
        }
        return count;
    };
    // Skipping the last sheet would leave nothing for the run's letters.
    const bool canSkip = due + 1 < first.size();
    // For ABCDA with the run C, D, A and sheet 2 due, Missing compares them with C, D, A and
    // leaves 0 unmatched; Extra compares D, A with B, C and leaves 2. A tie goes to Missing.
    const VerifyAlignment alignment{canSkip && unmatched(due + 1, 0) <= unmatched(due, 1)
                                        ? VerifyAlignment::Kind::Missing
                                        : VerifyAlignment::Kind::Extra,
                                    due + 1};
    state->doubt.reset();
    state->run = 0;
    state->recent.clear();
    state->skipped = false;
    QString again = run;
    if (alignment.kind == VerifyAlignment::Kind::Missing) {
        // The dash stands where the second letter would be, as the sheet got none.
        state->differences =
            joined(state->differences, due + 1, first[due], u'-', QStringLiteral("漏核对"));
        ++state->position;
    } else {
        again.remove(0, 1);
    }
    // Has to be written before the replay, since VerifyLetter reads its state from the file. The
    // local copy is out of date afterwards and must not be written again.
    writeProgress(*state);
    for (const QChar letter : again)
        VerifyLetter(letter);
    return alignment;
}

std::optional<VerifyFigures> VerifyFiguresOf(const QByteArray &content) {
    const std::optional<VerifyState> state = VerifyStateIn(content);
    // Letters waiting for a first verification, or a pass still under way with none finished, give
    // no figures instead of zeros.
    if (!state || state->pass == 0)
        return std::nullopt;
    return VerifyFigures{state->verified, state->slips, state->verifierSlips};
}

VerifyFigures LastPassFigures(const VerifyState &state) {
    // Counts the whole stack, sheets noted as 漏核对 included.
    VerifyFigures figures{state.letters.size(), 0, 0};
    for (const QString &entry : state.differences.split(u';', Qt::SkipEmptyParts)) {
        // The endings must match the words VerifyLetter writes. The entries 3,C,B,核对员失误 and
        // 4,D,C,录入失误 give one slip of each kind; 漏核对 and 无法更正 count as neither.
        if (entry.endsWith(QStringLiteral("录入失误")))
            ++figures.slips;
        else if (entry.endsWith(QStringLiteral("核对员失误")))
            ++figures.verifierSlips;
    }
    return figures;
}
