#pragma once

#include "groups/groups_section.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLabel;
class QSpinBox;

// 分组…: the group the next answers go to (高分组, 低分组 or 不分组) and, optionally, its number
// of sheets; given the sheets of the whole test, the box says how many each group takes (27 %)
// and puts that in.
class GroupDialog : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        AnswerGroup group = AnswerGroup::None;
        // The group's size; 0 when none is given.
        qint64 size = 0;
    };

    GroupDialog(AnswerGroup group, std::optional<qint64> size, QWidget *parent = nullptr);

    Choice choice() const;

private:
    void wholeTestChanged(int sheets);

    QButtonGroup *groups_;
    QSpinBox *size_;
    QSpinBox *wholeTest_;
    QLabel *split_;
};
