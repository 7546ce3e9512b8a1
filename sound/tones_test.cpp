/*
 * Measures rendered cue audio instead of comparing it with stored sound: PCM bytes are decoded
 * into samples, and length, pitch, loudness and silence are worked out from those. The
 * table-driven test walks a cue note by note, using the lengths and gaps that CueNotes reports to
 * find each note inside the output of CuePcm. The remaining tests look at the fades, the relative
 * pitch of cues and the layout of a repeated beep. The helpers keep no state and share one sample
 * rate.
 */
#include "tones.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

// Makes SoundCue known to Qt's meta-type system, through which addColumn and QFETCH pass table
// values.
Q_DECLARE_METATYPE(SoundCue)

namespace {

// Samples per second for rendering and measuring alike. It gives 48 samples per millisecond, so a
// whole number of milliseconds is always a whole number of samples.
constexpr int rate = 48000;

// Reads 16-bit little-endian samples. from and count are in samples, not bytes, and a negative
// count means up to the end; the range asked for must lie inside pcm.
QList<double> samplesOf(const QByteArray &pcm, qsizetype from = 0, qsizetype count = -1) {
    QList<double> samples;
    const qsizetype end = count < 0 ? pcm.size() / 2 : from + count;
    for (qsizetype n = from; n < end; ++n)
        samples << qFromLittleEndian<qint16>(pcm.constData() + 2 * n);
    return samples;
}

// The power of samples at hertz (a Goertzel filter).
double powerAt(const QList<double> &samples, double hertz) {
    // The pitch is used as it is, not rounded to a whole number of cycles in the block, so 293.66
    // Hz is probed at exactly that frequency.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / rate);
    double previous = 0, beforePrevious = 0;
    for (const double sample : samples) {
        const double next = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = next;
    }
    // The last two filter states are enough for the squared magnitude. It grows with the number of
    // samples, so powers compare only over the same samples.
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// The strongest of the candidate pitches in samples.
double strongestOf(const QList<double> &samples, const QList<double> &candidates) {
    // Starting below zero lets the first candidate win even over silence, whose power is 0.
    double best = 0, bestPower = -1;
    for (const double hertz : candidates) {
        if (const double power = powerAt(samples, hertz); power > bestPower) {
            best = hertz;
            bestPower = power;
        }
    }
    return best;
}

// The pitch from the zero crossings of samples.
double crossingPitch(const QList<double> &samples) {
    int crossings = 0;
    // Zero counts as positive, so passing through it counts once: 5, 0, -3 is one crossing.
    for (qsizetype n = 1; n < samples.size(); ++n)
        crossings += (samples[n - 1] < 0) != (samples[n] < 0);
    // A cycle crosses zero twice: 62 crossings in 60 ms are 31 cycles, or about 516.7 Hz.
    return crossings / 2.0 / (double(samples.size()) / rate);
}

double peakOf(const QList<double> &samples) {
    double peak = 0;
    for (const double sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// strongestOf can answer only with one of these, so a new pitch in the test table needs an entry
// here too.
const QList<double> candidates{196, 293.66, 392,     523.25,  659.26, 783.99,
                               880, 1046.5, 1318.51, 1567.98, 1760};

} // namespace

class TonesTest : public QObject {
    Q_OBJECT

private slots:
    void cuesHaveTheirPitchesAndLengths_data();
    void cuesHaveTheirPitchesAndLengths();
    void notesFadeInAndOut();
    void buzzIsLowerThanEveryLetter();
    void overrunBeepsAreSeparatedBySilence();
};

void TonesTest::cuesHaveTheirPitchesAndLengths_data() {
    QTest::addColumn<SoundCue>("cue");
    QTest::addColumn<QList<double>>("pitches");
    // The length of the whole rendered cue, gaps included.
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("A") << LetterCue('A') << QList<double>{523.25} << 60;
    QTest::newRow("B") << LetterCue('B') << QList<double>{659.26} << 60;
    QTest::newRow("C") << LetterCue('C') << QList<double>{783.99} << 60;
    QTest::newRow("D") << LetterCue('D') << QList<double>{1046.5} << 60;
    QTest::newRow("buzz") << SoundCue::Dropped << QList<double>{196} << 120;
    QTest::newRow("chord rises") << SoundCue::Recorded << QList<double>{880, 1318.51} << 160;
    QTest::newRow("held falls") << SoundCue::Held << QList<double>{659.26, 392} << 270;
    QTest::newRow("stack complete climbs")
        << SoundCue::StackComplete << QList<double>{1046.5, 1318.51, 1567.98} << 340;
    QTest::newRow("a dialog opens: a low fifth rises")
        << SoundCue::DialogOpened << QList<double>{196, 293.66} << 240;
    QTest::newRow("a matching sheet ticks") << SoundCue::Matched << QList<double>{1760} << 25;
    QTest::newRow("a mismatch falls twice")
        << SoundCue::Mismatched << QList<double>{293.66, 196} << 280;
    QTest::newRow("the fifth item of a sheet")
        << SoundCue::FifthItem << QList<double>{1567.98} << 70;
    QTest::newRow("an item left blank ticks low") << SoundCue::Blank << QList<double>{392} << 30;
}

// Each note, found by its length, has its pitch by a Goertzel filter and by zero crossings.
void TonesTest::cuesHaveTheirPitchesAndLengths() {
    QFETCH(SoundCue, cue);
    QFETCH(QList<double>, pitches);
    QFETCH(int, milliseconds);
    const QByteArray pcm = CuePcm(cue, rate);
    // 60 ms give 2880 samples, so 5760 bytes.
    QCOMPARE(pcm.size(), qsizetype(milliseconds) * rate / 1000 * 2);
    const QList<ToneNote> notes = CueNotes(cue);
    // A mismatch ends the test here, which keeps pitches[n] in range below.
    QCOMPARE(notes.size(), pitches.size());
    qsizetype start = 0;
    for (qsizetype n = 0; n < notes.size(); ++n) {
        const qsizetype length = qsizetype(notes[n].milliseconds) * rate / 1000;
        const QList<double> note = samplesOf(pcm, start, length);
        // The filter only ranks the candidates; the crossings then tie the note to the actual
        // pitch within 5 %. Neighbouring candidates are about 12 % or more apart, so the two
        // checks cannot settle on different ones.
        QCOMPARE(strongestOf(note, candidates), pitches[n]);
        QVERIFY2(std::abs(crossingPitch(note) - pitches[n]) < pitches[n] * 0.05,
                 qPrintable(QString::number(crossingPitch(note))));
        start += length + qsizetype(notes[n].gapMilliseconds) * rate / 1000;
    }
}

void TonesTest::notesFadeInAndOut() {
    const QList<double> samples = samplesOf(CuePcm(SoundCue::LetterA, rate));
    const qsizetype fade = FadeMilliseconds * rate / 1000;
    QCOMPARE(samples.first(), 0.0);
    QVERIFY(std::abs(samples.last()) < 50);
    // A window of two fade lengths around the centre gives the full loudness that both ends are
    // compared with.
    const double middle = peakOf(samples.mid(samples.size() / 2 - fade, 2 * fade));
    QVERIFY(middle > 8000);
    // A straight ramp can reach a fifth of full loudness in this stretch, so the limit of a tenth
    // asks for a gentler start.
    QVERIFY(peakOf(samples.mid(0, fade / 5)) < middle / 10);
    QVERIFY(peakOf(samples.mid(samples.size() - fade / 5)) < middle / 10);
}

void TonesTest::buzzIsLowerThanEveryLetter() {
    const double buzz = CueNotes(SoundCue::Dropped).first().hertz;
    for (const char letter : {'A', 'B', 'C', 'D'})
        QVERIFY(buzz < CueNotes(LetterCue(letter)).first().hertz);
}

void TonesTest::overrunBeepsAreSeparatedBySilence() {
    const QList<double> samples = samplesOf(CuePcm(SoundCue::StackOver, rate));
    const qsizetype beep = 40 * rate / 1000;
    // Three beeps and two gaps of 1920 samples each, with no gap after the last. The size is
    // checked first because mid() past the end gives an empty list, whose peak of 0 would pass as
    // silence.
    QCOMPARE(samples.size(), 5 * beep);
    for (int n = 0; n < 3; ++n) {
        // Slots 0, 2 and 4 sound; slots 1 and 3 are silent.
        QVERIFY(peakOf(samples.mid(2 * n * beep, beep)) > 8000);
        if (n < 2)
            QCOMPARE(peakOf(samples.mid((2 * n + 1) * beep, beep)), 0.0);
    }
}

QTEST_GUILESS_MAIN(TonesTest)
#include "tones_test.moc"
