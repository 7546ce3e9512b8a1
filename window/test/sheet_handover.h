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

// 整卷录入… (F7) of a window on tallyPath: asks the number of items, closes the window (which
// commits and saves as its close always does), and starts the test's window on the tally's
// folder in its place. Nothing happens when the operator cancels or the close is refused.
void HandOverToSheets(QWidget &window, const QString &tallyPath);
