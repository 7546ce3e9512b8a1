#include "settled_read.h"

#include "profile_format.h"
#include "store_state.h"

#include <QThread>

namespace {

constexpr int settleTries = 5;
constexpr int settlePauseMs = 20;

// An empty file is a valid tally, and a missing one is a new tally; either is taken for a
// rewrite under way only when the last read of the same file saw content, and an empty one
// also just before it would be overwritten.
bool looksTorn(const TallyRead &read, const QList<QByteArray> &sections, const QString &path,
               Settle settle, const SettleMemory &memory) {
    if (read.status == TallyRead::Status::Failed)
        return false;
    const bool sawContent = path == memory.path && memory.hadContent;
    if (read.status == TallyRead::Status::Missing)
        return sawContent;
    if (read.content.isEmpty())
        return sawContent || settle == Settle::BeforeReplace;
    if (!sawContent)
        return false;
    return std::any_of(memory.sections.begin(), memory.sections.end(),
                       [&](const QByteArray &name) { return !sections.contains(name); });
}

void remember(const QString &path, const QByteArray &content, QList<QByteArray> sections,
              SettleMemory &memory) {
    memory.path = path;
    memory.sections = std::move(sections);
    memory.hadContent = !content.isEmpty();
}

} // namespace

TallyRead ReadSettledTallyFile(const QString &path, Settle settle, SettleMemory &memory) {
    TallyRead read = ReadTallyFile(path);
    QList<QByteArray> sections = profile::sectionNames(read.content);
    int stableReads = 0;
    for (int i = 0; looksTorn(read, sections, path, settle, memory); ++i) {
        // An empty file about to be overwritten must stay so through every pause: it may be
        // a rewrite whose writer is slow to come back, and the counts would be lost.
        const bool emptyBeforeReplace = settle == Settle::BeforeReplace &&
                                        read.status == TallyRead::Status::Read &&
                                        read.content.isEmpty();
        if (i == settleTries) {
            if (emptyBeforeReplace && stableReads == settleTries)
                break;
            read = TallyRead{TallyRead::Status::Failed,
                             {},
                             StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path),
                             {}};
            break;
        }
        QThread::msleep(settlePauseMs);
        TallyRead again = ReadTallyFile(path);
        const bool stayed = again.status == read.status && again.content == read.content &&
                            again.stamp == read.stamp;
        read = std::move(again);
        sections = profile::sectionNames(read.content);
        stableReads = stayed ? stableReads + 1 : 0;
        if (stayed && !emptyBeforeReplace)
            break;
    }
    if (read.status != TallyRead::Status::Failed)
        remember(path, read.content, std::move(sections), memory);
    return read;
}

void NoteSavedTallyContent(const QString &path, const QByteArray &content, SettleMemory &memory) {
    remember(path, content, profile::sectionNames(content), memory);
}
