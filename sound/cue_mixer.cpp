/*
 * Renders each cue to PCM once, when it is played, then adds the playing cues into a zeroed buffer
 * at each take and drops those read to their end.
 */
#include "cue_mixer.h"

#include "tones.h"

#include <QtEndian>

#include <algorithm>

void CueMixer::play(SoundCue cue) {
    cues_ << Playing{CuePcm(cue, rate_), 0};
}

QByteArray CueMixer::take(qint64 maxBytes) {
    const qsizetype samples = maxBytes / 2;
    QByteArray mix(samples * 2, '\0');
    bool started = false;
    for (Playing &cue : cues_) {
        started = started || cue.position == 0;
        const qsizetype count = std::min(samples, (cue.pcm.size() - cue.position) / 2);
        for (qsizetype n = 0; n < count; ++n) {
            // Added as int: 30000 + 10000 is clamped to 32767 instead of wrapping.
            const int mixed = qFromLittleEndian<qint16>(mix.constData() + 2 * n) +
                              qFromLittleEndian<qint16>(cue.pcm.constData() + cue.position + 2 * n);
            qToLittleEndian<qint16>(qint16(std::clamp(mixed, -32768, 32767)), mix.data() + 2 * n);
        }
        cue.position += count * 2;
    }
    cues_.removeIf([](const Playing &cue) { return cue.position >= cue.pcm.size(); });
    // With no room for a sample the position stays 0, so a later take still reports the start.
    if (started && samples > 0 && firstFrame)
        firstFrame();
    return mix;
}
