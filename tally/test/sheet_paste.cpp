#include "test/sheet_paste.h"

#include "answer_letters.h"

namespace {

// The answer of one character, a space for 未作答; others counts what is not an answer.
QChar characterAnswer(QChar c, int *others) {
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
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines[index];
        // A spreadsheet's row of empty cells is a sheet left blank; an empty line is nothing.
        if (!line.contains(u'\t') && line.trimmed().isEmpty())
            continue;
        QString sheet;
        bool tooLong = false;
        if (line.contains(u'\t')) {
            QList<QStringView> fields;
            for (const QStringView field : QStringView(line).split(u'\t'))
                fields << field.trimmed();
            // Empty cells after the last item are no items (a copy one column too wide).
            while (fields.size() > items && fields.last().isEmpty())
                fields.removeLast();
            tooLong = fields.size() > items;
            for (qsizetype n = 0; !tooLong && n < fields.size(); ++n)
                sheet += itemAnswer(fields[n], &paste.others);
        } else {
            // A character per item, read as it stands: no text of its own for each.
            tooLong = line.size() > items;
            for (qsizetype n = 0; !tooLong && n < line.size(); ++n)
                sheet += characterAnswer(line[n], &paste.others);
        }
        if (tooLong) {
            paste.sheets.clear();
            paste.others = 0;
            paste.longLine = index + 1;
            return paste;
        }
        paste.sheets << sheet.leftJustified(items, u' ');
    }
    return paste;
}
