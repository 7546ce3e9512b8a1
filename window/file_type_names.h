#pragma once

#include <QFileIconProvider>

// The names the file dialogs' type column gives, in Chinese whatever the machine's locale (the
// MIME database's comments follow the locale, English where none is named): the program's own
// for the types it reads and writes, "文件夹" for a folder, and "<SUFFIX> 文件" for the rest.
class FileTypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override;
};
