/*
 * Keeps a text box, its caret and two captions in memory and drives an InputController with them,
 * without real widgets. type() filters each key, edits a copy of the text and passes it to
 * setText1, which notifies the controller.
 */
#include "fake_input_window.h"

FakeInputWindow::FakeInputWindow()
    : controller(*this) {}

void FakeInputWindow::setText1(const QString &text) {
    // Unchanged text causes no notification, which also ends a loop if the controller sets the
    // same text again.
    if (text == text1_)
        return;
    text1_ = text;
    caret = text.size();
    controller.text1Changed();
}

void FakeInputWindow::setLabel1Caption(const QString &caption) {
    label1 = caption;
    captionLog << QStringLiteral("Label1");
}

void FakeInputWindow::setLabel2Caption(const QString &caption) {
    label2 = caption;
    captionLog << QStringLiteral("Label2:") + caption;
}

void FakeInputWindow::type(const QString &keys) {
    for (const QChar key : keys) {
        const int code = InputController::filterKeyPress(key.unicode());
        if (code == 0)
            continue;
        QString text = text1_;
        if (code == 8) {
            if (caret == 0)
                continue;
            text.remove(--caret, 1);
        } else {
            text.insert(caret++, QChar(char16_t(code)));
        }
        // setText1 moves the caret to the end, so the editing position is put back, unless the
        // controller has replaced the text meanwhile. Typing B at caret 1 in "AC" gives "ABC" with
        // the caret at 2.
        const qsizetype newCaret = caret;
        setText1(text);
        if (text1_ == text)
            caret = newCaret;
    }
}
