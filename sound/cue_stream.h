#pragma once

#include "sound_cue.h"

#include <QIODevice>
#include <QList>

#include <functional>

// The samples an output stream reads: the cues being played mixed together, and silence
// when there are none, so the stream never runs dry. 16-bit signed mono PCM.
class CueStream : public QIODevice {
public:
    explicit CueStream(QObject *parent = nullptr);

    // At the stream's sample rate; set before the first play.
    void setSampleRate(int rate) { rate_ = rate; }
    // Mixes cue in from the next sample read.
    void play(SoundCue cue);
    // Whether a cue is still to be read.
    bool playing() const { return !cues_.isEmpty(); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // Called when a read hands out the first samples of a cue.
    std::function<void()> firstFrame;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Playing {
        QByteArray pcm;
        qsizetype position = 0;
    };
    QList<Playing> cues_;
    int rate_ = 48000;
};
