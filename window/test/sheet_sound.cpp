/*
 * Plays the cues of sheet entry through an output that start() loads. Until start() has succeeded,
 * and with the setting off, output_ is null and play() is silent. The setting is read once, at
 * construction.
 */
#include "test/sheet_sound.h"

#include "sound_loader.h"
#include "sound_output.h"

SheetSound::SheetSound()
    : mode_(ReadSoundMode()) {}

void SheetSound::start() {
    if (mode_ == SoundMode::Off || output_)
        return;
    QString reason;
    output_ = LoadSoundOutput(&reason);
    if (!output_) {
        if (failed)
            failed(reason);
        return;
    }
    output_->setFailureHandler([this](const QString &why) {
        if (failed)
            failed(why);
    });
    output_->setSpeechHandler([](const QString &) {});
    output_->open();
    if (mode_ == SoundMode::Speech)
        output_->startSpeech();
}

// With speech on, a plain B is only spoken, a fifth B gets its tone and is then spoken, and a
// blank is never spoken. Recorded and Dropped return before the speech.
void SheetSound::play(SheetCue cue, QChar letter) {
    if (!output_)
        return;
    switch (cue) {
    case SheetCue::Recorded:
        return output_->play(SoundCue::Recorded);
    case SheetCue::Dropped:
        return output_->play(SoundCue::Dropped);
    case SheetCue::FifthItem:
        output_->play(SoundCue::FifthItem);
        break;
    case SheetCue::Item:
        if (letter == u' ' || mode_ == SoundMode::Tones)
            output_->play(letter == u' ' ? SoundCue::Blank : LetterCue(char(letter.unicode())));
        break;
    }
    if (mode_ == SoundMode::Speech && letter != u' ')
        output_->speak(QString(letter));
}
