/*
 * Carries calls from the window's thread to the player's as queued events and brings the player's
 * reports back as signals. Queued calls run in the order they were made, so an open takes effect
 * before a later play. Each call first checks that the thread still runs, because ending it also
 * ends the player.
 */
#include "sound_plugin.h"

#include "sound_player.h"

#include <QCoreApplication>

SoundPlugin::SoundPlugin()
    : player_(new SoundPlayer)
    , thread_(player_, QStringLiteral("sound")) {
    // With this as the context, the report is delivered on the plugin's own thread, where the
    // handler is also set, so failed_ needs no lock.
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
    thread_.start();
}

SoundPlugin::~SoundPlugin() {
    end();
}

bool SoundPlugin::end() {
    // Closing is handed to the thread, since the sink and the speech engine belong to it.
    return thread_.end([player = player_] { player->close(); });
}

void SoundPlugin::open() {
    // Once ended, the player is gone.
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::open, Qt::QueuedConnection);
}

void SoundPlugin::close() {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::close, Qt::QueuedConnection);
}

void SoundPlugin::play(SoundCue cue) {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(
        player_, [player = player_, cue] { player->play(cue); }, Qt::QueuedConnection);
}

void SoundPlugin::startSpeech() {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(player_, &SoundPlayer::startSpeech, Qt::QueuedConnection);
}

void SoundPlugin::speak(const QString &letter) {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(
        player_, [player = player_, letter] { player->speak(letter); }, Qt::QueuedConnection);
}

void SoundPlugin::setFirstFrameHandler(std::function<void()> handler) {
    if (!thread_.running())
        return;
    // Waits until the player has the handler, so a cue played after this returns is reported to
    // it. Called from the player's own thread it would deadlock.
    QMetaObject::invokeMethod(
        player_, [player = player_, handler] { player->mixer.firstFrame = handler; },
        Qt::BlockingQueuedConnection);
}
