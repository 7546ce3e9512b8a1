#include "notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

NoticeBar::NoticeBar(QWidget *parent)
    : QWidget(parent)
    , text_(new QLabel(this))
    , layout_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("Notice"));
    setFocusPolicy(Qt::NoFocus);
    text_->setObjectName(QStringLiteral("NoticeText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setAccessibleDescription(QStringLiteral("保存和记录的提示"));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xa0, 0x30, 0x00));
    text_->setPalette(palette);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(text_, 1);
    QWidget::hide();
}

void NoticeBar::show(const QString &text, const QList<Action> &actions) {
    // Every handled event shows the notice again; the same one keeps its buttons.
    QStringList labels;
    for (const Action &action : actions)
        labels << action.text;
    if (isHidden() == text.isEmpty() && text_->text() == text && labels == labelsShown_)
        return;
    labelsShown_ = labels;
    // A button may be the one whose click asked for this.
    for (QPushButton *button : std::exchange(buttons_, {})) {
        button->hide();
        button->deleteLater();
    }
    text_->setText(text);
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action.run);
        layout_->addWidget(button, 0, Qt::AlignTop);
        buttons_ << button;
    }
    setVisible(!text.isEmpty());
}

QString NoticeBar::text() const {
    return isVisible() ? text_->text() : QString();
}

int NoticeBar::heightAt(int width) const {
    int textWidth = width;
    int height = 0;
    for (const QPushButton *button : buttons_) {
        textWidth -= button->sizeHint().width() + layout_->spacing();
        height = std::max(height, button->sizeHint().height());
    }
    return std::max(height, text_->heightForWidth(std::max(1, textWidth)));
}
