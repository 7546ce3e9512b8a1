/*
 * Keeps the operator's name in the program's settings and falls back to the account when none is
 * stored.
 */
#include "operators/operator_name.h"

#include <QSettings>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString nameKey = QStringLiteral("Operators/name");

QString accountName() {
    // A user without a passwd entry gives null here; the numeric id then serves as the name.
    const passwd *account = ::getpwuid(::getuid());
    return account ? QString::fromLocal8Bit(account->pw_name)
                   : QString::number(::getuid());
}

} // namespace

QString OperatorName() {
    const QString set = QSettings().value(nameKey).toString().trimmed();
    return set.isEmpty() ? accountName() : set;
}

void SetOperatorName(const QString &name) {
    if (name.trimmed().isEmpty())
        QSettings().remove(nameKey);
    else
        QSettings().setValue(nameKey, name.trimmed());
}
