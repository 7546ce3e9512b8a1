#pragma once

#include "sound_output.h"

#include <QStringList>

// For tests: a sound output that writes down what it is asked to play ("A", "buzz", "chord",
// "held", "complete", "over", "say B"), and can lack a device or speech.
class FakeSoundOutput : public SoundOutput {
public:
    bool open(QString *reason) override;
    void close() override { opened = false; }
    void play(SoundCue cue) override;
    QString speechUnavailable() override { return speechProblem; }
    void speak(const QString &letter) override { heard << QStringLiteral("say ") + letter; }
    void setFailureHandler(std::function<void(const QString &)> handler) override {
        fail = std::move(handler);
    }
    void setFirstFrameHandler(std::function<void()>) override {}

    QStringList heard;
    bool opened = false;
    // Why open fails; it works when empty.
    QString deviceProblem;
    QString speechProblem;
    std::function<void(const QString &)> fail;
};
