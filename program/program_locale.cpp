#include "program_locale.h"

#include <QLocale>
#include <QtGlobal>

namespace {

// What Qt reads for QLocale::system() when LC_ALL is unset: each category's variable, LANG
// for those unset.
constexpr const char *categories[] = {"LC_NUMERIC",     "LC_TIME",    "LC_MONETARY", "LC_MESSAGES",
                                      "LC_MEASUREMENT", "LC_COLLATE", "LANG"};

// Unset, or C or POSIX with any code set or modifier (C.UTF-8, POSIX@euro).
bool isUnset(const QByteArray &name) {
    qsizetype end = 0;
    while (end < name.size() && name[end] != '.' && name[end] != '@')
        ++end;
    const QByteArray base = name.first(end);
    return base.isEmpty() || base == "C" || base == "POSIX";
}

} // namespace

std::optional<QByteArray> NamedLocale(const std::function<QByteArray(const char *)> &getenv) {
    if (const QByteArray all = getenv("LC_ALL"); !all.isEmpty())
        return isUnset(all) ? std::nullopt : std::optional(all);
    // A machine with only some categories set (LC_TIME=de_DE) has chosen a locale.
    for (const char *category : categories) {
        if (const QByteArray value = getenv(category); !isUnset(value))
            return value;
    }
    return std::nullopt;
}

void ChooseProgramLocale() {
    if (NamedLocale([](const char *name) { return qgetenv(name); }))
        return;
    const QByteArray all = qgetenv("LC_ALL");
    const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    QLocale::system();
    // Everything else keeps the locale it had (numbers in boxes, the speech engine's voice).
    QLocale::setDefault(QLocale::c());
    if (wasSet)
        qputenv("LC_ALL", all);
    else
        qunsetenv("LC_ALL");
}
