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

// Says why the program does not start, on standard error and in a box; the exit status, 1.
int RefuseStart(const QString &why);

// Asks question in a modal box titled "Zelvora", with the buttons yes and no, no the default
// and the answer to Esc; whether yes was clicked.
bool AskToConfirm(QWidget *parent, QMessageBox::Icon icon, const QString &question,
                  const QString &yes, const QString &no);
