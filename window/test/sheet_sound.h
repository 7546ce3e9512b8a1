#pragma once

#include "sound_mode.h"
#include "test/sheet_entry.h"

#include <QString>

#include <functional>

class SoundOutput;

// The sound of a test keyed whole, as the user's sound setting has it (see SoundMode): each
// item answered sounds its letter's tone (in 朗读, the letter is spoken), an item left blank a
// soft tick, every fifth item a tone of its own, a recorded sheet the chord and a dropped key
// the buzz. The sound plugin is loaded only when the setting is on.
class SheetSound {
public:
    SheetSound();

    // Loads and opens the sound, when the setting is on: for after the first frame.
    void start();
    // cue, for letter, the answer just given (a space for 未作答).
    void play(SheetCue cue, QChar letter);

    // Told why the sound cannot be heard.
    std::function<void(const QString &problem)> failed;

private:
    SoundMode mode_;
    SoundOutput *output_ = nullptr;
};
