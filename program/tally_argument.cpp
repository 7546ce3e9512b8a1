/*
 * Checks made on paths and arguments before a tally file is used. The path check resolves links
 * first, then looks at the target's existence, kind, size and readability, and the first failure
 * decides the message. The checks only look: they open, create and change nothing.
 */
#include "tally_argument.h"

#include "legacy_text.h"
#include "link_resolution.h"
#include "status_text.h"
#include "system_calls.h"
#include "tally_read.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString WhyNotATallyFile(const QString &path) {
    // Messages show the absolute path as the operator named it, not the link's target.
    const QString shown = QFileInfo(path).absoluteFilePath();
    const ResolvedLinks links = ResolveLinks(QFile::encodeName(path));
    switch (links.status) {
    case ResolvedLinks::Status::Resolved:
        break;
    case ResolvedLinks::Status::Dangling:
        return QStringLiteral("统计文件是一个符号链接，而链接指向的文件不存在：\n%1").arg(shown);
    case ResolvedLinks::Status::Untrusted:
        return QStringLiteral("统计文件的路径经过另一个帐户的符号链接 %2，程序不跟随它：\n%1")
            .arg(shown, QFile::decodeName(links.link));
    case ResolvedLinks::Status::Failed:
        return QStringLiteral("无法查看统计文件的路径：\n%1\n原因：%2")
            .arg(shown, DescribeStatus(StoreStatus::fromErrno(links.error)));
    }
    const QByteArray target = links.target;
    struct stat info {};
    // lstat does not follow a link put at the target since it was resolved; such a link fails the
    // regular file check below.
    if (Sys().lstat(target.constData(), &info) != 0) {
        // Only ENOENT can mean a new file; other errors leave its state unknown and are reported.
        if (errno != ENOENT)
            return QStringLiteral("无法查看统计文件：\n%1\n原因：%2")
                .arg(shown, DescribeStatus(StoreStatus::fromErrno(errno)));
        // "/a/Sum.ini" gives "/a"; "/Sum.ini" gives an empty name, which stands for the root
        // folder below.
        const QByteArray folder = target.left(target.lastIndexOf('/'));
        struct stat folderInfo {};
        if (Sys().stat(folder.isEmpty() ? "/" : folder.constData(), &folderInfo) != 0 ||
            !S_ISDIR(folderInfo.st_mode))
            return QStringLiteral("统计文件所在的文件夹不存在：\n%1")
                .arg(QFileInfo(shown).absolutePath());
        return QString();
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("这是一个文件夹，不是统计文件：\n%1").arg(shown);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("这不是普通文件（可能是管道或设备），不能作为统计文件：\n%1")
            .arg(shown);
    // A file of exactly the limit passes.
    if (info.st_size > MaxTallyFileSize)
        return QStringLiteral("文件大于 %2 MB，不是统计文件：\n%1")
            .arg(shown)
            .arg(MaxTallyFileSize / (1024 * 1024));
    // AT_EACCESS asks for the effective user, whose rights a later open will use; the default
    // would test the real user.
    if (Sys().faccessat(AT_FDCWD, target.constData(), R_OK, AT_EACCESS) != 0)
        return QStringLiteral("无法读取统计文件：\n%1\n原因：%2")
            .arg(shown, DescribeStatus(StoreStatus::fromErrno(errno)));
    return QString();
}

std::optional<QByteArray> FirstNonUtf8Argument(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!IsValidUtf8(argument))
            return argument;
    }
    return std::nullopt;
}

bool ProgramFolderNameIsUtf8() {
    // readlink adds no terminating zero, so the view below takes its length from the result.
    char buffer[PATH_MAX];
    const ssize_t length = Sys().readlink("/proc/self/exe", buffer, sizeof buffer);
    // A path that cannot be read counts as valid, so this failure alone refuses nothing.
    return length < 0 || IsValidUtf8(QByteArrayView(buffer, length));
}
