#pragma once

#include "sound_output.h"

#include <QStringList>

// For tests: a sound output that writes down what it is asked to play ("A", "buzz", "chord",
// "held", "complete", "over", "say B"), and can lack a device or speech.
class FakeSoundOutput : public SoundOutput {
public:
    void open() override;
    void close() override { opened = false; }
    void play(SoundCue cue) override;
    void startSpeech() override;
    void speak(const QString &letter) override { heard << QStringLiteral("say ") + letter; }
    void setFailureHandler(std::function<void(const QString &)> handler) override {
        fail = std::move(handler);
    }
    void setSpeechHandler(std::function<void(const QString &)> handler) override {
        speechKnown = std::move(handler);
    }
    void setFirstFrameHandler(std::function<void()>) override {}
    bool end() override { return true; }

    QStringList heard;
    bool opened = false;
    // Why open fails; it works when empty.
    QString deviceProblem;
    QString speechProblem;
    std::function<void(const QString &)> fail;
    std::function<void(const QString &)> speechKnown;
};
