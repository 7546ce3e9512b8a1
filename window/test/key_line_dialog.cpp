/*
 * Asks for a line of answer keys in a modal dialog and checks it again at each edit and cursor
 * move. positionText supplies both the message and the verdict, and the verdict enables or
 * disables the OK button. AskKeyLine hands back the text as typed, not the list read from it.
 */
#include "test/key_line_dialog.h"

#include "key_list.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Where the cursor is in the line, and whether the line may be set.
QString positionText(const QString &text, int cursor, int items, bool *valid) {
    // ReadKeyList gives either the list of keys or, as a plain string, the part it could not read,
    // which the message quotes.
    const std::variant<QStringList, QString> read = ReadKeyList(text);
    *valid = false;
    if (const QString *bad = std::get_if<QString>(&read))
        return QStringLiteral("“%1”不是正确答案：请用 A–D 或 1–4，空格或 - 表示没有").arg(*bad);
    // Fewer keys than items is valid, as the remaining items keep theirs; 41 keys for 40 items is
    // refused.
    const qsizetype given = std::get<QStringList>(read).size();
    if (given > items)
        return QStringLiteral("给出了 %1 道题的正确答案，试卷只有 %2 道题").arg(given).arg(items);
    *valid = true;
    // One comma of either width anywhere makes the line count by fields. In "B,AC,-,D" the cursor
    // after "AC" has one comma to its left, so item is 1 and shows as 2. Without commas each
    // character is an item, so cursor 4 shows as 5, or as all given when there are only 4 items.
    const qsizetype item = text.contains(u',') || text.contains(u'，')
                               ? text.left(cursor).count(u',') + text.left(cursor).count(u'，')
                               : cursor;
    return item < items ? QStringLiteral("光标在第 %1 / %2 题；已给出 %3 题")
                              .arg(item + 1)
                              .arg(items)
                              .arg(given)
                        : QStringLiteral("已给出全部 %1 题").arg(items);
}

} // namespace

std::optional<QString> AskKeyLine(QWidget *parent, const QString &current, int items) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("设置正确答案"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *prompt =
        new QLabel(QStringLiteral("依次输入各题的正确答案（A–D 或 1–4），空格表示没有正确答案；\n"
                                  "有的题不止一个正确答案时，各题用逗号隔开，如 B,AC,-,D。\n"
                                  "没有输入到的题保留原来的正确答案。"),
                   &dialog);
    auto *line = new QLineEdit(current, &dialog);
    line->setAccessibleName(QStringLiteral("正确答案输入框"));
    auto *where = new QLabel(&dialog);
    where->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("设置"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(prompt);
    layout->addWidget(line);
    layout->addWidget(where);
    layout->addWidget(buttons);
    // Copies the widget pointers and items; the dialog owns the widgets and outlives its
    // connections.
    const auto update = [=] {
        bool valid = false;
        where->setText(positionText(line->text(), line->cursorPosition(), items, &valid));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    };
    QObject::connect(line, &QLineEdit::textChanged, &dialog, update);
    // Arrow keys move the cursor without changing the text, and the item named must still follow.
    QObject::connect(line, &QLineEdit::cursorPositionChanged, &dialog, update);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Typing replaces the keys shown, as a new key is typed whole; the arrows keep them.
    line->selectAll();
    // Sets the message and the OK button for the starting text, before any edit.
    update();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK was enabled, so this text was readable and held no more than items keys.
    return line->text();
}
