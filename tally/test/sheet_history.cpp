/*
 * Keeps the run's events in one list, with a count of how many at its end are taken back, so
 * moving back and forth only shifts that boundary. The caller asks for the event, carries it out,
 * then confirms with takenBack() or putBack().
 */
#include "test/sheet_history.h"

void SheetHistory::recorded(const QList<qint64> &numbers) {
    add(SheetEvent{SheetEvent::Kind::Sheets, numbers, {}, {}, {}});
}

void SheetHistory::keysSet(const QStringList &before, const QStringList &after) {
    add(SheetEvent{SheetEvent::Kind::Keys, {}, before, after, {}});
}

void SheetHistory::markedAbsent(const QString &student) {
    add(SheetEvent{SheetEvent::Kind::Absent, {}, {}, {}, student});
}

QSet<QString> SheetHistory::absent() const {
    QSet<QString> absent;
    for (qsizetype n = 0; n < events_.size() - takenBack_; ++n) {
        if (events_[n].kind == SheetEvent::Kind::Absent)
            absent.insert(events_[n].absent);
    }
    return absent;
}

void SheetHistory::add(const SheetEvent &event) {
    // Cuts off the taken back tail first: with events 1, 2, 3 and one taken back, a new event
    // leaves 1, 2, new.
    events_.resize(events_.size() - takenBack_);
    takenBack_ = 0;
    events_ << event;
}

std::optional<SheetEvent> SheetHistory::toTakeBack() const {
    const qsizetype standing = events_.size() - takenBack_;
    return standing > 0 ? std::optional<SheetEvent>(events_[standing - 1]) : std::nullopt;
}

std::optional<SheetEvent> SheetHistory::toPutBack() const {
    return takenBack_ > 0 ? std::optional<SheetEvent>(events_[events_.size() - takenBack_])
                          : std::nullopt;
}

void SheetHistory::takenBack() {
    if (takenBack_ < events_.size())
        ++takenBack_;
}

void SheetHistory::putBack() {
    if (takenBack_ > 0)
        --takenBack_;
}
