/*
 * Adds to and shortens the string of answers, whose length is also the item reached, and formats
 * it as the operator's line.
 */
#include "test/sheet_in_hand.h"

bool SheetInHand::answer(QChar letter) {
    answers_ += letter;
    return answers_.size() >= items_;
}

bool SheetInHand::stepBack() {
    if (answers_.isEmpty())
        return false;
    answers_.chop(1);
    return true;
}

QString SheetInHandLine(qint64 number, const SheetInHand &sheet, const QString &whose) {
    QString groups;
    for (qsizetype i = 0; i < sheet.answers().size(); ++i) {
        // The gap goes before the sixth answer, the eleventh and so on, so five answers end
        // without one.
        if (i > 0 && i % 5 == 0)
            groups += u' ';
        groups += sheet.answers()[i] == u' ' ? QChar(u'-') : sheet.answers()[i];
    }
    return QStringLiteral("第 %1 张%2 · 第 %3 / %4 题：%5")
        .arg(number)
        .arg(whose.isEmpty() ? QString() : QStringLiteral(" · ") + whose)
        .arg(sheet.next() + 1)
        .arg(sheet.items())
        .arg(groups);
}
