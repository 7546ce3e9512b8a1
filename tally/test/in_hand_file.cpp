/*
 * Keeps one unfinished sheet on disk in step with held_, the copy in memory of the file's bytes.
 * hold builds the wanted bytes and compares them with held_ to choose the smallest write: none,
 * one byte added, one byte cut, or a cut to nothing and a fresh start. make loads held_ from a
 * file left behind, so it comes before kept and hold.
 */
#include "test/in_hand_file.h"

#include "file_append.h"
#include "file_replace.h"
#include "tally_read.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Sheet 12 with answers "A B" becomes "12\nA-B". Without answers there is not even a number, so an
// ended sheet leaves the file empty.
QByteArray contentOf(qint64 number, const QString &answers) {
    if (answers.isEmpty())
        return {};
    return QByteArray::number(number) + '\n' + QString(answers).replace(u' ', u'-').toLatin1();
}

} // namespace

InHandFile::InHandFile(const QString &csvPath)
    : path_(PathFor(csvPath)) {}

QString InHandFile::PathFor(const QString &csvPath) {
    const QFileInfo csv(csvPath);
    return csv.dir().filePath(QStringLiteral(".%1.zelvora-in-hand").arg(csv.fileName()));
}

namespace {

// Undoes contentOf: "12\nA-B" gives sheet 12 and "A B", while "12\n", "0\nA" and any other
// character, a closing line end included, give nothing.
std::optional<InHandFile::Kept> keptIn(const QByteArray &content) {
    const qsizetype end = content.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    InHandFile::Kept kept{content.left(end).toLongLong(&ok), {}};
    if (!ok || kept.number <= 0)
        return std::nullopt;
    for (const char answer : content.mid(end + 1)) {
        if (answer != '-' && (answer < 'A' || answer > 'D'))
            return std::nullopt;
        kept.answers += answer == '-' ? QChar(u' ') : QChar(answer);
    }
    if (kept.answers.isEmpty())
        return std::nullopt;
    return kept;
}

} // namespace

std::optional<InHandFile::Kept> InHandFile::read() const {
    const TallyRead file = ReadTallyFile(path_);
    return file.status == TallyRead::Status::Read ? keptIn(file.content) : std::nullopt;
}

std::optional<InHandFile::Kept> InHandFile::kept() const {
    return keptIn(held_);
}

StoreStatus InHandFile::make() {
    const TallyRead file = ReadTallyFile(path_);
    if (file.status == TallyRead::Status::Read) {
        // Kept even if keptIn would refuse it: hold needs the file's real bytes to compare with
        // and to cut.
        held_ = file.content;
        return StoreStatus();
    }
    const ReplaceResult made = ReplaceFileContent(path_, QByteArray());
    held_.clear();
    return made.replaced() ? StoreStatus() : made.status;
}

StoreStatus InHandFile::hold(qint64 number, const QString &answers) {
    const QByteArray content = contentOf(number, answers);
    if (content == held_)
        return StoreStatus();
    // A key, or Backspace: one byte more or less of the same sheet.
    if (!held_.isEmpty() && content.size() == held_.size() + 1 && content.startsWith(held_))
        return writeFrom(held_.size(), content.right(1));
    // Back from "12\nAB" to "12\nA" the file is cut to 4 bytes.
    if (!content.isEmpty() && content.size() + 1 == held_.size() && held_.startsWith(content)) {
        const StoreStatus cut = TruncateFile(path_, content.size());
        if (cut.ok())
            held_ = content;
        return cut;
    }
    // A sheet ended or begun: nothing first, so no kill can leave a mix of two sheets.
    if (!held_.isEmpty()) {
        if (const StoreStatus cut = TruncateFile(path_, 0); !cut.ok())
            return cut;
        // Cleared before the new write, so if that fails held_ still matches the emptied file.
        held_.clear();
    }
    return content.isEmpty() ? StoreStatus() : writeFrom(0, content);
}

// Both callers pass held_'s own size as at (0 once it is cleared), so the bytes join on without a
// gap; after a failure held_ stays as it was.
StoreStatus InHandFile::writeFrom(qsizetype at, const QByteArray &bytes) {
    const StoreStatus written = AppendFileContent(path_, at, bytes);
    if (written.ok())
        held_ = held_.left(at) + bytes;
    return written;
}
