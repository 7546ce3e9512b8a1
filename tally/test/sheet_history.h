#pragma once

#include <QList>
#include <QStringList>

#include <optional>

// One event of this run of a test keyed whole: the numbers of the sheets it recorded (a typed
// sheet, or a paste), or, when it recorded none, the items' keys it set (each item's key
// before and after, empty for none).
struct SheetEvent {
    QList<qint64> sheets;
    QStringList keysBefore;
    QStringList keysAfter;

    bool setsKeys() const { return sheets.isEmpty(); }
};

// This run's events, for Ctrl+Z and Ctrl+Y: a take back takes the last event that stands back
// whole, a put back puts back the last one taken back, and a new event forgets what was taken
// back.
class SheetHistory {
public:
    void recorded(const QList<qint64> &numbers);
    void keysSet(const QStringList &before, const QStringList &after);
    // The last event that stands, or none.
    std::optional<SheetEvent> toTakeBack() const;
    // The last event taken back, or none.
    std::optional<SheetEvent> toPutBack() const;
    // After the take back or put back of that event went through.
    void takenBack();
    void putBack();

private:
    void add(const SheetEvent &event);

    QList<SheetEvent> events_;
    // How many of the last events are taken back.
    qsizetype takenBack_ = 0;
};
