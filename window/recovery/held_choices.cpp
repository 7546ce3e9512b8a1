/*
 * Leads the operator out of a failed save: retry, save a copy elsewhere, give the answers up, or
 * go back. The closing box loops over these choices until nothing is held or one of them settles
 * the matter. Both giving up and saving a copy pass through giveUp(), which needs the tally file
 * whole before it lets go of anything. When that fails, the reason is stored in tornFailure_,
 * which sayTornFileKept reads, so it has to be set before that call.
 */
#include "recovery/held_choices.h"

#include "file_replace.h"
#include "input_controller.h"
#include "mRWINI.h"
#include "message_box.h"
#include "status_text.h"
#include "tools/operator_tools.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

HeldChoices::HeldChoices(QWidget *window, InputController &controller, OperatorTools &tools,
                         std::function<void(const QString &)> notify, std::function<void()> givenUp)
    : QObject(window)
    , window_(window)
    , controller_(controller)
    , tools_(tools)
    , notify_(std::move(notify))
    , givenUp_(std::move(givenUp)) {}

// The box says why the last save failed; when another program has changed the file, it offers
// to record the held answers into the file as it is now rather than to retry.
bool HeldChoices::askBeforeClosing(const std::function<std::optional<StoreStatus>()> &saveFailure) {
    // A retry that fails, or a save to another file that is cancelled or fails, leaves the answers
    // held, so the box comes back with its count and reason worked out afresh.
    while (!controller_.held().isEmpty()) {
        const HeldAnswers &held = controller_.held();
        const bool changed = controller_.heldWaitsForOperator();
        const QString file = QDir::toNativeSeparators(mRWINI::IniPath(QStringLiteral("Sum")));
        const std::optional<StoreStatus> failure = saveFailure();
        const QString why = changed ? QStringLiteral("统计文件已被另一个程序改动。")
                            : failure
                                ? QStringLiteral("上次保存失败：%1。").arg(DescribeStatus(*failure))
                                : QString();
        // The path and the reason go in through a single arg call, so a "%4" inside the path is
        // not mistaken for a placeholder.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zelvora"),
                        QStringLiteral("有 %1 个答案%2尚未保存到：\n%3\n%4\n\n退出前要怎样处理？")
                            .arg(held.letters.size())
                            .arg(held.noteUnsaved ? QStringLiteral("和备注") : QString())
                            .arg(file, why),
                        QMessageBox::NoButton, window_);
        // Keeps markup characters in a path or reason from being rendered as rich text.
        box.setTextFormat(Qt::PlainText);
        QPushButton *retry =
            box.addButton(changed ? QStringLiteral("记录到当前文件") : QStringLiteral("重试保存"),
                          QMessageBox::AcceptRole);
        QPushButton *saveAs = box.addButton(QStringLiteral("另存为…"), QMessageBox::ActionRole);
        QPushButton *discard =
            box.addButton(QStringLiteral("放弃这些答案并退出"), QMessageBox::DestructiveRole);
        QPushButton *back = box.addButton(QStringLiteral("返回"), QMessageBox::RejectRole);
        // Enter retries, while Esc or closing the box counts as going back, so neither loses
        // answers.
        box.setDefaultButton(retry);
        box.setEscapeButton(back);
        box.exec();
        if (box.clickedButton() == retry) {
            if (changed)
                controller_.recordHeldIntoCurrentFile();
            else
                controller_.retrySave();
        } else if (box.clickedButton() == saveAs) {
            if (this->saveAs())
                return true;
        } else if (box.clickedButton() == discard) {
            // The program closes even if the answers could not be given up; the box then tells the
            // operator that they stay in the recovery file and may be partly counted already.
            if (!giveUp())
                sayTornFileKept(QStringLiteral("这些答案留在恢复文件中，下次启动时会再次提供；"
                                               "统计文件可能已计入其中一部分，记录前请先核对。"));
            return true;
        } else {
            return false;
        }
    }
    return true;
}

void HeldChoices::writeTornFileForClosing() {
    if (const StoreStatus whole = controller_.writeTornFileWhole(); !whole.ok()) {
        tornFailure_ = whole;
        sayTornFileKept(QStringLiteral("下次启动前请先核对统计文件。"));
    }
}

// A file torn by the failed save is written whole first: while it cannot be, nothing is given
// up.
bool HeldChoices::giveUp() {
    // discardHeld reports failure when the torn file cannot be made whole. The answers then stay
    // held and givenUp_ is not run, so callers must check the result before saying that the
    // answers are gone.
    if (const StoreStatus whole = controller_.discardHeld(); !whole.ok()) {
        tornFailure_ = whole;
        notify_(QStringLiteral("未能放弃：保存中断，统计文件只写了一半，可能已计入这些答案；"
                               "无法改回完整的内容：%1。答案仍保留。")
                    .arg(DescribeStatus(whole)));
        return false;
    }
    givenUp_();
    return true;
}

void HeldChoices::sayTornFileKept(const QString &consequence) {
    ShowMessage(
        window_, QMessageBox::Warning, QStringLiteral("Zelvora"),
        QStringLiteral("保存中断，统计文件只写了一半，无法改回完整的内容：\n%1\n原因：%2\n\n%3")
            .arg(QDir::toNativeSeparators(mRWINI::IniPath(QStringLiteral("Sum"))),
                 DescribeStatus(tornFailure_), consequence));
}

bool HeldChoices::saveAs() {
    // Taken before the dialog opens, so the copy holds the state at the time of asking. If the
    // tally cannot be read, that is reported only after a file has been chosen.
    const std::optional<QByteArray> content = controller_.contentWithHeld();
    const QString tally = mRWINI::IniPath(QStringLiteral("Sum"));
    // Proposes a name beside the tally without its last suffix: "week.2.ini" gives
    // "week.2-未保存.ini".
    const QString path = tools_.chooseSaveFile(QStringLiteral("另存为"),
                                               QFileInfo(tally).absolutePath() + u'/' +
                                                   QFileInfo(tally).completeBaseName() +
                                                   QStringLiteral("-未保存.ini"),
                                               QStringLiteral("统计文件 (*.ini)"));
    if (path.isEmpty())
        return false;
    // The default ReplaceResult is only a filler for missing content; the test below checks
    // content first and never looks at it in that case.
    const ReplaceResult written = content ? ReplaceFileContent(path, *content) : ReplaceResult{};
    if (!content || !written.replaced()) {
        ShowMessage(window_, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    QStringLiteral("无法另存到：\n%1\n原因：%2")
                        .arg(path, content ? DescribeStatus(written.status)
                                           : QStringLiteral("统计文件无法读取")));
        return false;
    }
    // The copy is already written here, so the result is true even if giving up fails; the
    // operator is told that the answers also remain in the recovery file.
    if (!giveUp())
        sayTornFileKept(
            QStringLiteral("答案已另存，也仍留在恢复文件中；统计文件可能已计入其中一部分。"));
    return true;
}
