#include "test/sheet_history.h"

void SheetHistory::recorded(const QList<qint64> &numbers) {
    events_.resize(events_.size() - takenBack_);
    takenBack_ = 0;
    events_ << numbers;
}

QList<qint64> SheetHistory::toTakeBack() const {
    const qsizetype standing = events_.size() - takenBack_;
    return standing > 0 ? events_[standing - 1] : QList<qint64>{};
}

QList<qint64> SheetHistory::toPutBack() const {
    return takenBack_ > 0 ? events_[events_.size() - takenBack_] : QList<qint64>{};
}

void SheetHistory::takenBack() {
    if (takenBack_ < events_.size())
        ++takenBack_;
}

void SheetHistory::putBack() {
    if (takenBack_ > 0)
        --takenBack_;
}
