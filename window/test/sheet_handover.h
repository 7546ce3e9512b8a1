#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

// The items a test keyed whole in folder has: those of its 答卷.csv, else as many as the item
// files 第1题.ini, 第2题.ini, … in a row (two at least), else 40.
int SuggestedSheetItems(const QString &folder);

// Starts a copy of the program with arguments, placed at at, that waits until this one has
// ended and let its locks go (see WaitForTheWindowHandingOver); returnTo, when given, is the
// tally file it opens again once its test is done. Whether it started.
bool StartHandingOver(const QStringList &arguments, const QPoint &at,
                      const QString &returnTo = QString());

// The setting that keeps the folder of the last test chosen.
inline constexpr char LastTestFolderKey[] = "Sheets/lastFolder";

// 整卷录入… (F7) first: the test's folder, chosen in a dialog that can make a new one, starting
// in the last test's folder (where it still is), else the tally's; empty when cancelled.
QString ChooseTestFolder(QWidget &window, const QString &tallyPath);

// Then, for the window on tallyPath: asks the number of items, closes the window (which
// commits and saves as its close always does), and starts the test's window on folder in its
// place. Nothing happens when the operator cancels or the close is refused.
void HandOverToSheets(QWidget &window, const QString &tallyPath, const QString &folder);
