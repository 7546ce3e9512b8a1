#include "window_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString prefix() {
    return QStringLiteral("zelvora-%1-place-").arg(::getuid());
}

bool isAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

struct Place {
    QPoint point;
    QDateTime kept;
};

// The places that live copies of this account keep in folder, oldest first.
QList<Place> livePlaces(const QString &folder) {
    QList<Place> places;
    const QDir dir(folder);
    const QString ours = prefix();
    // Names are compared plainly: a pattern would compile a regular expression before the
    // first frame.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
        if (!file.fileName().startsWith(ours))
            continue;
        bool numeral = false;
        const qint64 pid = file.fileName().mid(ours.size()).toLongLong(&numeral);
        // Only this account's files, never through a link, count.
        if (!numeral || file.isSymLink() || file.ownerId() != ::getuid())
            continue;
        // A copy that was killed left its file: it goes now.
        if (!isAlive(pid)) {
            QFile::remove(file.filePath());
            continue;
        }
        QFile read(file.filePath());
        if (!read.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> xy = read.read(64).trimmed().split(',');
        bool x = false;
        bool y = false;
        const QPoint point(xy.value(0).toInt(&x), xy.value(1).toInt(&y));
        if (x && y && xy.size() == 2)
            places << Place{point, file.lastModified()};
    }
    std::sort(places.begin(), places.end(),
              [](const Place &a, const Place &b) { return a.kept < b.kept; });
    return places;
}

// Makes the file at name anew, never through a link nor into another account's file: a file
// of this account left there (by a killed copy of the same process id) goes first.
int makeAnew(const QByteArray &name) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(name.constData(), flags, 0600);
    struct stat left {};
    if (fd < 0 && errno == EEXIST && ::lstat(name.constData(), &left) == 0 &&
        left.st_uid == ::getuid() && ::unlink(name.constData()) == 0)
        fd = ::open(name.constData(), flags, 0600);
    return fd;
}

} // namespace

QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.startsWith(u'/') ? runtime : QDir::tempPath();
}

std::optional<QPoint> NextWindowPlace(const QString &folder, QPoint step) {
    const QList<Place> places = livePlaces(folder);
    if (places.isEmpty())
        return std::nullopt;
    QPoint next = places.last().point + step;
    const auto taken = [&places](QPoint point) {
        return std::any_of(places.cbegin(), places.cend(),
                           [point](const Place &place) { return place.point == point; });
    };
    for (qsizetype tries = 0; tries < places.size() && taken(next); ++tries)
        next += step;
    return next;
}

KeptWindowPlace::KeptWindowPlace(const QString &folder, QPoint place)
    : path_(folder + u'/' + prefix() + QString::number(::getpid())) {
    const QByteArray name = QFile::encodeName(path_);
    const int fd = makeAnew(name);
    if (fd < 0) {
        path_.clear();
        return;
    }
    const QByteArray text = QByteArray::number(place.x()) + ',' + QByteArray::number(place.y());
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!written) {
        ::unlink(name.constData());
        path_.clear();
    }
}

KeptWindowPlace::~KeptWindowPlace() {
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
}
