#pragma once

#include "analysis/item_analysis.h"
#include "groups/groups_from_sheets.h"
#include "store_status.h"

#include <QString>
#include <QStringList>

// The store's statuses in the window's language: why an access failed, in Chinese for the
// common causes, with the system's own text after it where there is an errno. Made here
// once, for the window and the command line alike.
QString DescribeStatus(const StoreStatus &status);

// "无法保存 <file>：<reason>": the one sentence for a save of file that failed with status.
QString DescribeSaveFailure(const QString &file, const StoreStatus &status);

// Why a test has no KR-20, after "：" (empty when it has one).
QString NoKr20Text(TestReliability::NoKr20 why);

// The reasons of item analysis in the window's language, in order, one hint per kind: the
// letters of one kind are named together ("干扰项 A、C、D 的人数多于正确答案，请核对答案").
QStringList DescribeReasons(const QList<ItemReason> &reasons);

// "注意：<archive> 是 <item> 的存档，同一题目会被统计两次": an archive named beside its item.
QString ArchiveBesideItemWarning(const QString &archive, const QString &item);
