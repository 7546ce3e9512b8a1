/*
 * Logs cues as short names for tests to compare, and reports problems at once, inside open or
 * startSpeech, through whichever handler is set.
 */
#include "heads_down/fake_sound_output.h"

void FakeSoundOutput::open() {
    opened = deviceProblem.isEmpty();
    if (!opened && fail)
        fail(deviceProblem);
}

// An empty speechProblem reports that speech works.
void FakeSoundOutput::startSpeech() {
    if (speechKnown)
        speechKnown(speechProblem);
}

void FakeSoundOutput::play(SoundCue cue) {
    // In the order of SoundCue.
    static const char *const names[] = {"A",    "B",        "C",    "D",      "buzz", "chord",
                                        "held", "complete", "over", "dialog", "tick", "mismatch"};
    if (opened)
        heard << QString::fromLatin1(names[int(cue)]);
}
