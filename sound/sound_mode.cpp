/*
 * Maps the sound mode to a word in the settings and back, and steps through the modes in a ring.
 */
#include "sound_mode.h"

#include <QSettings>

namespace {
const char *const key = "Sound/mode";
}

SoundMode ReadSoundMode() {
    const QString text = QSettings().value(key).toString();
    if (text == QLatin1String("tones"))
        return SoundMode::Tones;
    if (text == QLatin1String("speech"))
        return SoundMode::Speech;
    // A missing value reads as an empty string and ends here, as an unknown word does.
    return SoundMode::Off;
}

void WriteSoundMode(SoundMode mode) {
    QSettings settings;
    // These words must stay the ones ReadSoundMode compares with, or a stored mode reads back as
    // Off.
    settings.setValue(key, mode == SoundMode::Tones    ? QStringLiteral("tones")
                           : mode == SoundMode::Speech ? QStringLiteral("speech")
                                                       : QStringLiteral("off"));
}

SoundMode NextSoundMode(SoundMode mode) {
    switch (mode) {
    case SoundMode::Off:
        return SoundMode::Tones;
    case SoundMode::Tones:
        return SoundMode::Speech;
    case SoundMode::Speech:
        break;
    }
    return SoundMode::Off;
}
