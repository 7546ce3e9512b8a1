#include "sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A short buffer keeps a cue close to its key.
constexpr int bufferMilliseconds = 40;
// The output is topped up this often, with silence between cues.
constexpr int feedMilliseconds = 10;
// A failed stream or speech engine is tried again no more often than this.
constexpr qint64 retryMilliseconds = 2000;

QString describe(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("无法打开声音输出设备");
    case QAudio::IOError:
        return QStringLiteral("声音输出设备读写出错");
    case QAudio::FatalError:
        return QStringLiteral("声音输出设备已不可用");
    case QAudio::UnderrunError:
    case QAudio::NoError:
        break;
    }
    return QString();
}

// espeak-ng's Mandarin voice, which Qt lists without a language: espeak-ng names the language
// "cmn", which QLocale does not know. The one that reads Latin letters as English comes
// first, then any other.
std::optional<QVoice> mandarinVoice(QTextToSpeech &speech) {
    const QLocale before = speech.locale();
    if (before != QLocale::c())
        speech.setLocale(QLocale::c());
    const QList<QVoice> voices = speech.availableVoices();
    for (const QLatin1String prefix : {QLatin1String("Chinese (Mandarin, latin as English)"),
                                       QLatin1String("Chinese (Mandarin")}) {
        const auto found = std::find_if(voices.begin(), voices.end(), [&](const QVoice &voice) {
            return voice.name().startsWith(prefix);
        });
        if (found != voices.end())
            return *found;
    }
    speech.setLocale(before);
    return std::nullopt;
}

// Every word the program speaks is Chinese (the mode's name after Ctrl+T), so its voice is a
// Chinese one where the engine has it; espeak-ng's Mandarin voice reads the letters A to D as
// letters. Otherwise the letters are spoken in the voice of the program's locale, else in
// English, else in the first voice there is.
void chooseVoice(QTextToSpeech &speech) {
    const QList<QLocale> locales = speech.availableLocales();
    const auto speaking = [&](QLocale::Language wanted) {
        return std::find_if(locales.begin(), locales.end(),
                            [&](const QLocale &locale) { return locale.language() == wanted; });
    };
    auto chosen = speaking(QLocale::Chinese);
    if (chosen == locales.end() && locales.contains(QLocale::c())) {
        if (const std::optional<QVoice> mandarin = mandarinVoice(speech)) {
            speech.setVoice(*mandarin);
            return;
        }
    }
    const QLocale::Language language = speech.locale().language();
    if (chosen == locales.end() && language != QLocale::C)
        chosen = locales.contains(speech.locale())
                     ? std::find(locales.begin(), locales.end(), speech.locale())
                     : speaking(language);
    if (chosen == locales.end())
        chosen = speaking(QLocale::English);
    if (chosen == locales.end() && !locales.isEmpty())
        chosen = locales.begin();
    if (chosen != locales.end() && *chosen != speech.locale())
        speech.setLocale(*chosen);
}

// The first utterance starts the speech server's voice and its audio stream, a few hundred
// milliseconds that the first letter would wait for: a silent one does it at the start.
void warm(QTextToSpeech &speech) {
    const double volume = speech.volume();
    speech.setVolume(0.0);
    speech.say(QStringLiteral("A"));
    speech.setVolume(volume);
}

} // namespace

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() {
    close();
}

void SoundPlayer::fail(const QString &reason) {
    if (feeder_)
        feeder_->stop();
    device_ = nullptr;
    failing_ = true;
    emit failed(reason);
}

void SoundPlayer::open() {
    wanted_ = true;
    if (!sink_)
        openStream();
}

void SoundPlayer::openStream() {
    lastOpen_.start();
    if (!feeder_) {
        // Made here, on the player's thread, so its timer runs there.
        feeder_ = new QTimer(this);
        feeder_->setInterval(feedMilliseconds);
        feeder_->setTimerType(Qt::PreciseTimer);
        connect(feeder_, &QTimer::timeout, this, &SoundPlayer::feed);
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fail(QStringLiteral("没有声音输出设备"));
        return;
    }
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format.setSampleRate(device.preferredFormat().sampleRate());
    mixer.setSampleRate(format.sampleRate());
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(bufferMilliseconds * 1000));
    device_ = sink_->start();
    if (const QString problem = describe(sink_->error()); !device_ || !problem.isEmpty()) {
        sink_.reset();
        fail(problem.isEmpty() ? QStringLiteral("无法打开声音输出设备") : problem);
        return;
    }
    feeder_->start();
    feed();
    if (std::exchange(failing_, false))
        emit failed(QString());
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this] {
        const QString problem = describe(sink_->error());
        if (problem.isEmpty())
            return;
        // Deleting the sink inside its own signal is not safe: it goes once the signal is done.
        sink_.release()->deleteLater();
        fail(problem);
    });
}

void SoundPlayer::close() {
    wanted_ = false;
    if (feeder_)
        feeder_->stop();
    device_ = nullptr;
    sink_.reset();
    if (speech_)
        speech_->stop();
}

void SoundPlayer::play(SoundCue cue) {
    // A sound server that restarted takes the stream with it; a cue opens a new one.
    if (!sink_ && wanted_ && lastOpen_.hasExpired(retryMilliseconds))
        openStream();
    if (!device_)
        return;
    mixer.play(cue);
    feed();
}

void SoundPlayer::feed() {
    if (!device_)
        return;
    if (const qint64 room = sink_->bytesFree(); room > 0)
        device_->write(mixer.take(room));
}

void SoundPlayer::startSpeech() {
    if (!lastSpeechStart_.isValid())
        startEngine();
}

void SoundPlayer::startEngine() {
    const bool first = !lastSpeechStart_.isValid();
    lastSpeechStart_.start();
    speech_.reset();
    QString problem;
    if (QTextToSpeech::availableEngines().isEmpty()) {
        problem = QStringLiteral("没有语音引擎");
    } else {
        speech_ = std::make_unique<QTextToSpeech>();
        if (speech_->state() == QTextToSpeech::Error) {
            const QString why = speech_->errorString();
            speech_.reset();
            problem = why.isEmpty() ? QStringLiteral("语音引擎无法启动") : why;
        } else {
            chooseVoice(*speech_);
            warm(*speech_);
        }
    }
    // Said the first time, and again whenever it changes.
    if (std::exchange(speechProblem_, problem) != problem || first)
        emit speechKnown(problem);
}

void SoundPlayer::speak(const QString &letter) {
    startSpeech();
    // An engine that failed (the speech server ended) is started again.
    if ((!speech_ || speech_->state() == QTextToSpeech::Error) &&
        lastSpeechStart_.hasExpired(retryMilliseconds))
        startEngine();
    if (!speech_)
        return;
    // A key typed while the last letter sounds cuts it short: speech never lags typing.
    speech_->stop(QTextToSpeech::BoundaryHint::Immediate);
    speech_->say(letter);
}
