/*
 * Gives a window its two operator menu entries and carries them out. A new name runs from
 * chooseName through a clean-up to SetOperatorName, and renamed_ is called only when the name in
 * effect has changed; the table's window is made at first use and kept.
 */
#include "operators/operator_actions.h"

#include "operators/operator_name.h"
#include "operators/operators_window.h"

#include <QAction>
#include <QInputDialog>
#include <QWidget>

OperatorActions::OperatorActions(QWidget *window, const QString &folder,
                                 std::function<void(const QString &name)> renamed)
    : QObject(window)
    , setOperator(new QAction(QStringLiteral("设置操作员…"), window))
    , showFigures(new QAction(QStringLiteral("操作员统计…"), window))
    , owner_(window)
    , folder_(folder)
    , renamed_(std::move(renamed)) {
    connect(setOperator, &QAction::triggered, this, &OperatorActions::rename);
    connect(showFigures, &QAction::triggered, this, &OperatorActions::showTable);
    chooseName = [this](const QString &current) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(
            owner_, QStringLiteral("设置操作员"),
            QStringLiteral("以后的录入和核对记在这个名字下（留空则用账户名）："), QLineEdit::Normal,
            current, &ok);
        // Confirming an empty field is an answer, unlike cancelling.
        return ok ? std::optional<QString>(name) : std::nullopt;
    };
}

void OperatorActions::rename() {
    const QString before = OperatorName();
    const std::optional<QString> chosen = chooseName(before);
    if (!chosen)
        return;
    // A name is one line of text: what a field of 操作记录.csv holds without surprise.
    const QString name = chosen->simplified().left(40);
    SetOperatorName(name);
    // An emptied name takes effect as the account's name, so the comparison uses what OperatorName
    // returns, not what was typed.
    if (OperatorName() != before)
        renamed_(OperatorName());
}

void OperatorActions::showTable() {
    if (!window_)
        window_ = new OperatorsWindow(owner_, folder_);
    window_->show();
}
