#include "sound_plugin.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTextToSpeech>

namespace {

// A short buffer keeps a cue close to its key; 20 ms is below what a typist notices.
constexpr int bufferMilliseconds = 20;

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

} // namespace

SoundPlugin::SoundPlugin() {
    stream_.open(QIODevice::ReadOnly);
}

SoundPlugin::~SoundPlugin() {
    close();
}

bool SoundPlugin::open(QString *reason) {
    if (sink_)
        return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        *reason = QStringLiteral("没有声音输出设备");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format.setSampleRate(device.preferredFormat().sampleRate());
    stream_.setSampleRate(format.sampleRate());
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(bufferMilliseconds * 1000));
    sink_->start(&stream_);
    if (const QString problem = describe(sink_->error()); !problem.isEmpty()) {
        *reason = problem;
        sink_.reset();
        return false;
    }
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this] {
        const QString problem = describe(sink_->error());
        if (problem.isEmpty())
            return;
        // Deleting the sink inside its own signal is not safe: it goes once the signal is done.
        sink_.release()->deleteLater();
        if (failed_)
            failed_(problem);
    });
    return true;
}

void SoundPlugin::close() {
    sink_.reset();
    if (speech_)
        speech_->stop();
}

void SoundPlugin::play(SoundCue cue) {
    if (sink_)
        stream_.play(cue);
}

void SoundPlugin::startSpeech() {
    if (std::exchange(speechStarted_, true))
        return;
    if (QTextToSpeech::availableEngines().isEmpty()) {
        speechProblem_ = QStringLiteral("没有语音引擎");
        return;
    }
    speech_ = std::make_unique<QTextToSpeech>();
    if (speech_->state() == QTextToSpeech::Error) {
        const QString why = speech_->errorString();
        speechProblem_ = why.isEmpty() ? QStringLiteral("语音引擎无法启动") : why;
        speech_.reset();
    }
}

QString SoundPlugin::speechUnavailable() {
    startSpeech();
    return speechProblem_;
}

void SoundPlugin::speak(const QString &letter) {
    startSpeech();
    if (!speech_)
        return;
    // A key typed while the last letter sounds cuts it short: speech never lags typing.
    speech_->stop(QTextToSpeech::BoundaryHint::Immediate);
    speech_->say(letter);
}
