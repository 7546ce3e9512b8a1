// The least Qt window program, to compare the start-up and memory of Zelvora with. With an
// argument it shows that text in a label, to tell what drawing any text costs; with
// --zelvora-fonts before the text it starts fontconfig and takes its font for Chinese as
// Zelvora does (the small configuration once a start has cached its choice, the full one after
// the first frame), to tell what drawing Chinese text costs at best. With --zelvora-widgets it
// shows the controls of Zelvora's window instead, with their texts, at their places and scale,
// started as Zelvora starts them (its fonts, the window shown before its controls are made, the
// group boxes' frame picture preloaded), and nothing else of the program: what the window's
// widgets cost.

#include "first_frame.h"
#include "full_fonts.h"
#include "layout_scale.h"
#include "startup_font.h"
#include "style_pixmaps.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <cstring>
#include <utility>

namespace {

// Zelvora's controls, in twips, filled as a fresh tally shows them.
void addZelvoraWidgets(QWidget &window, double scale) {
    const auto place = [scale](QWidget *control, int left, int top, int width, int height) {
        control->setGeometry(InsideContainer(ScaledRect(left, top, width, height, scale),
                                             control->parentWidget()->size()));
    };
    auto *report = new QGroupBox(QStringLiteral("统计结果"), &window);
    place(report, 120, 1200, 3255, 1695);
    auto *note = new QPlainTextEdit(report);
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(note, 1920, 360, 1215, 1215);
    place(new QLabel(QStringLiteral("备注:"), report), 1920, 180, 1215, 255);
    place(new QLabel(QStringLiteral("统计结果：\n总计：0\n平均：0.00"), report), 120, 240, 1815,
          1335);
    auto *input = new QGroupBox(QStringLiteral("输入"), &window);
    place(input, 120, 120, 3255, 975);
    auto *picture = new QWidget(input);
    place(picture, 120, 240, 3015, 615);
    place(new QPushButton(QStringLiteral("清空"), picture), 1920, 0, 1095, 375);
    place(new QPushButton(QStringLiteral("确定"), picture), 720, 0, 1095, 375);
    auto *answers = new QLineEdit(picture);
    place(answers, 0, 60, 495, 270);
    place(new QLabel(QStringLiteral("最后输入："), picture), 0, 420, 3015, 255);
    place(new QLabel(QStringLiteral("软件作者：Korvel，版本号：1.0.0"), &window), 120, 3000, 3255,
          255);
    answers->setFocus();
    for (QWidget *control : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->show();
}

} // namespace

int main(int argc, char *argv[]) {
    const bool widgets = argc > 1 && std::strcmp(argv[1], "--zelvora-widgets") == 0;
    const bool zelvoraFonts = widgets || (argc > 1 && std::strcmp(argv[1], "--zelvora-fonts") == 0);
    std::future<StartedFonts> fonts;
    if (zelvoraFonts)
        fonts = StartFontsInBackground();
    QApplication app(argc, argv);
    const FullFonts full = fonts.valid() ? UseChineseFont(std::move(fonts)) : FullFonts();
    QWidget window;
    if (full)
        AfterFirstFrame(&window, [full] { SwitchToFullFonts(full); });
    window.setWindowTitle(QStringLiteral("Bare"));
    if (widgets) {
        const double scale = LayoutScale(window.font());
        window.setFixedSize(ScaledRect(0, 0, 3450, 3255, scale).size());
        window.show();
        PreloadGroupBoxFrame();
        addZelvoraWidgets(window, scale);
        return app.exec();
    }
    window.resize(230, 217);
    if (const int text = zelvoraFonts ? 2 : 1; argc > text)
        (new QLabel(QString::fromLocal8Bit(argv[text]), &window))->move(8, 8);
    window.show();
    return app.exec();
}
