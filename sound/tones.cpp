/*
 * Turns a cue into sound in two steps: CueNotes gives its notes, and CuePcm renders them one after
 * another into a single buffer, computing each sample from its index and the rate.
 */
#include "tones.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

// Any character but B, C or D, lower case included, gets the cue of A, so the caller must pass a
// mapped letter.
SoundCue LetterCue(char letter) {
    switch (letter) {
    case 'B':
        return SoundCue::LetterB;
    case 'C':
        return SoundCue::LetterC;
    case 'D':
        return SoundCue::LetterD;
    default:
        return SoundCue::LetterA;
    }
}

namespace {

constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50, E6 = 1318.51, G6 = 1567.98,
                 A5 = 880.00, G4 = 392.00, D4 = 293.66, G3 = 196.00, A6 = 1760.00;

// A quarter of full scale: clear on any speaker, and mixed cues do not clip.
constexpr double amplitude = 0.25 * 32767;

} // namespace

QList<ToneNote> CueNotes(SoundCue cue) {
    switch (cue) {
    case SoundCue::LetterA:
        return {{C5, 60, 0}};
    case SoundCue::LetterB:
        return {{E5, 60, 0}};
    case SoundCue::LetterC:
        return {{G5, 60, 0}};
    case SoundCue::LetterD:
        return {{C6, 60, 0}};
    case SoundCue::Dropped:
        return {{G3, 120, 0}};
    case SoundCue::Recorded:
        return {{A5, 70, 0}, {E6, 90, 0}};
    case SoundCue::Held:
        return {{E5, 110, 0}, {G4, 160, 0}};
    case SoundCue::StackComplete:
        return {{C6, 90, 0}, {E6, 90, 0}, {G6, 160, 0}};
    case SoundCue::StackOver:
        // The last beep has no gap, so the cue lasts 200 ms: three beeps of 40 and two gaps of 40.
        return {{A6, 40, 40}, {A6, 40, 40}, {A6, 40, 0}};
    case SoundCue::DialogOpened:
        return {{G3, 90, 0}, {D4, 150, 0}};
    case SoundCue::Matched:
        return {{A6, 25, 0}};
    case SoundCue::Mismatched:
        return {{D4, 90, 50}, {G3, 140, 0}};
    case SoundCue::FifthItem:
        return {{G6, 70, 0}};
    case SoundCue::Blank:
        return {{G4, 30, 0}};
    }
    // Reached only by a value outside the enum; its PCM is then empty.
    return {};
}

QByteArray CuePcm(SoundCue cue, int sampleRate) {
    QByteArray pcm;
    for (const ToneNote &note : CueNotes(cue)) {
        // Multiplied before dividing, to keep precision: at 48000 Hz a 60 ms note has 2880 samples
        // and its fade 240.
        const qsizetype samples = qsizetype(note.milliseconds) * sampleRate / 1000;
        const qsizetype fade = qsizetype(FadeMilliseconds) * sampleRate / 1000;
        const qsizetype gap = qsizetype(note.gapMilliseconds) * sampleRate / 1000;
        const qsizetype start = pcm.size();
        pcm.resize(start + (samples + gap) * 2);
        // Taken after the resize, which may move the buffer.
        char *out = pcm.data() + start;
        for (qsizetype n = 0; n < samples + gap; ++n) {
            double value = 0;
            if (n < samples) {
                // Raised-cosine fades: no click at either end.
                const qsizetype edge = std::min(n, samples - 1 - n);
                // Edge is the distance to the nearer end of the note: with a fade of 240, the gain
                // is 0 at edge 0, 0.5 at 120 and 1 from 240 on.
                const double envelope =
                    edge >= fade ? 1.0
                                 : 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / fade);
                value = amplitude * envelope *
                        std::sin(2 * std::numbers::pi * note.hertz * double(n) / sampleRate);
            }
            // The gap's zeros are written too, since resize leaves the new bytes uninitialised.
            qToLittleEndian<qint16>(qint16(std::lround(value)), out + 2 * n);
        }
    }
    return pcm;
}
