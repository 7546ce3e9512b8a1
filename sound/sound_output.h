#pragma once

#include "sound_cue.h"

#include <QString>
#include <QtPlugin>

#include <functional>

// The sound of heads-down entry: cues played on the default output, and letters spoken. It
// lives in a plugin (see LoadSoundOutput), so that its media libraries are loaded only when
// an operator turns sound on. Every call returns at once: no sound ever waits on the device.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Opens one stream on the default output and keeps it open until close; false, with why
    // in *reason, when there is no output or it cannot be opened.
    virtual bool open(QString *reason) = 0;
    virtual void close() = 0;
    // Plays cue now, over whatever cue is still sounding. Nothing while closed.
    virtual void play(SoundCue cue) = 0;

    // Empty when letters can be spoken; otherwise why not. The first call starts the speech
    // engine.
    virtual QString speechUnavailable() = 0;
    // Speaks letter, cutting short the letter still being spoken.
    virtual void speak(const QString &letter) = 0;

    // Called, once, when an open stream fails later (the device went away), with why.
    virtual void setFailureHandler(std::function<void(const QString &reason)> handler) = 0;
    // Called when the first frame of a cue is handed to the output (for the latency
    // benchmark).
    virtual void setFirstFrameHandler(std::function<void()> handler) = 0;
};

#define SoundOutput_iid "com.korvel.Zelvora.SoundOutput/1"
Q_DECLARE_INTERFACE(SoundOutput, SoundOutput_iid)
