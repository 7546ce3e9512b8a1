#include "sound_plugin.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTextToSpeech>
#include <QTimer>

namespace {

// A short buffer keeps a cue close to its key.
constexpr int bufferMilliseconds = 40;
// The output is topped up this often, with silence between cues.
constexpr int feedMilliseconds = 10;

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

SoundPlugin::SoundPlugin()
    : feeder_(new QTimer(this)) {
    feeder_->setInterval(feedMilliseconds);
    feeder_->setTimerType(Qt::PreciseTimer);
    connect(feeder_, &QTimer::timeout, this, &SoundPlugin::feed);
    // The stream must close while the audio engine is still there: it goes with the
    // application, before the plugin is unloaded.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &SoundPlugin::close);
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
    mixer_.setSampleRate(format.sampleRate());
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(bufferMilliseconds * 1000));
    device_ = sink_->start();
    if (const QString problem = describe(sink_->error()); !device_ || !problem.isEmpty()) {
        *reason = problem.isEmpty() ? QStringLiteral("无法打开声音输出设备") : problem;
        sink_.reset();
        device_ = nullptr;
        return false;
    }
    feeder_->start();
    feed();
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this] {
        const QString problem = describe(sink_->error());
        if (problem.isEmpty())
            return;
        // Deleting the sink inside its own signal is not safe: it goes once the signal is done.
        feeder_->stop();
        device_ = nullptr;
        sink_.release()->deleteLater();
        if (failed_)
            failed_(problem);
    });
    return true;
}

void SoundPlugin::close() {
    feeder_->stop();
    device_ = nullptr;
    sink_.reset();
    if (speech_)
        speech_->stop();
}

void SoundPlugin::play(SoundCue cue) {
    if (!device_)
        return;
    mixer_.play(cue);
    feed();
}

void SoundPlugin::feed() {
    if (!device_)
        return;
    if (const qint64 room = sink_->bytesFree(); room > 0)
        device_->write(mixer_.take(room));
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
