/*
 * Moves the operator from a tally's window to a test keyed by whole sheets, which runs in a new
 * copy of the program. HandOverToSheets settles the number of items, tests the folder and the item
 * files' locks, and only then closes the window and calls StartHandingOver. The new copy gets the
 * test as arguments, and the process to follow and the file to return to through its environment.
 */
#include "test/sheet_handover.h"

#include "file_dialogs.h"
#include "lock_use.h"
#include "message_box.h"
#include "program_copy.h"
#include "resolved_path.h"
#include "tally_lock.h"
#include "test/answer_sheets.h"
#include "test/sheet_refusal.h"
#include "test/test_folder.h"
#include "test/whole_sheets.h"
#include "window_places.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>
#include <QWidget>

int SuggestedSheetItems(const QString &folder) {
    if (const std::optional<AnswerSheets> sheets = ReadTestSheets(folder).sheets)
        return sheets->items;
    // Counts up to the first gap: with the first three files there and the fourth missing it gives
    // 3, whatever comes later. A single file is too few to go by and gives 40.
    int items = 0;
    while (items < MaxSheetItems && QFileInfo::exists(WholeSheets::ItemPath(folder, items)))
        ++items;
    return items >= 2 ? items : 40;
}

bool StartHandingOver(const QStringList &arguments, const QPoint &at, const QString &returnTo) {
    QList<std::pair<QString, QString>> environment{
        {QStringLiteral("ZELVORA_AFTER"), QString::number(QCoreApplication::applicationPid())}};
    // Left out of the environment, not set to empty, when there is no file to return to.
    if (!returnTo.isEmpty())
        environment.append({QStringLiteral("ZELVORA_RETURN_TO"), returnTo});
    return StartProgramCopy(arguments, at, environment);
}

QString ChooseTestFolder(QWidget &window, const QString &tallyPath) {
    const QString last = QSettings().value(LastTestFolderKey).toString();
    // The remembered folder may have been removed since, so it is used only while it is still a
    // directory.
    const QString start =
        !last.isEmpty() && QFileInfo(last).isDir() ? last : QFileInfo(tallyPath).absolutePath();
    const QString chosen = ChooseFolder(&window, QStringLiteral("选择试卷的文件夹"), start);
    // Cancelling keeps the folder remembered before.
    if (!chosen.isEmpty())
        QSettings().setValue(LastTestFolderKey, QFileInfo(chosen).absoluteFilePath());
    return chosen;
}

void HandOverToSheets(QWidget &window, const QString &tallyPath, const QString &chosenFolder) {
    // Made absolute because another process receives it, and its working directory may differ.
    const QString folder = QFileInfo(chosenFolder).absoluteFilePath();
    bool chosen = false;
    // A cancelled dialog still returns the suggested number, so only chosen tells the two cases
    // apart.
    const int items = QInputDialog::getInt(
        &window, QStringLiteral("整卷录入"),
        QStringLiteral("一张答卷有几道题（1–%1）？\n各题记入 %2 里的 第1题.ini、第2题.ini……")
            .arg(MaxSheetItems)
            .arg(folder),
        SuggestedSheetItems(folder), 1, MaxSheetItems, 1, &chosen);
    if (!chosen)
        return;
    // What the test's window would refuse is said here, while this window is still open.
    WholeSheets test(folder, items);
    if (const WholeSheets::Opening look = test.look(); !look.opened()) {
        ShowMessage(&window, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    SheetRefusalText(look, items));
        return;
    }
    // So is an item file another window holds; this window's own file is the lock it holds.
    const QString own = ResolvedPath(tallyPath);
    for (int item = 0; item < items; ++item) {
        const QString path = test.itemPath(item);
        const QString resolved = ResolvedPath(path);
        // Probing this file would meet the lock this window holds and refuse the handover because
        // of itself.
        if (resolved == own)
            continue;
        // The probe lasts for one pass of the loop and gives its lock back at the end, so it is
        // not in the way when the new copy starts.
        const TallyLock probe(resolved);
        if (const std::optional<QString> why = LockRefusal(probe, path)) {
            ShowMessage(&window, QMessageBox::Warning, QStringLiteral("Zelvora"),
                        QStringLiteral("无法开始整卷录入。\n") + *why);
            return;
        }
    }
    // Read before the close, to open the new window where this one stood.
    const QPoint at = window.pos();
    // close() is false when the window refuses it; no copy is started then and the operator stays
    // here.
    if (!window.close())
        return;
    // Comes after the close, so the tally's answers are saved before the copy starts. If the start
    // fails, the message has no parent, as the window is already closed.
    if (!StartHandingOver({QStringLiteral("--sheets"), QString::number(items), folder}, at,
                          tallyPath))
        ShowMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    QStringLiteral("无法开始整卷录入：程序没能启动。"));
}
