#pragma once

#include "store_status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class InputController;
class OperatorTools;
class QWidget;

// What the operator can do with answers held because their save failed, beyond retrying:
// save the tally with them to another file (另存为…), give them up (放弃), and, at the close,
// choose among these in a box. A file torn by the failed save is written whole first; where
// that fails, a box says why the file stays torn and what then holds.
class HeldChoices : public QObject {
    Q_OBJECT

public:
    // notify puts a warning in the notice; givenUp runs once nothing is held any more.
    HeldChoices(QWidget *window, InputController &controller, OperatorTools &tools,
                std::function<void(const QString &)> notify, std::function<void()> givenUp);

    // Closing with held answers: the operator chooses, told why the last save (saveFailure)
    // failed; false to go back to the window.
    bool askBeforeClosing(const std::function<std::optional<StoreStatus>()> &saveFailure);
    // Closing with nothing held: a file left torn is written whole, or a box says why not.
    void writeTornFileForClosing();
    // 放弃: the held answers go for good; false, and said, while the torn file stays torn.
    [[nodiscard]] bool giveUp();
    // Saves the tally with what is held to a file the operator chooses, then gives them up.
    bool saveAs();

private:
    // Why the close leaves a torn file as it is, and what then holds.
    void sayTornFileKept(const QString &consequence);

    QWidget *window_;
    InputController &controller_;
    OperatorTools &tools_;
    std::function<void(const QString &)> notify_;
    std::function<void()> givenUp_;
    // Why a torn file could not be written whole, last.
    StoreStatus tornFailure_;
};
