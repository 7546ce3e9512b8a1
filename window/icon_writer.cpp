// Writes the program's icon files for installing: PNG images at 16, 32 and 48 pixels, the
// scalable SVG and the Windows icon file, into the folder given.

#include "app_icon.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    bool ok = folder.mkpath(QStringLiteral("."));
    for (const int size : {16, 32, 48})
        ok = ok &&
             PaintAppIcon(size).save(folder.filePath(QStringLiteral("zelvora-%1.png").arg(size)));
    ok = ok && writeFile(folder.filePath(QStringLiteral("zelvora.svg")), AppIconSvg());
    ok = ok && writeFile(folder.filePath(QStringLiteral("zelvora.ico")), AppIconIco());
    if (!ok)
        std::fprintf(stderr, "cannot write the icon files into %s\n", argv[1]);
    return ok ? 0 : 1;
}
