/*
 * Each chooser builds a QFileDialog on the stack, sets its modes, passes it through
 * FitFileDialogColumns and blocks in exec until the operator answers. Cancelling gives an empty
 * string or list, which callers must treat as no choice.
 */
#include "file_dialogs.h"

#include "file_type_names.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void FitFileDialogColumns(QFileDialog &dialog) {
    // The type column in Chinese, as every other text of the dialog.
    static FileTypeNames typeNames;
    // The dialog does not take ownership of the provider; being static, it outlives every dialog
    // that points to it.
    dialog.setIconProvider(&typeNames);
    // The name takes what the others leave.
    for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Comes after the call for all sections, which would otherwise set column 0 back to its
        // contents' width.
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        view->header()->setStretchLastSection(false);
    }
}

QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                       const QString &filter) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    FitFileDialogColumns(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QStringList ChooseOpenFiles(QWidget *parent, const QString &caption, const QString &folder,
                            const QString &filter, bool several) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (several) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        // AnyFile lets a name that does not exist yet be accepted, which ExistingFiles refuses.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    }
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // mid gives an empty list when nothing is selected, where taking the first element would read
    // out of range.
    return several ? dialog.selectedFiles() : dialog.selectedFiles().mid(0, 1);
}

QString ChooseFolder(QWidget *parent, const QString &caption, const QString &folder) {
    QFileDialog dialog(parent, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
    FitFileDialogColumns(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
