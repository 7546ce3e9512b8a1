#pragma once

#include <QChar>

// The ASCII answer that a full-width one stands for (Ａ–Ｄ, ａ–ｄ, １–４, as an input method in
// full-width mode types them); every other character as it is.
QChar NarrowAnswer(QChar typed);

// The answer letter A to D that typed stands for (A–D, a–d, 1–4, full width too); a null
// character for anything else.
QChar TypedAnswer(QChar typed);
