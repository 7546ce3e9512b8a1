/*
 * Installs the translations, builds a line edit's standard context menu and looks for Chinese
 * characters in the text of each entry.
 */
#include "qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// The text boxes' standard context menus speak Chinese, whatever the locale.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void contextMenuIsChinese();
};

void QtTranslationsTest::contextMenuIsChinese() {
    QVERIFY(InstallQtTranslations());
    QLineEdit box;
    box.setText(QStringLiteral("ab"));
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // Without a minimum, an empty menu would pass the loop below.
    QVERIFY2(texts.size() >= 5, qPrintable(texts.join(u',')));
    // One character from U+4E00 to U+9FFF is enough, as an entry may also hold Latin letters for
    // its shortcut.
    for (const QString &text : texts) {
        QVERIFY2(
            std::any_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }),
            qPrintable(text));
    }
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
