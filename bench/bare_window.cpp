// The least Qt window program, to compare the start-up and memory of Zelvora with. With an
// argument it shows that text in a label, to tell what drawing any text costs.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(230, 217);
    if (argc > 1)
        (new QLabel(QString::fromLocal8Bit(argv[1]), &window))->move(8, 8);
    window.show();
    return app.exec();
}
