#include "settled_read.h"

#include "failure_reason.h"
#include "profile_format.h"

#include <QThread>

namespace {

constexpr int settleTries = 5;
constexpr int settlePauseMs = 20;

QString lastPath;
QList<QByteArray> lastSections;

bool looksTorn(const TallyRead &read, const QList<QByteArray> &sections, const QString &path) {
    if (read.status != TallyRead::Status::Read)
        return false;
    if (read.content.isEmpty())
        return true;
    return path == lastPath &&
           std::any_of(lastSections.begin(), lastSections.end(),
                       [&](const QByteArray &name) { return !sections.contains(name); });
}

} // namespace

TallyRead ReadSettledTallyFile(const QString &path) {
    TallyRead read = ReadTallyFile(path);
    QList<QByteArray> sections = profile::sectionNames(read.content);
    for (int i = 0; looksTorn(read, sections, path); ++i) {
        if (i == settleTries) {
            read = TallyRead{TallyRead::Status::Failed, {}, ChangedByAnotherProgramReason(), {}};
            break;
        }
        QThread::msleep(settlePauseMs);
        TallyRead again = ReadTallyFile(path);
        const bool stayed = again.status == read.status && again.content == read.content &&
                            again.stamp == read.stamp;
        read = std::move(again);
        sections = profile::sectionNames(read.content);
        if (stayed)
            break;
    }
    if (read.status != TallyRead::Status::Failed) {
        lastPath = path;
        lastSections = std::move(sections);
    }
    return read;
}

void NoteSavedTallyContent(const QString &path, const QByteArray &content) {
    lastPath = path;
    lastSections = profile::sectionNames(content);
}
