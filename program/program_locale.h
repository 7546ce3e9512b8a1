#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// The locale whose names, sizes and dates the standard dialogs use (QLocale::system()):
// where the system's is unset, C or POSIX, it is Chinese (China), so the file dialogs speak
// as the window does ("69 字节", "2026/12/24"); any other locale stays as the system sets it.
// Called first in main, before any application: Qt reads the locale's variables once, on
// the first call of QLocale::system(); they are set for that read only and put back, so the C
// library and the programs started from this one (the speech server) keep the system's own.
void ChooseProgramLocale();

// The locale the variables name, as Qt reads them (LC_ALL, else each category's, else LANG);
// nothing when that is unset, C or POSIX. getenv: the variables' values, empty when unset.
std::optional<QByteArray> NamedLocale(const std::function<QByteArray(const char *)> &getenv);
