/*
 * Splits the time between successive keys into active and paused totals; the two Until methods add
 * the gap still open without storing it.
 */
#include "operators/run_timing.h"

#include <algorithm>

namespace {

bool isPause(qint64 gapMs) {
    return gapMs > RunTiming::PauseAfterMs;
}

} // namespace

qint64 RunTiming::gapTo(const QDateTime &moment) const {
    return begun() ? std::max<qint64>(0, last_.msecsTo(moment)) : 0;
}

void RunTiming::keyAt(const QDateTime &moment) {
    if (!begun()) {
        start_ = last_ = moment;
        return;
    }
    // A gap of exactly 120000 ms is active; one of 120001 is paused in full.
    const qint64 gap = gapTo(moment);
    (isPause(gap) ? pausedMs_ : activeMs_) += gap;
    last_ = moment;
}

qint64 RunTiming::activeMsUntil(const QDateTime &end) const {
    const qint64 gap = gapTo(end);
    return activeMs_ + (isPause(gap) ? 0 : gap);
}

qint64 RunTiming::pausedMsUntil(const QDateTime &end) const {
    const qint64 gap = gapTo(end);
    return pausedMs_ + (isPause(gap) ? gap : 0);
}
