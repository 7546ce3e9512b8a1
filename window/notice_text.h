#pragma once

#include "notice_bar.h"
#include "store_status.h"

#include <QList>
#include <QStringList>

#include <optional>

class HeldChoices;
class HeldRetry;
class InputController;
class RecoveryOffers;

// What the notice below the version line says, top down: what is held and why, with what can
// be done about it; why it is in memory only; the lock not taken yet; entries of earlier runs
// left for later; the warnings of this run's events; the sound's line.
class NoticeText {
public:
    NoticeText(InputController &controller, RecoveryOffers &recovery, HeldRetry &retry)
        : controller_(controller)
        , recovery_(recovery)
        , retry_(retry) {}

    // A warning of the event being handled (never a box while the operator may be typing).
    void add(const QString &text);
    // After each event: the warnings of earlier events go once a later one saves without a
    // warning of its own.
    void eventHandled(bool saved);

    struct Shown {
        QStringList lines;
        QList<NoticeBar::Action> actions;
    };
    // saveFailure: why the last save failed, while the tally file cannot be saved; choices act
    // on what is held (none yet while the window is being built); sound is the sound's line,
    // if any.
    Shown compose(const std::optional<StoreStatus> &saveFailure, HeldChoices *choices,
                  const QString &sound) const;

private:
    InputController &controller_;
    RecoveryOffers &recovery_;
    HeldRetry &retry_;
    QStringList warnings_;
    int warningsOfThisEvent_ = 0;
};
