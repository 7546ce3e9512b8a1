/*
 * Narrows and maps the pasted text through InputController, sorts its characters into answers and
 * other letters, then takes off the answers still waiting in the box. The result is one sentence
 * whose later clauses appear only when their counts are above zero.
 */
#include "paste_summary.h"

#include "add_sum.h"
#include "input_controller.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isAnswer(QChar c) {
    return c >= u'A' && c <= u'D';
}

} // namespace

QString PasteSummary(const QString &pasted, const QString &pending) {
    int answers = 0;
    int others = 0;
    QStringList otherLetters;
    for (const QChar c : InputController::mappedText(InputController::narrowAnswers(pasted))) {
        if (!ChoiceNumber(c))
            continue;
        if (isAnswer(c)) {
            ++answers;
            continue;
        }
        ++others;
        if (!otherLetters.contains(QString(c)))
            otherLetters << QString(c);
    }
    // The box keeps the last answers pending: those of them that the paste brought wait.
    const QString waiting = InputController::mappedText(pending);
    // The smaller count keeps answers that were pending before the paste out of its share: pasting
    // "cd" with "ABCD" pending gives min(2, 4) = 2, so 0 are recorded now and not -2.
    const int waits =
        std::min<int>(answers, int(std::count_if(waiting.cbegin(), waiting.cend(), isAnswer)));
    QString summary = QStringLiteral("粘贴：记录 %1 个答案").arg(answers - waits);
    if (waits > 0)
        summary += QStringLiteral("，%1 个待记录").arg(waits);
    if (others > 0)
        summary += QStringLiteral("；另记 %1 个其他字符（%2），不计入统计")
                       .arg(others)
                       .arg(otherLetters.join(u'、'));
    return summary + u'。';
}
