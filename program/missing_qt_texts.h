#pragma once

#include <QTranslator>

// Chinese for the few standard texts that Qt's own Chinese file lacks (the file dialog's
// "Folder", "Drive"); installed after it, it answers only for those.
class MissingQtTexts : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};
