#pragma once

#include <QString>

#include <optional>

class QWidget;

// 设置正确答案 of a test: the keys of its items typed in one line like a sheet, a letter per
// item (a space for none) or fields with commas for keys of several letters (B,AC,-,D), as
// --keys reads them; the line below says the item the cursor is at, or why the text is no list
// of keys. current: the keys as the line starts (KeyListText). The text, or nothing when the
// operator cancels.
std::optional<QString> AskKeyLine(QWidget *parent, const QString &current, int items);
