#include "caption_breaks.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

bool endsAPart(QChar c) {
    return c == u'）' || c == u'：' || c == u'，';
}

QStringList broken(QString line, const QFontMetrics &metrics, int width) {
    QStringList lines;
    while (metrics.horizontalAdvance(line) > width) {
        qsizetype at = -1;
        for (qsizetype i = 1; i < line.size(); ++i) {
            if (endsAPart(line[i - 1]) && metrics.horizontalAdvance(line.left(i)) <= width)
                at = i;
        }
        if (at < 0)
            break;
        lines << line.left(at);
        line = line.mid(at);
    }
    lines << line;
    return lines;
}

} // namespace

QString BreakBetweenParts(const QString &text, const QFontMetrics &metrics, int width) {
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        lines << broken(line, metrics, width);
    return lines.join(u'\n');
}
