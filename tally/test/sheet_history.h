#pragma once

#include <QList>

// This run's events of a test keyed whole, each the numbers of the sheets it recorded (a
// typed sheet, or a paste), for Ctrl+Z and Ctrl+Y: a take back takes the last event that
// stands back whole, a put back puts back the last one taken back, and a new event forgets
// what was taken back.
class SheetHistory {
public:
    void recorded(const QList<qint64> &numbers);
    // The sheets of the last event that stands, or none.
    QList<qint64> toTakeBack() const;
    // The sheets of the last event taken back, or none.
    QList<qint64> toPutBack() const;
    // After the take back or put back of those sheets went through.
    void takenBack();
    void putBack();

private:
    QList<QList<qint64>> events_;
    // How many of the last events are taken back.
    qsizetype takenBack_ = 0;
};
