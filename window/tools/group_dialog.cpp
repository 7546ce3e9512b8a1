/*
 * Builds the box from three radio buttons and two spin boxes, and reads the result straight back
 * from those widgets. The whole-test box is only a helper: a change in it runs wholeTestChanged,
 * which works out one group's share and writes it into the size box. choice() looks at the checked
 * button and the size box alone, so the whole-test number itself does not leave the box.
 */
#include "tools/group_dialog.h"

#include "analysis/group_analysis.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int maxSheets = 100000;

} // namespace

GroupDialog::GroupDialog(AnswerGroup group, std::optional<qint64> size, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("分组"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("接下来录入的答案记入：")));
    groups_ = new QButtonGroup(this);
    for (const AnswerGroup each : {AnswerGroup::Upper, AnswerGroup::Lower, AnswerGroup::None}) {
        auto *button = new QRadioButton(GroupName(each), this);
        button->setChecked(each == group);
        // The group's own number is the button's id, which choice() casts back to an AnswerGroup.
        groups_->addButton(button, int(each));
        layout->addWidget(button);
    }
    auto *form = new QFormLayout;
    size_ = new QSpinBox(this);
    size_->setRange(0, maxSheets);
    size_->setSpecialValueText(QStringLiteral("不填"));
    // No size is shown as 0, the range's minimum, and so as the special text; a size over
    // maxSheets is cut down to it.
    size_->setValue(int(size.value_or(0)));
    wholeTest_ = new QSpinBox(this);
    wholeTest_->setRange(0, maxSheets);
    wholeTest_->setSpecialValueText(QStringLiteral("不填"));
    form->addRow(QStringLiteral("本组张数："), size_);
    form->addRow(QStringLiteral("全班张数："), wholeTest_);
    layout->addLayout(form);
    split_ = new QLabel(QStringLiteral("给出全班张数，高分组、低分组各取其中 27%。"), this);
    layout->addWidget(split_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(wholeTest_, &QSpinBox::valueChanged, this, &GroupDialog::wholeTestChanged);
}

void GroupDialog::wholeTestChanged(int sheets) {
    // Back at 0 only the hint returns: a size put in earlier stays in the size box.
    if (sheets == 0) {
        split_->setText(QStringLiteral("给出全班张数，高分组、低分组各取其中 27%。"));
        return;
    }
    const qint64 each = GroupSize(sheets);
    split_->setText(QStringLiteral("全班 %1 张：高分组、低分组各取 %2 张").arg(sheets).arg(each));
    size_->setValue(int(each));
}

GroupDialog::Choice GroupDialog::choice() const {
    return {AnswerGroup(groups_->checkedId()), size_->value()};
}
