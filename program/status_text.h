#pragma once

#include "analysis/item_analysis.h"
#include "store_status.h"

#include <QString>
#include <QStringList>

// The store's statuses in the window's language: why an access failed, in Chinese for the
// common causes, with the system's own text after it where there is an errno. Made here
// once, for the window and the command line alike.
QString DescribeStatus(const StoreStatus &status);

// "无法保存 <file>：<reason>": the one sentence for a save of file that failed with status.
QString DescribeSaveFailure(const QString &file, const StoreStatus &status);

// A reason of item analysis in the window's language ("干扰项 C 几乎无人选择"), and a list of
// them, in order.
QString DescribeReason(const ItemReason &reason);
QStringList DescribeReasons(const QList<ItemReason> &reasons);

// "注意：<archive> 是 <item> 的存档，同一题目会被统计两次": an archive named beside its item.
QString ArchiveBesideItemWarning(const QString &archive, const QString &item);
