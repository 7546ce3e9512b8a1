#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a modal message box with one button, "确定", in the window's language, wide
// enough that its title shows in full; returns when it is closed. While the program ends on a
// termination signal, the text goes to standard error as one line instead, so the end never
// waits for anyone.
void ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text);
