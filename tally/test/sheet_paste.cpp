#include "test/sheet_paste.h"

#include "answer_letters.h"

namespace {

// The answer of one item's text, a space for 未作答; others counts what is not an answer.
QChar itemAnswer(const QString &item, int *others) {
    if (item.isEmpty() || item == u"-" || item == u" ")
        return u' ';
    const QChar letter = item.size() == 1 ? TypedAnswer(item[0]) : QChar();
    if (letter.isNull()) {
        ++*others;
        return u' ';
    }
    return letter;
}

} // namespace

SheetPaste ReadSheetPaste(const QString &text, int items) {
    SheetPaste paste;
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        // A spreadsheet's row of empty cells is a sheet left blank; an empty line is nothing.
        if (!line.contains(u'\t') && line.trimmed().isEmpty())
            continue;
        QStringList fields;
        if (line.contains(u'\t')) {
            for (const QString &field : line.split(u'\t'))
                fields << field.trimmed();
            // Empty cells after the last item are no items (a copy one column too wide).
            while (fields.size() > items && fields.last().isEmpty())
                fields.removeLast();
        } else {
            for (const QChar c : line)
                fields << QString(c);
        }
        if (fields.size() > items) {
            paste.sheets.clear();
            paste.others = 0;
            paste.longLine = index + 1;
            return paste;
        }
        QString sheet;
        for (const QString &field : fields)
            sheet += itemAnswer(field, &paste.others);
        paste.sheets << sheet.leftJustified(items, u' ');
    }
    return paste;
}
