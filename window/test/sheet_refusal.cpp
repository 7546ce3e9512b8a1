/*
 * Turns a refused opening of a test into the sentence its operator reads. RunSheetWindow shows it
 * when a start is refused, and SheetWindow adds it to its notice when a reread fails. Which fields
 * of opening are read depends on the refusal, and an opening without one gives an empty string.
 */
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
        if (opening.line == 1)
            return QStringLiteral("无法整卷录入：%1 的第 1 行不是答卷的表头，未写入任何文件。"
                                  "表头应为：%2（可以另加 学号、姓名 等列）")
                .arg(path, ExpectedHeaderText(items));
        return QStringLiteral("无法整卷录入：%1 的第 %2 行不是答卷的一行，未写入任何文件。"
                              "每行应是序号、每道题的答案（A–D，或空着表示未作答）和状态"
                              "（空着，或“已撤销”）；请改正这一行后再打开。")
            .arg(path)
            .arg(opening.line);
    case WholeSheets::Opening::Refusal::ItemsDiffer:
        // arg() fills the lowest marker left wherever it occurs, so opening.items goes into both
        // places of %2: a test of 30 items opened as 40 is told to open with 30.
        return QStringLiteral("无法整卷录入：%1 记的是 %2 道题的答卷，不是 %3 道，未写入任何文件。"
                              "请按 %2 道题打开，或为这份试卷另选一个文件夹。")
            .arg(path)
            .arg(opening.items)
            .arg(items);
    case WholeSheets::Opening::Refusal::Shared:
        return QStringLiteral("无法整卷录入：%1 加入了共享统计，整卷录入暂时只用于本机的统计文件。")
            .arg(path);
    case WholeSheets::Opening::Refusal::StackOpen:
        return QStringLiteral("无法整卷录入：%1 有未结束的一叠答卷；请先在它的窗口里结束本叠。"
                              "未写入任何文件。")
            .arg(path);
    case WholeSheets::Opening::Refusal::SheetMissing: {
        const QString csv = QStringLiteral("答卷.csv");
        // With sheet 12 counted and only 10 rows in the file, the row count is told as well;
        // otherwise only the sheet's number is.
        const QString counted = opening.missing.pastLastRow
                                    ? QStringLiteral("%1 已计入第 %2 张，但 %3 只有 %4 张")
                                          .arg(path)
                                          .arg(opening.missing.sheet)
                                          .arg(csv)
                                          .arg(opening.missing.rows)
                                    : QStringLiteral("%1 已计入第 %2 张，但 %3 没有这一张")
                                          .arg(path)
                                          .arg(opening.missing.sheet)
                                          .arg(csv);
        return QStringLiteral("无法整卷录入：%1；请找回与之相符的 %2，或把这道题的文件移出文件夹。"
                              "未写入任何文件。")
            .arg(counted, csv);
    }
    case WholeSheets::Opening::Refusal::ClassList:
        return QStringLiteral(
                   "无法整卷录入：%1 第 %2 行：%3。请改正名单后再打开，或把它移出文件夹。"
                   "未写入任何文件。")
            .arg(path)
            .arg(opening.line)
            .arg(opening.problem);
    case WholeSheets::Opening::Refusal::None:
        break;
    }
    return QString();
}
