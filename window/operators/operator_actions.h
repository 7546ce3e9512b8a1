#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class OperatorsWindow;
class QAction;
class QWidget;

// The operators' entries of a window's menu: 设置操作员… (the name this account keys under,
// see OperatorName) and 操作员统计… (the table of the folder's 操作记录.csv).
class OperatorActions : public QObject {
    Q_OBJECT

public:
    // folder: where the window's 操作记录.csv is; renamed: the operator's name changed, after it
    // is set.
    OperatorActions(QWidget *window, const QString &folder,
                    std::function<void(const QString &name)> renamed);

    QAction *setOperator;
    QAction *showFigures;

    // How the new name is asked, from the current one: nothing when cancelled. Tests replace
    // it.
    std::function<std::optional<QString>(const QString &current)> chooseName;
    // The table's window once 操作员统计… has opened it.
    OperatorsWindow *figuresWindow() const { return window_; }

private:
    void rename();
    void showTable();

    QWidget *owner_;
    QString folder_;
    std::function<void(const QString &)> renamed_;
    OperatorsWindow *window_ = nullptr;
};
