#pragma once

#include <QString>

// The sheet being keyed, item after item: its answers so far, a letter A to D or a space for
// 未作答 each.
class SheetInHand {
public:
    explicit SheetInHand(int items)
        : items_(items) {}

    // The answer to the next item; true when it was the sheet's last, which is then to be
    // recorded.
    bool answer(QChar letter);
    // Back one item (Backspace); false, and nothing moves, at item 1.
    bool stepBack();
    // Gives the sheet up, or starts the next one.
    void clear() { answers_.clear(); }
    // Takes answers (a sheet that a kill cut short) as the sheet in hand, as far as it goes.
    void restore(const QString &answers) { answers_ = answers.left(items_ - 1); }

    const QString &answers() const { return answers_; }
    bool empty() const { return answers_.isEmpty(); }
    // The item (from 0) the next letter goes to.
    int next() const { return int(answers_.size()); }
    int items() const { return items_; }

private:
    int items_;
    QString answers_;
};

// Where the operator is: "第 12 张 · 第 7 / 40 题：DBADB C", the sheet's number, the item the next
// letter goes to, and the answers so far in groups of five, "-" for 未作答; with whose, the
// student the sheet belongs to after its number: "第 12 张 · 张三（2023012） · 第 7 / 40 题：…".
QString SheetInHandLine(qint64 number, const SheetInHand &sheet, const QString &whose = {});
