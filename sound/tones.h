#pragma once

#include "sound_cue.h"

#include <QByteArray>
#include <QList>

// One note of a cue: a sine at hertz for milliseconds, faded in and out over FadeMilliseconds,
// then gapMilliseconds of silence.
struct ToneNote {
    double hertz = 0;
    int milliseconds = 0;
    int gapMilliseconds = 0;
};

constexpr int FadeMilliseconds = 5;

// The notes of cue: letters A to D are C5, E5, G5 and C6 for 60 ms; the buzz is a G3 of
// 120 ms, below every letter; the chord rises, the held tone falls, the completion climbs
// three notes, and the overrun is three short high beeps.
QList<ToneNote> CueNotes(SoundCue cue);

// The cue as 16-bit signed little-endian mono PCM at sampleRate (8,000 Hz and up).
QByteArray CuePcm(SoundCue cue, int sampleRate);
