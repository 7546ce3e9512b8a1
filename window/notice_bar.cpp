#include "notice_bar.h"

#include "caption_breaks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The text has the whole width; the buttons stand on a row of their own under it, right-aligned,
// each as wide as its caption needs.
NoticeBar::NoticeBar(QWidget *parent)
    : QWidget(parent)
    , text_(new QLabel(this))
    , layout_(new QHBoxLayout) {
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
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
    column->addLayout(layout_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch(1);
    QWidget::hide();
}

void NoticeBar::show(const QString &text, const QList<Action> &actions) {
    // Every handled event shows the notice again; the same one keeps its buttons.
    QStringList labels;
    for (const Action &action : actions)
        labels << action.text;
    if (isHidden() == text.isEmpty() && composed_ == text && labels == labelsShown_)
        return;
    labelsShown_ = labels;
    // A button may be the one whose click asked for this.
    for (QPushButton *button : std::exchange(buttons_, {})) {
        button->hide();
        button->deleteLater();
    }
    composed_ = text;
    text_->setText(text);
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.text, this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action.run);
        layout_->addWidget(button);
        buttons_ << button;
    }
    setVisible(!text.isEmpty());
}

QString NoticeBar::text() const {
    return isVisible() ? composed_ : QString();
}

void NoticeBar::fit(int width) {
    text_->setText(BreakBetweenParts(composed_, text_->fontMetrics(), width));
}

int NoticeBar::heightAt(int width) const {
    const int text = text_->heightForWidth(std::max(1, width));
    int row = 0;
    for (const QPushButton *button : buttons_)
        row = std::max(row, button->sizeHint().height());
    return row > 0 ? text + layout()->spacing() + row : text;
}
