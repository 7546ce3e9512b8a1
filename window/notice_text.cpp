/*
 * Builds the lines and buttons of the notice from the controller's held answers, the two recovery
 * objects and a list of warnings kept here. Warnings come in through add while an event is
 * handled, and eventHandled then decides whether the list survives, so it must follow each event's
 * warnings. compose changes neither the list nor its count and puts the lines together anew at
 * each call.
 */
#include "notice_text.h"

#include "input_controller.h"
#include "mRWINI.h"
#include "recovery/held_choices.h"
#include "recovery/held_retry.h"
#include "recovery/recovery_offers.h"
#include "status_text.h"

#include <QDir>

void NoticeText::add(const QString &text) {
    // A repeated text moves to the end instead of showing twice, yet it still counts as a warning
    // of this event.
    warnings_.removeAll(text);
    warnings_ << text;
    ++warningsOfThisEvent_;
}

void NoticeText::eventHandled(bool saved) {
    // A saved event that warned leaves the list whole, older entries included; the reset below
    // lets the next event start from zero.
    if (saved && warningsOfThisEvent_ == 0)
        warnings_.clear();
    warningsOfThisEvent_ = 0;
}

NoticeText::Shown NoticeText::compose(const std::optional<StoreStatus> &saveFailure,
                                      HeldChoices *choices, const QString &sound) const {
    const HeldAnswers &held = controller_.held();
    const QString file = QDir::toNativeSeparators(mRWINI::IniPath(QStringLiteral("Sum")));
    Shown shown;
    const QString note = held.noteUnsaved ? QStringLiteral("备注尚未保存。") : QString();
    InputController &controller = controller_;
    // Tested before saveFailure, so a failure passed in is not shown while the operator has to
    // decide.
    if (!held.isEmpty() && controller_.heldWaitsForOperator()) {
        shown.lines << QStringLiteral("%1 个答案尚未保存，而 %2 已被另一个程序改动。%3")
                           .arg(held.letters.size())
                           .arg(file, note);
        // The callback captures the controller itself, not this object, so the controller must
        // outlive the shown actions.
        shown.actions << NoticeBar::Action{QStringLiteral("记录到当前文件"), [&controller] {
                                               controller.recordHeldIntoCurrentFile();
                                           }};
        if (choices)
            shown.actions << NoticeBar::Action{QStringLiteral("另存为…"),
                                               [choices] { choices->saveAs(); }}
                          << NoticeBar::Action{QStringLiteral("放弃"),
                                               [choices] { (void)choices->giveUp(); }};
    } else if (saveFailure || !held.isEmpty()) {
        const QString failure = saveFailure ? DescribeSaveFailure(file, *saveFailure)
                                            : QStringLiteral("无法保存 %1：尚未重试").arg(file);
        shown.lines << QStringLiteral("%1。%2 个答案尚未保存。%3")
                           .arg(failure)
                           .arg(held.letters.size())
                           .arg(note);
        shown.actions << NoticeBar::Action{QStringLiteral("重试"),
                                           [&controller] { controller.retrySave(); }};
    }
    if (const std::optional<QString> problem = recovery_.keepingProblem())
        shown.lines << *problem;
    if (const std::optional<StoreStatus> &lock = retry_.lockProblem())
        shown.lines << QStringLiteral("尚未取得锁：%1").arg(DescribeStatus(*lock));
    if (const std::optional<QString> later = recovery_.leftForLater(held.isEmpty()))
        shown.lines << *later;
    shown.lines << warnings_;
    if (!sound.isEmpty())
        shown.lines << sound;
    return shown;
}
