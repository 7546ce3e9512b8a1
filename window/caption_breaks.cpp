/*
 * Hands each line of the text to BreakLine with a pixel measure and joins the results, so existing
 * newlines and empty lines survive.
 */
#include "caption_breaks.h"

#include "line_breaks.h"

#include <QFontMetrics>
#include <QStringList>

QString BreakBetweenParts(const QString &text, const QFontMetrics &metrics, int width) {
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        lines << BreakLine(line, width, [&metrics](const QString &part) {
            return metrics.horizontalAdvance(part);
        });
    return lines.join(u'\n');
}
