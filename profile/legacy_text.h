#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Text written by the Windows program in the ANSI code page of Chinese Windows (GBK).

// bytes decoded as GB18030, a superset of GBK; nothing when they are not valid GB18030 (a
// cut-off sequence at the end included).
std::optional<QString> DecodeGb18030(QByteArrayView bytes);

// text in GB18030 (which covers all of Unicode), for a file a spreadsheet saved so.
QByteArray EncodeGb18030(const QString &text);

// Whether bytes are valid UTF-8, decoded without state, so a cut-off sequence at the end
// counts as invalid.
bool IsValidUtf8(QByteArrayView bytes);
