#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A line of notice below the window's own controls, in the manner of an inline message bar:
// a text that wraps and a few buttons, none of which ever takes the focus, so a notice never
// takes a keystroke meant for the answer box. Hidden while it has nothing to say.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    struct Action {
        QString text;
        std::function<void()> run;
    };

    explicit NoticeBar(QWidget *parent);

    // Shows text with the actions as buttons; an empty text hides the bar.
    void show(const QString &text, const QList<Action> &actions);
    // What the bar says, as shown.
    QString text() const;
    // Breaks the text by the composed texts' rule at width, the bar's width.
    void fit(int width);
    // The bar's height at width, for the window to grow by.
    int heightAt(int width) const;

private:
    QLabel *text_;
    // The text, before it is broken to the bar's width.
    QString composed_;
    // The row of buttons, right-aligned under the text.
    QHBoxLayout *layout_;
    QList<QPushButton *> buttons_;
    QStringList labelsShown_;
};
