#include "shared_schema.h"

#include <QFile>

QString SharedSchemaSql() {
    QFile file(QStringLiteral(":/zelvora/shared-tally.sql"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
