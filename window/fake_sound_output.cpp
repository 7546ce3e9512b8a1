/*
 * Plays nothing: a cue that arrives after a successful open becomes a word appended to heard, for
 * a test to compare. Handlers run inside the call that triggers them, so a test needs no waiting.
 */
#include "fake_sound_output.h"

void FakeSoundOutput::open() {
    opened = deviceProblem.isEmpty();
    if (!opened && fail)
        fail(deviceProblem);
}

void FakeSoundOutput::startSpeech() {
    if (speechKnown)
        speechKnown(speechProblem);
}

void FakeSoundOutput::play(SoundCue cue) {
    if (!opened)
        return;
    switch (cue) {
    case SoundCue::LetterA:
    case SoundCue::LetterB:
    case SoundCue::LetterC:
    case SoundCue::LetterD:
        // The distance from LetterA picks the letter, 2 giving "C", so the four cues must stay
        // consecutive and in order in SoundCue.
        heard << QString(QChar(u'A' + (int(cue) - int(SoundCue::LetterA))));
        return;
    case SoundCue::Dropped:
        heard << QStringLiteral("buzz");
        return;
    case SoundCue::Recorded:
        heard << QStringLiteral("chord");
        return;
    case SoundCue::Held:
        heard << QStringLiteral("held");
        return;
    case SoundCue::StackComplete:
        heard << QStringLiteral("complete");
        return;
    case SoundCue::StackOver:
        heard << QStringLiteral("over");
        return;
    }
}
