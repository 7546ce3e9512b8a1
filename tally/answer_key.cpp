/*
 * Turns typed text into an answer key, keeps that key in the tally file and decides whether an
 * answer matches it. Reading and typing go through the same NormalizeKey, so callers see one form
 * of a key; SetAnswerKey stores what it is given and relies on the caller for that form.
 */
#include "answer_key.h"

#include "mRWINI.h"
#include "profile_format.h"

#include <algorithm>

std::optional<QString> NormalizeKey(const QString &text) {
    QString letters;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'D')
            letters += c;
        else if (u >= u'a' && u <= u'd')
            letters += QChar(char16_t(u - u'a' + u'A'));
        else if (u >= u'1' && u <= u'4')
            letters += QChar(char16_t(u - u'1' + u'A'));
        else
            return std::nullopt;
    }
    if (letters.isEmpty())
        return std::nullopt;
    // std::unique drops only neighbouring duplicates, so the letters must be sorted first: "bB2"
    // becomes BBB and then B.
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    return letters;
}

QString ReadAnswerKey() {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return QString();
    const std::optional<QByteArray> stored = profile::findValue(*content, "Key", "Answer");
    // A stored value is normalized again, so a hand-edited "ca" reads as "AC" and an unusable one
    // as no key.
    return stored ? NormalizeKey(QString::fromLatin1(*stored)).value_or(QString()) : QString();
}

StoreStatus SetAnswerKey(const QString &key) {
    return mRWINI::Change(0, [key] {
        const std::optional<QByteArray> content = mRWINI::ReadIniFile();
        // The batch fails with the read's reason.
        if (!content)
            return StoreStatus();
        mRWINI::WriteIniFile(key.isEmpty()
                                 ? profile::withoutSection(*content, "Key")
                                 : profile::withValue(*content, "Key", "Answer", key.toLatin1()));
        return StoreStatus();
    });
}

bool IsCorrectAnswer(QChar answer, const QString &key) {
    return answer >= u'A' && answer <= u'D' && key.contains(answer);
}
