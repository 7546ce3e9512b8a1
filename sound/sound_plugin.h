#pragma once

#include "sound_output.h"

#include "worker_thread.h"

#include <QObject>

class SoundPlayer;

// The plugin's SoundOutput: every call is passed to a SoundPlayer on a thread of its own and
// returns at once, so a slow or stuck sound server never holds up typing; what the player
// reports comes back on the window's thread. Once ended, every call does nothing.
class SoundPlugin : public QObject, public SoundOutput {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundOutput_iid)
    Q_INTERFACES(SoundOutput)

public:
    SoundPlugin();
    ~SoundPlugin() override;

    void open() override;
    void close() override;
    void play(SoundCue cue) override;
    void startSpeech() override;
    void speak(const QString &letter) override;
    void setFailureHandler(std::function<void(const QString &)> handler) override {
        failed_ = std::move(handler);
    }
    void setSpeechHandler(std::function<void(const QString &)> handler) override {
        speechKnown_ = std::move(handler);
    }
    void setFirstFrameHandler(std::function<void()> handler) override;
    bool end() override;

private:
    SoundPlayer *player_;
    WorkerThread thread_;
    std::function<void(const QString &)> failed_;
    std::function<void(const QString &)> speechKnown_;
};
