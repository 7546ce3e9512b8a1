/*
 * Turns errno codes and the store's own refusals into Chinese text for the window; apart from
 * SystemReason, the functions return set sentences, some with a link or the size limit filled in.
 */
#include "failure_reason.h"

#include "tally_read.h"

#include <cerrno>
#include <cstring>

QString SystemReason(int code) {
    // Fetched first because both ways out use it: alone by default, in brackets after the Chinese
    // phrase otherwise.
    const QString system = QString::fromLocal8Bit(std::strerror(code));
    QString common;
    switch (code) {
    case EACCES:
    case EPERM:
        common = QStringLiteral("没有权限");
        break;
    case ENOSPC:
    // A used-up quota reads as a full disk; the system's text in brackets still tells them apart.
    case EDQUOT:
        common = QStringLiteral("磁盘已满");
        break;
    case EROFS:
        common = QStringLiteral("文件系统是只读的");
        break;
    case ENOENT:
        common = QStringLiteral("文件夹不存在");
        break;
    default:
        return system;
    }
    return QStringLiteral("%1（%2）").arg(common, system);
}

QString DanglingLinkReason() {
    return QStringLiteral("它是一个符号链接，而链接指向的文件不存在");
}

QString UntrustedLinkReason(const QString &link) {
    return QStringLiteral("路径中的符号链接 %1 属于另一个帐户，不跟随它").arg(link);
}

QString NotRegularFileReason() {
    return QStringLiteral("它不是普通文件");
}

QString TooLargeReason() {
    return QStringLiteral("文件大于 %1 MB，不是计数文件").arg(MaxTallyFileSize / (1024 * 1024));
}

QString SaveTooLargeReason() {
    return QStringLiteral("保存后文件将大于 %1 MB，已拒绝保存")
        .arg(MaxTallyFileSize / (1024 * 1024));
}

QString ReadOnlyMarkReason() {
    return QStringLiteral("文件设为只读（没有任何人可以写入）");
}

QString ChangedByAnotherProgramReason() {
    return QStringLiteral("文件正被另一个程序不断改动");
}

QString NoLockReason() {
    return QStringLiteral("没有取得计数文件的锁，另一个程序可能同时在写入它，因此不写入");
}
