/*
 * Lets the operator tick the letters of an answer key and hands them back as a string. The boxes
 * stand in letters_ in the order A to D, and both reading the key and the keyboard shortcuts
 * depend on that order.
 */
#include "tools/answer_key_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnswerKeyDialog::AnswerKeyDialog(const QString &key, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AnswerKeyDialog"));
    setWindowTitle(QStringLiteral("设置正确答案"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正确答案（可多选）："), this));
    auto *row = new QHBoxLayout;
    for (const QChar letter : QStringLiteral("ABCD")) {
        auto *box = new QCheckBox(QString(letter), this);
        // The order of the letters in key does not matter, and other characters are ignored.
        box->setChecked(key.contains(letter));
        row->addWidget(box);
        letters_ << box;
    }
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *none = buttons->addButton(QStringLiteral("无"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Clears the boxes and accepts, so the caller sees an accepted dialog with an empty key,
    // distinct from a cancelled one.
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox *box : letters_)
            box->setChecked(false);
        accept();
    });
    layout->addWidget(buttons);
}

QString AnswerKeyDialog::key() const {
    QString key;
    for (const QCheckBox *box : letters_) {
        if (box->isChecked())
            key += box->text();
    }
    return key;
}

void AnswerKeyDialog::keyPressEvent(QKeyEvent *event) {
    // Upper case makes a and A the same key.
    const QString text = event->text().toUpper();
    if (text.size() == 1) {
        const char16_t c = text[0].unicode();
        // C and 3 both give index 2, the third box.
        const int index = c >= u'A' && c <= u'D'   ? c - u'A'
                          : c >= u'1' && c <= u'4' ? c - u'1'
                                                   : -1;
        if (index >= 0) {
            letters_[index]->toggle();
            return;
        }
    }
    // Other keys, Enter and Esc among them, keep their usual meaning in a dialog.
    QDialog::keyPressEvent(event);
}
