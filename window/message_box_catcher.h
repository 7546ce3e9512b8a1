#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// For tests: closes every message box as soon as it shows (with the button named next in
// clicks, if any), noting its title, text, icon and buttons, so a test can drive a window whose
// handlers open modal boxes.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher();

    // "title|text" of each box seen, in order.
    QStringList seen;
    QList<QMessageBox::Icon> icons;
    // The buttons' texts of each box seen, joined by "|".
    QStringList buttons;
    // The buttons to click, one a box, in order; a box beyond them is accepted.
    QStringList clicks;

private:
    QTimer timer_;
};
