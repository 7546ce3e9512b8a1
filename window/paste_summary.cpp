#include "paste_summary.h"

#include "add_sum.h"
#include "input_controller.h"

#include <QStringList>

QString PasteSummary(const QString &pasted) {
    int answers = 0;
    int others = 0;
    QStringList otherLetters;
    for (const QChar c : InputController::mappedText(InputController::narrowAnswers(pasted))) {
        if (!ChoiceNumber(c))
            continue;
        if (c >= u'A' && c <= u'D') {
            ++answers;
            continue;
        }
        ++others;
        if (!otherLetters.contains(QString(c)))
            otherLetters << QString(c);
    }
    QString summary = QStringLiteral("粘贴：记录 %1 个答案").arg(answers);
    if (others > 0)
        summary += QStringLiteral("；另记 %1 个其他字符（%2），不计入统计")
                       .arg(others)
                       .arg(otherLetters.join(u'、'));
    return summary + u'。';
}
