#include "note_wrap.h"

#include <QTextBoundaryFinder>

QTextOption::WrapMode NoteWrapMode(QStringView text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.data(), int(text.size()));
    qsizetype previous = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        // The blanks after a word hang at the end of its line.
        qsizetype end = next;
        while (end > previous && text[end - 1].isSpace())
            --end;
        if (end - previous > LongestWrappedWord)
            return QTextOption::WrapAnywhere;
        previous = next;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
