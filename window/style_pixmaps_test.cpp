/*
 * Checks on the Fusion style that the preloaded group-box frame keeps image plugins out of the
 * process, draws the same pixels as the style's own loading, and is cached under the name QPixmap
 * uses. The tests share the process's loaded plugins and its pixmap cache, so the plugin test is
 * declared first and the later ones clear the cache before they measure.
 */
#include "style_pixmaps.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

#include <link.h>

namespace {

const QString styleFrame =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// The image-format plugins loaded into this process.
QStringList loadedImagePlugins() {
    QStringList plugins;
    // The callback must convert to a plain C function pointer, so it captures nothing and gets the
    // list through the void pointer.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name);
            if (name.contains(QStringLiteral("/imageformats/")))
                static_cast<QStringList *>(found)->append(name);
            // Zero continues the walk; any other value would end it at this object.
            return 0;
        },
        &plugins);
    return plugins;
}

// size is in logical pixels: 217 x 65 at scale 2 gives an image of 434 x 130 device pixels, on
// which the box still fills the whole picture.
QImage drawn(const QSize &size, double scale) {
    QGroupBox box(QStringLiteral("统计结果"));
    box.resize(size);
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

} // namespace

class StylePixmapsTest : public QObject {
    Q_OBJECT

private slots:
    // First: once any test has loaded a picture the usual way, the plugins stay loaded.
    void groupBoxesDrawWithoutImagePlugins();
    void groupBoxesDrawAsWithoutThePreload_data();
    void groupBoxesDrawAsWithoutThePreload();
    void cacheNameIsTheOneQPixmapGives_data();
    void cacheNameIsTheOneQPixmapGives();
};

void StylePixmapsTest::groupBoxesDrawWithoutImagePlugins() {
    // A plugin loaded before this point would make the comparison at the end meaningless.
    QCOMPARE(loadedImagePlugins(), QStringList());
    PreloadGroupBoxFrame();
    drawn(QSize(217, 113), 1.0);
    drawn(QSize(217, 65), 2.0);
    QCOMPARE(loadedImagePlugins(), QStringList());
}

void StylePixmapsTest::groupBoxesDrawAsWithoutThePreload_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::newRow("input box at 1") << QSize(217, 65) << 1.0;
    QTest::newRow("report box at 1") << QSize(217, 113) << 1.0;
    QTest::newRow("report box at 1.25") << QSize(271, 141) << 1.25;
    QTest::newRow("report box at 1.5") << QSize(325, 170) << 1.5;
    QTest::newRow("report box at 2") << QSize(434, 226) << 2.0;
}

void StylePixmapsTest::groupBoxesDrawAsWithoutThePreload() {
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QPixmapCache::clear();
    PreloadGroupBoxFrame();
    const QImage preloaded = drawn(size, scale);
    // Without this second clear, both pictures would be drawn from the preloaded frame.
    QPixmapCache::clear();
    const QImage usual = drawn(size, scale);
    QVERIFY(!preloaded.isNull());
    QCOMPARE(preloaded, usual);
}

void StylePixmapsTest::cacheNameIsTheOneQPixmapGives_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("the style's picture") << QString();
    // This time is 1234567890 seconds, 0x499602d2, so on a little-endian machine its part of the
    // name is "2d206994".
    QTest::newRow("a file modified in 2009") << QStringLiteral("2009-02-13T23:31:30Z");
    QTest::newRow("a file modified in 2037") << QStringLiteral("2037-12-31T23:59:59Z");
}

// A picture QPixmap loads from a file is in the cache under exactly that name.
void StylePixmapsTest::cacheNameIsTheOneQPixmapGives() {
    QFETCH(QString, file);
    QTemporaryDir folder;
    QString path = styleFrame;
    if (!file.isEmpty()) {
        path = folder.filePath(QStringLiteral("图片.png"));
        QImage picture(37, 11, QImage::Format_ARGB32);
        picture.fill(QColor(10, 20, 30, 40));
        QVERIFY(picture.save(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadWrite));
        // The time is set after the picture is saved, as saving would move it again.
        QVERIFY(written.setFileTime(QDateTime::fromString(file, Qt::ISODate),
                                    QFileDevice::FileModificationTime));
    }
    QPixmapCache::clear();
    const QPixmap loaded(path);
    QVERIFY(!loaded.isNull());
    QPixmap found;
    QVERIFY(QPixmapCache::find(PixmapCacheName(path), &found));
    // Equal keys show that the entry is the very pixmap just loaded, not another with the same
    // look.
    QCOMPARE(found.cacheKey(), loaded.cacheKey());
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    StylePixmapsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "style_pixmaps_test.moc"
