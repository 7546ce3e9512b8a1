#include "line_breaks.h"

#include <algorithm>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

bool closes(QChar c) {
    return QStringLiteral("，。；：、！？）」』】,.;:!?)%").contains(c);
}

bool opens(QChar c) {
    return QStringLiteral("（「『【(").contains(c);
}

bool closesABracket(QChar c) {
    return QStringLiteral("）」』】)").contains(c);
}

bool endsAPart(QChar c) {
    return QStringLiteral("，。；：、！？）」』】,;:!?)").contains(c);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// How freely a line may break: by the rule, then inside brackets too.
enum class Freedom { Rule, InBrackets };

// Whether line may break before its character at (0 < at < size).
bool mayBreakAt(const QString &line, qsizetype at, int depth, Freedom freedom) {
    const QChar before = line[at - 1];
    const QChar next = line[at];
    if (closes(next) || isBlank(next) || opens(before))
        return false;
    if (depth > 0 && freedom == Freedom::Rule)
        return false;
    if (isDigit(before))
        return false;
    if (isBlank(before))
        return !(at >= 2 && isDigit(line[at - 2]));
    // Before a digit too, only after a mark or a part's end: "第2题" stays whole.
    return before == WordMark || endsAPart(before);
}

QString withoutMarks(QString text) {
    return text.remove(WordMark);
}

// text without the blanks it ends with.
QString chopBlanks(QString text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The last place where line may break with what comes before it at most width wide, and that
// accept takes (any, without it); 0 for none.
qsizetype lastFittingBreak(const QString &line, int width,
                           const std::function<int(const QString &)> &widthOf, Freedom freedom,
                           const std::function<bool(qsizetype at)> &accept = {}) {
    qsizetype found = 0;
    int depth = 0;
    for (qsizetype at = 1; at < line.size(); ++at) {
        if (opens(line[at - 1]))
            ++depth;
        else if (closesABracket(line[at - 1]) && depth > 0)
            --depth;
        if (!mayBreakAt(line, at, depth, freedom))
            continue;
        if (widthOf(chopBlanks(withoutMarks(line.left(at)))) > width)
            break;
        if (!accept || accept(at))
            found = at;
    }
    return found;
}

} // namespace

QList<QString> BreakLine(const QString &line, int width,
                         const std::function<int(const QString &)> &widthOf, Filling filling) {
    QList<QString> lines;
    QString rest = line;
    const auto widthUpTo = [&](qsizetype at) {
        return widthOf(chopBlanks(withoutMarks(rest.left(at))));
    };
    while (widthOf(withoutMarks(rest)) > width) {
        qsizetype at = 0;
        for (const Freedom freedom : {Freedom::Rule, Freedom::InBrackets}) {
            at = lastFittingBreak(rest, width, widthOf, freedom);
            if (at > 0)
                break;
        }
        if (filling == Filling::Late && at > 0 && widthUpTo(at) * 4 < width * 3) {
            const qsizetype later =
                lastFittingBreak(rest, width, widthOf, Freedom::InBrackets, [&](qsizetype place) {
                    return widthOf(withoutMarks(rest.mid(place))) * 5 >= width;
                });
            at = std::max(at, later);
        }
        if (at == 0)
            break;
        lines << chopBlanks(withoutMarks(rest.left(at)));
        rest = rest.mid(at);
        while (!rest.isEmpty() && (isBlank(rest.front()) || rest.front() == WordMark))
            rest.remove(0, 1);
    }
    lines << withoutMarks(rest);
    return lines;
}
