#pragma once

#include <QDateTime>

// The time a run keyed, from the moments of its keys: from the first key on, every gap between
// two keys of over two minutes is a pause, left out of 用时 and counted apart as 暂停. A key
// earlier than the one before it (the clock set back) adds no time.
class RunTiming {
public:
    static constexpr qint64 PauseAfterMs = 2 * 60 * 1000;

    // A key at moment.
    void keyAt(const QDateTime &moment);

    bool begun() const { return start_.isValid(); }
    QDateTime start() const { return start_; }
    QDateTime last() const { return last_; }

    // Up to end, the milliseconds keyed and paused: the gap from the last key to end counts
    // as a gap between keys.
    qint64 activeMsUntil(const QDateTime &end) const;
    qint64 pausedMsUntil(const QDateTime &end) const;

private:
    qint64 gapTo(const QDateTime &moment) const;

    QDateTime start_;
    QDateTime last_;
    qint64 activeMs_ = 0;
    qint64 pausedMs_ = 0;
};
