/*
 * Turns a tally into rows of text fields and writes such rows as CSV or as tab-separated text.
 * ResultTable decides what the cells say; both writers pass their rows through joined, which takes
 * the separator, the line end, the characters that call for quotes and whether formulas are
 * guarded. Guarding runs before quoting, so the added apostrophe lands inside the quotes.
 */
#include "result_table.h"

#include "add_sum.h"
#include "share_format.h"

namespace {

const QString formulaStarts = QStringLiteral("=+-@\t\r");

QString quoted(const QString &field, QStringView specials) {
    if (std::none_of(specials.begin(), specials.end(),
                     [&field](QChar c) { return field.contains(c); }))
        return field;
    return u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Whether field is a number as the tables write one: a count, a fraction, a share with "%".
bool isNumber(const QString &field) {
    // A share such as "-00.96%" loses its percent sign and parses as -0.96, so it gets no
    // apostrophe although it starts with "-".
    bool ok = false;
    (field.endsWith(u'%') ? field.chopped(1) : field).toDouble(&ok);
    return ok;
}

QString joined(const QList<QStringList> &rows, QChar separator, QStringView specials,
               const QString &lineEnd, bool guardFormulas) {
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &field : row)
            fields << quoted(guardFormulas ? AsSpreadsheetText(field) : field, specials);
        // The last row gets its line end too; no rows give an empty text.
        text += fields.join(separator) + lineEnd;
    }
    return text;
}

} // namespace

QString AsSpreadsheetText(const QString &field) {
    if (field.isEmpty() || !formulaStarts.contains(field.front()) || isNumber(field))
        return field;
    return u'\'' + field;
}

QString FromSpreadsheetText(const QString &field) {
    // The apostrophe comes off only where AsSpreadsheetText would put it back: "'=1+1" gives
    // "=1+1", but "'abc" and "'-5" stay whole.
    return field.size() > 1 && field.front() == u'\'' && AsSpreadsheetText(field.mid(1)) == field
               ? field.mid(1)
               : field;
}

QList<QStringList> ResultTable(const ReportTexts &texts, const QString &note) {
    const qint64 total = TotalOf(texts.counts);
    QList<QStringList> rows{{QStringLiteral("答案"), QStringLiteral("计数"), QStringLiteral("比例"),
                             QStringLiteral("百分比")}};
    for (size_t n = 0; n < texts.counts.size(); ++n) {
        const qint64 count = texts.counts[n];
        // A total of 0 must not reach the share functions, which divide by it. The number passed
        // for the letter starts at 1.
        rows.append({AnswerLetter(quint8(n + 1)), QString::number(count),
                     total ? ShareFraction(count, total) : QString(),
                     total ? FormatShare(count, total) : QString()});
    }
    rows.append({QStringLiteral("总计"), QString::number(total), QString(), QString()});
    rows.append({QStringLiteral("平均"), FormatMean(total), QString(), QString()});
    if (const std::optional<ItemAnalysis> &analysis = texts.analysis) {
        rows.append({QStringLiteral("正确答案"), analysis->key, QString(), QString()});
        rows.append(
            {QStringLiteral("正确率"), QString(), CorrectShareFraction(*analysis),
             analysis->total ? FormatShare(analysis->correct, analysis->total) : QString()});
        // When it holds no value the row is left out; a stored 0 still gives one.
        if (analysis->unanswered)
            rows.append({QStringLiteral("未作答"), QString::number(*analysis->unanswered),
                         QString(), QString()});
    }
    rows.append({QStringLiteral("备注"), note, QString(), QString()});
    return rows;
}

QByteArray ToCsv(const QList<QStringList> &rows, bool byteOrderMark) {
    const QByteArray text = joined(rows, u',', u",\"\r\n", QStringLiteral("\r\n"), true).toUtf8();
    return byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

QString ToTabSeparated(const QList<QStringList> &rows) {
    return joined(rows, u'\t', u"\t\"\r\n", QStringLiteral("\n"), false);
}
