/*
 * Chooses the text in three steps: folder, then a table keyed by lower-case suffix, then a text
 * built from the suffix.
 */
#include "file_type_names.h"

#include <QFileInfo>
#include <QHash>

QString FileTypeNames::type(const QFileInfo &info) const {
    // Tested before the suffix, so a folder named "old.csv" is still a folder.
    if (info.isDir())
        return QStringLiteral("文件夹");
    static const QHash<QString, QString> names{
        {QStringLiteral("ini"), QStringLiteral("统计文件")},
        {QStringLiteral("csv"), QStringLiteral("CSV 文件")},
        {QStringLiteral("xlsx"), QStringLiteral("Excel 工作簿")},
        {QStringLiteral("png"), QStringLiteral("PNG 图片")},
        {QStringLiteral("txt"), QStringLiteral("文本文件")},
    };
    const QString suffix = info.suffix().toLower();
    if (suffix.isEmpty())
        return QStringLiteral("文件");
    return names.value(suffix, QStringLiteral("%1 文件").arg(info.suffix().toUpper()));
}
