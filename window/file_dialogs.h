#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The program's file dialogs: Qt's, with the columns of its own dialog (where the desktop gives
// no native one) as wide as their texts, so that no date is cut to "2026/1…".
QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                       const QString &filter);
// One file, which need not exist yet (a new item file), or several existing ones.
QStringList ChooseOpenFiles(QWidget *parent, const QString &caption, const QString &folder,
                            const QString &filter, bool several);
// A folder, existing or made in the dialog (its 新建文件夹 button), starting in folder.
QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder);
// dialog's list and detail columns fit their texts, its type column in Chinese.
void FitFileDialogColumns(QFileDialog &dialog);
