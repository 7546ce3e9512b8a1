#pragma once

#include "cue_mixer.h"
#include "sound_cue.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>

class QAudioSink;
class QIODevice;
class QTextToSpeech;
class QTimer;

// The sound itself, on a thread of its own (see SoundPlugin): one Qt Multimedia stream on
// the default output, kept fed with silence and written to as soon as a cue is played, and
// Qt TextToSpeech for the letters. Nothing it does waits on the window, nor the window on it.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    SoundPlayer();
    ~SoundPlayer() override;

    // Called on the player's thread when the first frame of a cue is written.
    CueMixer mixer;

public slots:
    // Opens the stream, unless it is open; failed says why it could not. Until close, a cue
    // opens it again when it failed (see SoundOutput::open).
    void open();
    void close();
    void play(SoundCue cue);
    // Starts the speech engine, unless it was started; speechKnown says whether it speaks.
    void startSpeech();
    // Speaks letter, cutting short the letter still being spoken; starts an engine that
    // failed again, at most every two seconds.
    void speak(const QString &letter);

signals:
    // Why the stream failed; empty once it plays again after a failure.
    void failed(const QString &reason);
    // Empty when letters can be spoken; otherwise why not.
    void speechKnown(const QString &problem);

private:
    void openStream();
    // Writes what the output has room for.
    void feed();
    void fail(const QString &reason);
    void startEngine();

    std::unique_ptr<QAudioSink> sink_;
    QIODevice *device_ = nullptr;
    QTimer *feeder_ = nullptr;
    // Between open and close: a failed stream is opened again.
    bool wanted_ = false;
    bool failing_ = false;
    QElapsedTimer lastOpen_;
    std::unique_ptr<QTextToSpeech> speech_;
    QElapsedTimer lastSpeechStart_;
    QString speechProblem_;
};
