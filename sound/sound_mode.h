#pragma once

// Whether keys sound, kept in the user's settings (group "Sound", key "mode": "off", "tones"
// or "speech"), so that it holds for every tally and can be set without the window.
enum class SoundMode { Off, Tones, Speech };

// The stored mode; Off when there is none or it is not one of the three (left as it is).
SoundMode ReadSoundMode();
void WriteSoundMode(SoundMode mode);
// Off, tones, speech, then off again: what Ctrl+T moves to.
SoundMode NextSoundMode(SoundMode mode);
