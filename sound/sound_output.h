#pragma once

#include "sound_cue.h"

#include <QString>
#include <QtPlugin>

#include <functional>

// The sound of heads-down entry: cues played on the default output, and letters spoken. It
// lives in a plugin (see LoadSoundOutput), so that its media libraries are loaded only when
// an operator turns sound on. Every call returns at once: typing never waits on the device.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Opens one stream on the default output and keeps it open until close. When there is no
    // output or it cannot be opened, now or later (the device went away), the failure
    // handler says why; the stream is then opened again at a cue, at most every two seconds,
    // so a sound server that restarts is heard again.
    virtual void open() = 0;
    virtual void close() = 0;
    // Plays cue now, over whatever cue is still sounding. Nothing while closed.
    virtual void play(SoundCue cue) = 0;

    // Starts the speech engine and warms it with a silent letter, so that the first letter
    // spoken comes as soon as the later ones; the speech handler then says whether it speaks.
    virtual void startSpeech() = 0;
    // Speaks letter, cutting short the letter still being spoken. An engine that failed is
    // started again, at most every two seconds.
    virtual void speak(const QString &letter) = 0;

    // Called on the window's thread with why the output cannot play, and with an empty reason
    // once it plays again.
    virtual void setFailureHandler(std::function<void(const QString &reason)> handler) = 0;
    // Called on the window's thread once the speech engine is known: an empty problem when it
    // speaks.
    virtual void setSpeechHandler(std::function<void(const QString &problem)> handler) = 0;
    // Called, on the sound's own thread, when the first frame of a cue is written to the
    // output (for the latency benchmark).
    virtual void setFirstFrameHandler(std::function<void()> handler) = 0;

    // Closes the stream and ends the sound's thread (the application's quitting does it too),
    // waiting up to two seconds. False when the thread is stuck in a sound server that does
    // not answer: the process must then end with _exit, since the media libraries' exit
    // handlers would wait for that thread forever.
    virtual bool end() = 0;
};

#define SoundOutput_iid "com.korvel.Zelvora.SoundOutput/2"
Q_DECLARE_INTERFACE(SoundOutput, SoundOutput_iid)
