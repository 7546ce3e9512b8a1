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

QString SheetInHandLine(qint64 number, const SheetInHand &sheet) {
    QString groups;
    for (qsizetype i = 0; i < sheet.answers().size(); ++i) {
        if (i > 0 && i % 5 == 0)
            groups += u' ';
        groups += sheet.answers()[i] == u' ' ? QChar(u'-') : sheet.answers()[i];
    }
    return QStringLiteral("第 %1 张 · 第 %2 / %3 题：%4")
        .arg(number)
        .arg(sheet.next() + 1)
        .arg(sheet.items())
        .arg(groups);
}
