/*
 * Reads the schema script from a resource and cuts such a script into statements in one pass over
 * its characters. Quoted texts and dollar-quoted bodies are copied whole, so a semicolon inside
 * them is never taken for an end. The SQL itself is not checked: an unclosed quote or body runs to
 * the end of the script.
 */
#include "shared_schema.h"

#include <QFile>

QString SharedSchemaSql() {
    QFile file(QStringLiteral(":/zelvora/shared-tally.sql"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace {

// The tag that opens a dollar quote at position at ("$$" or "$name$"), or an empty string.
QString dollarTagAt(const QString &script, qsizetype at) {
    qsizetype end = at + 1;
    while (end < script.size() && (script[end].isLetterOrNumber() || script[end] == u'_'))
        ++end;
    // A name cannot start with a digit, so "$1$" opens no quote.
    if (end < script.size() && script[end] == u'$' && !(end > at + 1 && script[at + 1].isDigit()))
        return script.mid(at, end - at + 1);
    return {};
}

} // namespace

QStringList SqlStatements(const QString &script) {
    QStringList statements;
    QString statement;
    const auto finish = [&] {
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
        statement.clear();
    };
    qsizetype i = 0;
    while (i < script.size()) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            i = end < 0 ? script.size() : end;
            statement += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A doubled quote stands for itself and keeps the text open.
            qsizetype end = i + 1;
            while (end < script.size()) {
                if (script[end] == c && !(end + 1 < script.size() && script[end + 1] == c))
                    break;
                // In 'it''s' the doubled quote is stepped over as a pair, and the loop stops at
                // the last one.
                end += script[end] == c ? 2 : 1;
            }
            end = std::min(end + 1, script.size());
            statement += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'$') {
            const QString tag = dollarTagAt(script, i);
            if (!tag.isEmpty()) {
                // The whole tag is searched for, so a "$$" inside a $f$ body does not close it.
                const qsizetype close = script.indexOf(tag, i + tag.size());
                const qsizetype end = close < 0 ? script.size() : close + tag.size();
                statement += script.mid(i, end - i);
                i = end;
                continue;
            }
        }
        if (c == u';') {
            finish();
            ++i;
            continue;
        }
        statement += c;
        ++i;
    }
    finish();
    return statements;
}
