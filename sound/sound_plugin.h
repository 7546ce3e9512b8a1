#pragma once

#include "cue_mixer.h"
#include "sound_output.h"

#include <QObject>

#include <memory>

class QAudioSink;
class QIODevice;
class QTimer;
class QTextToSpeech;

// SoundOutput with Qt Multimedia (one stream, kept fed with silence, written to as soon as a
// cue is played) and Qt TextToSpeech.
class SoundPlugin : public QObject, public SoundOutput {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundOutput_iid)
    Q_INTERFACES(SoundOutput)

public:
    SoundPlugin();
    ~SoundPlugin() override;

    bool open(QString *reason) override;
    void close() override;
    void play(SoundCue cue) override;
    QString speechUnavailable() override;
    void speak(const QString &letter) override;
    void setFailureHandler(std::function<void(const QString &)> handler) override {
        failed_ = std::move(handler);
    }
    void setFirstFrameHandler(std::function<void()> handler) override {
        mixer_.firstFrame = std::move(handler);
    }

private:
    void startSpeech();
    // Writes what the output has room for.
    void feed();

    CueMixer mixer_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice *device_ = nullptr;
    QTimer *feeder_;
    std::unique_ptr<QTextToSpeech> speech_;
    QString speechProblem_;
    bool speechStarted_ = false;
    std::function<void(const QString &)> failed_;
};
