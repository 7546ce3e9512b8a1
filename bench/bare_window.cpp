// The least Qt window program, to compare the start-up and memory of Zelvora with. With an
// argument it shows that text in a label, to tell what drawing any text costs; with
// --zelvora-fonts before the text it starts fontconfig and takes its font for Chinese as
// Zelvora does (the small configuration once a start has cached its choice, the full one after
// the first frame), to tell what drawing Chinese text costs at best.

#include "first_frame.h"
#include "startup_font.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>
#include <utility>

int main(int argc, char *argv[]) {
    const bool zelvoraFonts = argc > 1 && std::strcmp(argv[1], "--zelvora-fonts") == 0;
    std::future<StartedFonts> fonts;
    if (zelvoraFonts)
        fonts = StartFontsInBackground();
    QApplication app(argc, argv);
    _FcConfig *full = fonts.valid() ? UseChineseFont(std::move(fonts)) : nullptr;
    QWidget window;
    if (full)
        AfterFirstFrame(&window, [full] { UseFullFonts(full); });
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(230, 217);
    if (const int text = zelvoraFonts ? 2 : 1; argc > text)
        (new QLabel(QString::fromLocal8Bit(argv[text]), &window))->move(8, 8);
    window.show();
    return app.exec();
}
