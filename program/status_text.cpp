/*
 * Puts store statuses, item analysis reasons and a few warnings into Chinese sentences.
 * DescribeStatus picks a sentence by code and, where the cause came from a system call, lets
 * withSystemText add the system's wording; DescribeSaveFailure wraps its result. DescribeReasons
 * first merges reasons of one kind, then has describeReason word each merged entry. The functions
 * keep no state, and their results depend on the arguments, apart from the system's wording, which
 * follows the locale.
 */
#include "status_text.h"

#include "tally_read.h"

#include <algorithm>
#include <cstring>

namespace {

QString withSystemText(const QString &common, int error) {
    // An error of 0 means no errno was recorded; strerror(0) would put a text for success behind a
    // failure.
    if (error == 0)
        return common;
    // strerror answers in the encoding of the locale, hence fromLocal8Bit and not fromUtf8.
    return QStringLiteral("%1（%2）").arg(common, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString DescribeStatus(const StoreStatus &status) {
    using Code = StoreStatus::Code;
    const int megabytes = int(MaxTallyFileSize / (1024 * 1024));
    // The switch has no default, so a compiler that checks enum switches can point out a new code
    // that has no sentence yet.
    switch (status.code) {
    case Code::Ok:
        return QStringLiteral("成功");
    case Code::Missing:
        return QStringLiteral("文件不存在");
    case Code::NotRegular:
        return QStringLiteral("它不是普通文件");
    case Code::ReadOnlyMark:
        return QStringLiteral("文件设为只读（没有任何人可以写入）");
    case Code::NoPermission:
        return withSystemText(QStringLiteral("没有权限"), status.error);
    case Code::NoSpace:
        return withSystemText(QStringLiteral("磁盘已满"), status.error);
    case Code::ReadOnlySystem:
        return withSystemText(QStringLiteral("文件系统是只读的"), status.error);
    case Code::FolderMissing:
        return withSystemText(QStringLiteral("文件夹不存在"), status.error);
    case Code::Dangling:
        return QStringLiteral("它是一个符号链接，而链接指向的文件不存在");
    case Code::UntrustedLink:
        return QStringLiteral("路径中的符号链接 %1 属于另一个帐户，不跟随它").arg(status.detail);
    case Code::TooLarge:
        // A filled detail is the limit in bytes that applied to an answer sheets file: "67108864"
        // reads as 64 MB. An empty one means the tally file's own limit, computed above. The
        // division drops any part of a megabyte.
        if (!status.detail.isEmpty())
            return QStringLiteral("文件大于 %1 MB，超出答卷文件的上限")
                .arg(status.detail.toLongLong() / (1024 * 1024));
        return QStringLiteral("文件大于 %1 MB，不是统计文件").arg(megabytes);
    case Code::SaveTooLarge:
        // The same convention as for TooLarge: detail holds the limit in bytes for answer sheets
        // and is empty for a tally file.
        if (!status.detail.isEmpty())
            return QStringLiteral(
                       "写入后文件将大于 %1 MB，已拒绝写入；请在新的文件夹里录入下一份试卷")
                .arg(status.detail.toLongLong() / (1024 * 1024));
        return QStringLiteral("保存后文件将大于 %1 MB，已拒绝保存").arg(megabytes);
    case Code::LineBreak:
        return QStringLiteral("要写入的内容含有换行符");
    case Code::ChangedElsewhere:
        return QStringLiteral("文件正被另一个程序不断改动");
    case Code::NoLock:
        return QStringLiteral("没有取得统计文件的锁，另一个程序可能同时在写入它，因此不写入");
    case Code::CountNotANumeral:
        return QStringLiteral("存储的计数“%1”不是有效的三十六进制数").arg(status.detail);
    case Code::CountTooLarge:
        return QStringLiteral("存储的计数“%1”超出可记录的上限 2147483647").arg(status.detail);
    case Code::CountAtLimit:
        // ZIK0ZJ is 2147483647 written in base 36, the form in which counts are stored, so the
        // operator can recognise it in the file. Both must change together if the limit does.
        return QStringLiteral("计数已达上限 2147483647（ZIK0ZJ），无法再加一");
    case Code::NotALetter:
        return QStringLiteral("“%1”不是答案字母").arg(status.detail);
    case Code::Torn:
        return withSystemText(QStringLiteral("写入中途失败，文件暂不完整；下次保存时将整体重写"),
                              status.error);
    // No sentence of its own: the system's text after the switch is the whole description, so
    // status.error has to be set for this code.
    case Code::System:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(status.error));
}

QString DescribeSaveFailure(const QString &file, const StoreStatus &status) {
    return QStringLiteral("无法保存 %1：%2").arg(file, DescribeStatus(status));
}

namespace {

// reason in words, with letters for the letter it names (several joined, for reasons of one
// kind merged).
QString describeReason(const ItemReason &reason, const QString &letters) {
    // Letters are used by the distractor kinds and percent by BelowGuessing; the other sentences
    // ignore both.
    switch (reason.kind) {
    case ItemReason::Kind::DistractorAboveKey:
        return QStringLiteral("干扰项 %1 的人数多于正确答案，请核对答案").arg(letters);
    case ItemReason::Kind::BelowGuessing:
        return QStringLiteral("正确率低于随机猜测（低于 %1%）").arg(reason.percent);
    case ItemReason::Kind::DistractorAlmostNobody:
        return QStringLiteral("干扰项 %1 几乎无人选择").arg(letters);
    case ItemReason::Kind::LowDiscrimination:
        return QStringLiteral("区分度低");
    case ItemReason::Kind::NegativeDiscrimination:
        return QStringLiteral("区分度为负");
    case ItemReason::Kind::DistractorDrawsUpper:
        return QStringLiteral("干扰项 %1 吸引高分组").arg(letters);
    case ItemReason::Kind::AnswersOverSize:
        return QStringLiteral("超出张数");
    case ItemReason::Kind::LowItemTotal:
        return QStringLiteral("题总相关低");
    case ItemReason::Kind::AllCorrect:
        break;
    }
    return QStringLiteral("所有人都答对");
}

} // namespace

// Each reason is looked up among those already kept, and its letter is either appended there or
// starts a new entry. The linear search is enough for the short lists one item yields.
QStringList DescribeReasons(const QList<ItemReason> &reasons) {
    // One hint per kind, where the first of them stands, naming every letter of that kind.
    QList<std::pair<ItemReason, QString>> merged;
    for (const ItemReason &reason : reasons) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&reason](const auto &kept) {
            // The percent must match too, since it can appear in the sentence: BelowGuessing at 25
            // and at 20 stay two hints.
            return kept.first.kind == reason.kind && kept.first.percent == reason.percent;
        });
        // A reason without a letter is kept with an empty string. For a later match, "、" is put in
        // front only when a letter already stands there, so A, C, then C again gives "A、C".
        if (same == merged.end())
            merged.append({reason, reason.letter.isNull() ? QString() : QString(reason.letter)});
        else if (!reason.letter.isNull() && !same->second.contains(reason.letter))
            same->second +=
                (same->second.isEmpty() ? QString() : QStringLiteral("、")) + reason.letter;
    }
    QStringList texts;
    for (const auto &[reason, letters] : merged)
        texts << describeReason(reason, letters);
    return texts;
}

QString NoKr20Text(TestReliability::NoKr20 why) {
    switch (why) {
    case TestReliability::NoKr20::None:
        break;
    // KR-20 has the factor k/(k-1) for k items and divides by the variance of the scores, so one
    // keyed item or equal scores leave it undefined.
    case TestReliability::NoKr20::FewKeyedItems:
        return QStringLiteral("：有正确答案的题少于 2 道");
    case TestReliability::NoKr20::NoVariance:
        return QStringLiteral("：每张答卷的得分都相同");
    }
    return QString();
}

QString ArchiveBesideItemWarning(const QString &archive, const QString &item) {
    return QStringLiteral("注意：%1 是 %2 的存档，同一题目会被统计两次").arg(archive, item);
}
