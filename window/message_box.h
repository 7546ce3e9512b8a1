#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a modal message box with one button, "确定", in the window's language, wide
// enough that its title shows in full; returns when it is closed.
void ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text);
