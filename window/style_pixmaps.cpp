#include "style_pixmaps.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstring>

namespace {

const QString groupBoxFrame =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// value's bytes in memory order, each as its low then its high hex digit.
template <typename T> QString memoryHex(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    QString text;
    for (const unsigned char byte : bytes) {
        text += QChar(u"0123456789abcdef"[byte & 0xF]);
        text += QChar(u"0123456789abcdef"[byte >> 4]);
    }
    return text;
}

} // namespace

QString PixmapCacheName(const QString &path) {
    const QFileInfo info(path);
    // A pixmap loaded from a file by its constructor has no data yet: the ordinary pixmap type.
    constexpr uint pixmapType = 0;
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
           memoryHex(uint(info.lastModified().toSecsSinceEpoch())) +
           memoryHex(quint64(info.size())) + memoryHex(pixmapType);
}

void PreloadGroupBoxFrame() {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        return;
    QFile file(groupBoxFrame);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // With the format named and detection off, only the built-in PNG reader is asked.
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(PixmapCacheName(groupBoxFrame), QPixmap::fromImage(picture));
}
