#pragma once

#include "sound_cue.h"

#include <QByteArray>
#include <QList>

#include <functional>

// The cues being played, mixed together as 16-bit signed mono PCM and handed out as the
// output has room for them, with silence between them so the output never runs dry (an output
// that ran dry, or went to sleep, starts the next cue late).
class CueMixer {
public:
    // At the output's sample rate; set before the first play.
    void setSampleRate(int rate) { rate_ = rate; }
    // Mixes cue in from the next samples taken.
    void play(SoundCue cue);
    // Whether samples of a cue are still to be taken.
    bool playing() const { return !cues_.isEmpty(); }
    // maxBytes of the mix (whole samples), silence where no cue plays.
    QByteArray take(qint64 maxBytes);

    // Called when take hands out the first samples of a cue.
    std::function<void()> firstFrame;

private:
    struct Playing {
        QByteArray pcm;
        qsizetype position = 0;
    };
    QList<Playing> cues_;
    int rate_ = 48000;
};
