/*
 * Builds the program's modal boxes: a message with one button, a question with two, and the
 * refusal to start, which prints its reason and then goes through the message. Texts are set as
 * plain text, so angle brackets in a file name show as typed. Each call returns once its box is
 * closed.
 */
#include "message_box.h"

#include "termination_signals.h"

#include <QGridLayout>
#include <QPushButton>

#include <cstdio>

namespace {

// A message box sizes itself to its text; a short text would cut its title off.
void widenForTitle(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    // Without a grid to extend, the box keeps its own width.
    if (!grid)
        return;
    // With a title 200 pixels wide and a font 16 high, the width is 200 + 6 * 16 = 296.
    const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
    // Room beside the title for the title bar's icon and buttons.
    const int width = titleWidth + 6 * box.fontMetrics().height();
    // The spacer spans every column of a new last row, so it sets a least width for the whole box
    // without stretching one column.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text) {
    if (EndingOnSignal()) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace(u'\n', u' ')));
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    widenForTitle(box);
    box.exec();
}

bool AskToConfirm(QWidget *parent, QMessageBox::Icon icon, const QString &question,
                  const QString &yes, const QString &no) {
    QMessageBox box(icon, QStringLiteral("Zelvora"), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *confirmed = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *declined = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(declined);
    // Esc counts as declined, so the result is false unless yes itself was clicked.
    box.setEscapeButton(declined);
    box.exec();
    return box.clickedButton() == confirmed;
}

int RefuseStart(const QString &why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    ShowMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zelvora"), why);
    return 1;
}
