/*
 * Answers each read with the sum of the playing cues over a buffer of silence; play renders a cue
 * in full, and its position then moves on from read to read until the cue is dropped.
 */
#include "cue_stream.h"

#include "tones.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

CueStream::CueStream(QObject *parent)
    : QIODevice(parent) {}

void CueStream::play(SoundCue cue) {
    cues_ << Playing{CuePcm(cue, rate_), 0};
}

qint64 CueStream::bytesAvailable() const {
    // Silence never ends.
    return std::numeric_limits<qint32>::max() + QIODevice::bytesAvailable();
}

qint64 CueStream::readData(char *data, qint64 maxSize) {
    // Whole samples only: a read of 101 bytes gets 50 samples and returns 100.
    const qint64 samples = maxSize / 2;
    std::memset(data, 0, size_t(samples * 2));
    bool started = false;
    for (Playing &cue : cues_) {
        started = started || cue.position == 0;
        const qint64 count = std::min<qint64>(samples, (cue.pcm.size() - cue.position) / 2);
        for (qint64 n = 0; n < count; ++n) {
            const int mixed = qFromLittleEndian<qint16>(data + 2 * n) +
                              qFromLittleEndian<qint16>(cue.pcm.constData() + cue.position + 2 * n);
            qToLittleEndian<qint16>(qint16(std::clamp(mixed, -32768, 32767)), data + 2 * n);
        }
        cue.position += count * 2;
    }
    // Finished cues go after the loop, since removing one inside it would invalidate the
    // iteration.
    cues_.removeIf([](const Playing &cue) { return cue.position >= cue.pcm.size(); });
    if (started && firstFrame)
        firstFrame();
    return samples * 2;
}
