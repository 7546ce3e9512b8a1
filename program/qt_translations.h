#pragma once

// Installs Qt's own Chinese texts (qtbase_zh_CN: the text boxes' context menus, the standard
// dialogs' buttons) whatever the locale, so every standard text speaks the window's
// language. Before the first widget is made. The file is read on the first call only; later
// applications of the process get the same translations. Returns false when the translation
// file is missing (Debian's qt6-translations-l10n); Qt's texts then stay English.
bool InstallQtTranslations();
