#include "test/sheet_paste.h"

#include "answer_letters.h"

namespace {

// The answer of one character, a space for 未作答; others counts what is not an answer.
QChar characterAnswer(QChar c, int *others) {
    // The letters themselves first: a large paste is millions of them.
    if (c >= u'A' && c <= u'D')
        return c;
    if (c == u'-' || c == u' ')
        return u' ';
    const QChar letter = TypedAnswer(c);
    if (letter.isNull()) {
        ++*others;
        return u' ';
    }
    return letter;
}

// The answer of one cell's text, as characterAnswer has it; an empty cell is 未作答.
QChar itemAnswer(QStringView item, int *others) {
    if (item.isEmpty())
        return u' ';
    if (item.size() > 1) {
        ++*others;
        return u' ';
    }
    return characterAnswer(item[0], others);
}

} // namespace

SheetPaste ReadSheetPaste(const QString &text, int items) {
    SheetPaste paste;
    // Read in place, a line at a time: a paste may hold millions of characters. A CR is no
    // character of a sheet, wherever it stands.
    const bool hasCarriageReturns = text.contains(u'\r');
    const QString withoutReturns = hasCarriageReturns ? QString(text).remove(u'\r') : QString();
    const QStringView whole = hasCarriageReturns ? QStringView(withoutReturns) : QStringView(text);
    qsizetype index = 0;
    for (const QStringView line : whole.tokenize(u'\n')) {
        ++index;
        // A spreadsheet's row of empty cells is a sheet left blank; an empty line is nothing.
        const bool hasTabs = line.contains(u'\t');
        if (!hasTabs && line.trimmed().isEmpty())
            continue;
        // Items the line does not reach stay 未作答.
        QString sheet(items, u' ');
        QChar *answers = sheet.data();
        bool tooLong = false;
        if (hasTabs) {
            QList<QStringView> fields;
            for (const QStringView field : line.split(u'\t'))
                fields << field.trimmed();
            // Empty cells after the last item are no items (a copy one column too wide).
            while (fields.size() > items && fields.last().isEmpty())
                fields.removeLast();
            tooLong = fields.size() > items;
            for (qsizetype n = 0; !tooLong && n < fields.size(); ++n)
                answers[n] = itemAnswer(fields[n], &paste.others);
        } else {
            // A character per item, read as it stands: no text of its own for each.
            tooLong = line.size() > items;
            for (qsizetype n = 0; !tooLong && n < line.size(); ++n)
                answers[n] = characterAnswer(line[n], &paste.others);
        }
        if (tooLong) {
            paste.sheets.clear();
            paste.others = 0;
            paste.longLine = index;
            return paste;
        }
        paste.sheets << sheet;
    }
    return paste;
}
