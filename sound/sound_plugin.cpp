#include "sound_plugin.h"

#include "sound_player.h"

#include <QCoreApplication>

namespace {
// How long the end waits for the sound to close.
constexpr int endMilliseconds = 2000;
} // namespace

SoundPlugin::SoundPlugin()
    : thread_(new QThread)
    , player_(new SoundPlayer) {
    thread_->setObjectName(QStringLiteral("sound"));
    player_->moveToThread(thread_);
    connect(thread_, &QThread::finished, player_, &QObject::deleteLater);
    connect(player_, &SoundPlayer::failed, this, [this](const QString &reason) {
        if (failed_)
            failed_(reason);
    });
    connect(player_, &SoundPlayer::speechKnown, this, [this](const QString &problem) {
        if (speechKnown_)
            speechKnown_(problem);
    });
    // The stream must close while the audio engine is still there: it goes with the
    // application, before the plugin is unloaded.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { end(); });
    thread_->start();
}

SoundPlugin::~SoundPlugin() {
    end();
}

bool SoundPlugin::end() {
    if (!thread_)
        return !stuck_;
    QMetaObject::invokeMethod(player_, &SoundPlayer::close, Qt::QueuedConnection);
    thread_->quit();
    stuck_ = !thread_->wait(endMilliseconds);
    if (!stuck_)
        delete thread_;
    thread_ = nullptr;
    return !stuck_;
}

void SoundPlugin::open() {
    // Once ended, the player is gone.
    if (!thread_)
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::open, Qt::QueuedConnection);
}

void SoundPlugin::close() {
    if (!thread_)
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::close, Qt::QueuedConnection);
}

void SoundPlugin::play(SoundCue cue) {
    if (!thread_)
        return;
    QMetaObject::invokeMethod(
        player_, [player = player_, cue] { player->play(cue); }, Qt::QueuedConnection);
}

void SoundPlugin::startSpeech() {
    if (!thread_)
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::startSpeech, Qt::QueuedConnection);
}

void SoundPlugin::speak(const QString &letter) {
    if (!thread_)
        return;
    QMetaObject::invokeMethod(
        player_, [player = player_, letter] { player->speak(letter); }, Qt::QueuedConnection);
}

void SoundPlugin::setFirstFrameHandler(std::function<void()> handler) {
    if (!thread_)
        return;
    QMetaObject::invokeMethod(
        player_, [player = player_, handler] { player->mixer.firstFrame = handler; },
        Qt::BlockingQueuedConnection);
}
