#pragma once

#include <QString>

// The name of the operator keying on this account: the one 设置操作员… set (the setting
// "Operators/name" of the program's settings), else the account's login name.
QString OperatorName();
// Sets it; an empty or blank name goes back to the account's.
void SetOperatorName(const QString &name);
