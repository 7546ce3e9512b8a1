#include "test/sheet_refusal.h"

#include "status_text.h"

#include <QDir>

QString SheetRefusalText(const WholeSheets::Opening &opening, int items) {
    const QString path = QDir::toNativeSeparators(opening.path);
    switch (opening.refusal) {
    case WholeSheets::Opening::Refusal::Unreadable:
        return QStringLiteral("无法整卷录入：%1 无法使用（%2）。")
            .arg(path, DescribeStatus(opening.status));
    case WholeSheets::Opening::Refusal::BadLine:
        return QStringLiteral("无法整卷录入：%1 的第 %2 行不是答卷的一行，未写入任何文件。")
            .arg(path)
            .arg(opening.line);
    case WholeSheets::Opening::Refusal::ItemsDiffer:
        return QStringLiteral("无法整卷录入：%1 记的是 %2 道题的答卷，不是 %3 道，未写入任何文件。")
            .arg(path)
            .arg(opening.items)
            .arg(items);
    case WholeSheets::Opening::Refusal::Shared:
        return QStringLiteral("无法整卷录入：%1 加入了共享统计，整卷录入暂时只用于本机的统计文件。")
            .arg(path);
    case WholeSheets::Opening::Refusal::None:
        break;
    }
    return QString();
}
