/*
 * Works out a position from the main window's outer frame and its screen's free area, but only
 * while the tool window is hidden; either way it then shows, raises and hands activation back.
 */
#include "beside_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void ShowBeside(QWidget *window, QWidget *main) {
    if (!window->isVisible()) {
        const QRect beside = main->frameGeometry();
        const QRect screen = main->screen()->availableGeometry();
        const QRect own = window->frameGeometry();
        QPoint at = beside.topRight() + QPoint(8, 0);
        if (at.x() + own.width() > screen.right())
            at.setX(beside.left() - 8 - own.width());
        // std::clamp needs an upper bound no lower than the lower one: a window wider than the
        // screen starts at its left edge.
        at.setX(std::clamp(at.x(), screen.left(),
                           std::max(screen.left(), screen.right() - own.width())));
        at.setY(std::clamp(at.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() - own.height())));
        window->move(at);
    }
    window->show();
    window->raise();
    main->activateWindow();
}
