#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

// One event of this run of a test keyed whole: the numbers of the sheets it recorded (a typed
// sheet, or a paste), the items' keys it set (each item's key before and after, empty for
// none), or a student of the class list it marked absent.
struct SheetEvent {
    enum class Kind { Sheets, Keys, Absent };
    Kind kind = Kind::Sheets;
    QList<qint64> sheets;
    QStringList keysBefore;
    QStringList keysAfter;
    // For Absent, the student's 学号.
    QString absent;
};

// This run's events, for Ctrl+Z and Ctrl+Y: a take back takes the last event that stands back
// whole, a put back puts back the last one taken back, and a new event forgets what was taken
// back.
class SheetHistory {
public:
    void recorded(const QList<qint64> &numbers);
    void keysSet(const QStringList &before, const QStringList &after);
    void markedAbsent(const QString &student);
    // The students that the events which stand marked absent.
    QSet<QString> absent() const;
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
