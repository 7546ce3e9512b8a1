"""Sound end to end: the built program with its sound plugin plays into a PulseAudio null
sink, in an Xvfb desktop, typed with xdotool; the sink's monitor is recorded and the
recording read for tones and their pitches."""

import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

from count_text import base36
from desktop_session import DesktopTestCase, WAIT_SECONDS
from sound_server import SoundServer, pitch_of, sounding_stretches, RATE
import test_runner

LETTERS = {"A": 523.25, "B": 659.26, "C": 783.99, "D": 1046.5}


class SoundTest(DesktopTestCase):
    companions = ("libzelvora_sound.so",)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.sound = SoundServer()

    @classmethod
    def tearDownClass(cls):
        cls.sound.close()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
        self.stop_speech_dispatcher()
        super().tearDown()

    def stop_speech_dispatcher(self):
        """Ends the speech-dispatcher that the program started in this test's runtime folder."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    mine = f"XDG_RUNTIME_DIR={self.runtime}".encode() in environ.read().split(b"\0")
                with open(f"/proc/{entry}/comm", encoding="utf-8") as comm:
                    name = comm.read().strip()
            except OSError:
                continue
            if mine and name.startswith("speech"):
                os.kill(int(entry), 15)

    def start(self, mode, *arguments, title="Zelvora"):
        self.start_without_waiting(mode, *arguments, title=title)
        # The sound setting is read once the window is up, and the stream opened.
        try:
            self.sound.wait_until_playing()
        except RuntimeError as error:
            with open(self.program_errors, encoding="utf-8", errors="replace") as said:
                raise RuntimeError(f"{error}\nthe program said:\n{said.read()}") from None

    def start_without_waiting(self, mode, *arguments, title="Zelvora"):
        config = os.path.join(self.folder, "config", "Korvel")
        os.makedirs(config)
        with open(os.path.join(config, "Zelvora.conf"), "w", encoding="utf-8") as settings:
            settings.write(f"[Sound]\nmode={mode}\n")
        env = dict(self.desktop.env, **{k: v for k, v in self.sound.env.items()
                                        if k.startswith("PULSE")},
                   XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_DATA_HOME=os.path.join(self.folder, "data"),
                   XDG_RUNTIME_DIR=self.runtime)
        # What the program says, for a failure to show.
        self.program_errors = os.path.join(self.folder, "program-errors")
        with open(self.program_errors, "wb") as errors:
            self.process = subprocess.Popen(
                [os.path.join(self.folder, "zelvora"), "--verbose", *arguments],
                cwd=self.folder, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        window = self.desktop.find_window(title)
        self.desktop.activate(window)

    def close(self):
        """Closes the window: the program ends cleanly, sound and all."""
        self.desktop.close_window("Zelvora")
        self.assertEqual(self.process.wait(timeout=WAIT_SECONDS), 0)

    def keys_heard(self, *keys, longest_gap_ms=15, quiet_ms=150):
        """Presses each key once the cue of the one before has sounded, while recording."""
        for key in keys:
            start = len(self.sound.recorded())
            self.desktop.run(["xdotool", "key", key])
            self.sound.settle(start, bool, f"the cue of {key}", longest_gap_ms, quiet_ms)

    def keys(self, *keys, gap_ms=300):
        for key in keys:
            self.desktop.run(["xdotool", "key", key])
            time.sleep(gap_ms / 1000)

    def test_tones_for_letters_a_buzz_and_the_chord(self):
        self.start("tones")
        self.sound.start_recording()
        self.keys_heard("a", "b", "c", "d", "x", "Return")
        samples = self.sound.stop_recording(lambda heard: len(heard) >= 6,
                                            "four tones, a buzz and the chord")
        self.close()
        stretches = sounding_stretches(samples)
        lengths = [round((last - first) * 1000 / RATE) for first, last in stretches]
        self.assertEqual(len(stretches), 6, f"sounding stretches of {lengths} ms")
        print(f"tones: sounding stretches of {lengths} ms")
        pitches = [pitch_of(samples[first:last]) for first, last in stretches[:5]]
        for heard, letter in zip(pitches[:4], "ABCD"):
            self.assertAlmostEqual(heard, LETTERS[letter], delta=LETTERS[letter] * 0.03,
                                   msg=f"{letter} in {pitches}")
        self.assertLess(pitches[4], min(pitches[:4]), f"the buzz in {pitches}")
        self.assertGreater(lengths[4], lengths[0], f"the buzz is longer: {lengths}")
        first, last = stretches[5]
        middle = (first + last) // 2
        low, high = pitch_of(samples[first:middle]), pitch_of(samples[middle:last])
        self.assertLess(low, high, "the chord rises")
        print(f"tones: pitches {[round(p) for p in pitches]} Hz, chord {round(low)} to {round(high)} Hz")
        with open(os.path.join(self.folder, "Sum.ini"), encoding="utf-8") as tally:
            self.assertIn("A=1\nB=1\nC=1\nD=1\n", tally.read())

    def test_a_sheet_keyed_whole(self):
        """Each item its letter's tone, a blank a low tick, the fifth item a tone of its own,
        the last the chord, and a key the mode drops the buzz."""
        title = f"Zelvora - 整卷录入（6 题）- {self.folder}"
        self.start("tones", "--sheets", "6", self.folder, title=title)
        self.sound.start_recording()
        self.keys_heard("a", "space", "c", "d", "b", "a", "x")
        samples = self.sound.stop_recording(lambda heard: len(heard) >= 7,
                                            "five tones, the chord and a buzz")
        self.desktop.close_window(title)
        self.assertEqual(self.process.wait(timeout=WAIT_SECONDS), 0)
        stretches = sounding_stretches(samples)
        pitches = [round(pitch_of(samples[first:last])) for first, last in stretches]
        print(f"a sheet keyed whole: pitches {pitches} Hz")
        self.assertEqual(len(stretches), 7, pitches)
        for heard, expected in zip(pitches[:5] + pitches[6:], [523.25, 392, 783.99, 1046.5,
                                                                1567.98, 196]):
            self.assertAlmostEqual(heard, expected, delta=expected * 0.03, msg=pitches)
        with open(os.path.join(self.folder, "答卷.csv"), encoding="utf-8-sig") as sheets:
            self.assertEqual(sheets.read().splitlines()[1], "1,A,,C,D,B,A,")

    def test_a_sound_server_that_does_not_answer_never_holds_up_typing(self):
        self.type_while_the_sound_server_is_stopped("ab\n", "Sum.ini", b"A=1\nB=1\n")

    def test_a_sound_server_that_does_not_answer_never_holds_up_a_test(self):
        self.type_while_the_sound_server_is_stopped(
            "ab", "第2题.ini", b"[Statistics]\nA=0\nB=1\n", "--sheets", "2", self.folder,
            title=f"Zelvora - 整卷录入（2 题）- {self.folder}")

    def type_while_the_sound_server_is_stopped(self, typed, saved_in, saved, *arguments,
                                               title="Zelvora"):
        """With a sound server that takes the stream's connection but never answers, what is
        typed is saved at once, and the window closes and the program ends cleanly."""
        self.sound.daemon.send_signal(signal.SIGSTOP)
        try:
            started = time.monotonic()
            self.start_without_waiting("tones", *arguments, title=title)
            for line in typed.split("\n")[:-1]:
                self.desktop.type(line)
                self.desktop.key("Return")
            if not typed.endswith("\n"):
                self.desktop.type(typed.split("\n")[-1])
            path = os.path.join(self.folder, saved_in)
            self.desktop.wait_until(
                lambda: os.path.exists(path) and saved in open(path, "rb").read(),
                "the answers saved", last=lambda: open(path, "rb").read())
            self.assertLess(time.monotonic() - started, 10)
            self.desktop.close_window(title)
            started = time.monotonic()
            self.assertEqual(self.process.wait(timeout=WAIT_SECONDS), 0)
            self.assertLess(time.monotonic() - started, 10)
        finally:
            self.sound.daemon.send_signal(signal.SIGCONT)

    def test_sound_comes_back_after_the_sound_server_restarts(self):
        self.start("tones")
        self.sound.restart()
        # The operator goes on typing; the stream is opened again at a key, once Qt has
        # reached the new server (it tries every few seconds).
        typed = 0
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.sound.playing():
            self.assertLess(time.monotonic(), deadline, "the stream never came back")
            self.keys("a", gap_ms=500)
            typed += 1
        print(f"sound back after {typed} keys")
        self.sound.wait_until_playing()
        self.sound.start_recording()
        self.keys_heard("c", "d")
        samples = self.sound.stop_recording(lambda heard: len(heard) >= 2, "the tones of C and D")
        self.keys("Return")
        path = os.path.join(self.folder, "Sum.ini")
        self.close()
        stretches = sounding_stretches(samples)
        self.assertEqual(len(stretches), 2, f"sounding stretches in {stretches}")
        pitches = [pitch_of(samples[first:last]) for first, last in stretches]
        for heard, letter in zip(pitches, "CD"):
            self.assertAlmostEqual(heard, LETTERS[letter], delta=LETTERS[letter] * 0.03,
                                   msg=f"{letter} in {pitches}")
        # Counts are written in base 36: ten is "A".
        with open(path, encoding="utf-8") as tally:
            self.assertIn(f"A={base36(typed)}\nB=0\nC=1\nD=1\n", tally.read())

    def test_a_stack_keyed_twice(self):
        self.start("tones")
        # The first pass: ten sheets, the fourth mistyped (A for D).
        self.keys("ctrl+b")
        self.desktop.find_window("本叠张数")
        self.keys("ctrl+a", "1", "0", "Return")
        self.desktop.wait_until(lambda: not self.desktop.has_window("本叠张数"), "the box closed")
        # Each key once the one before has sounded, so that no cue of the first pass comes
        # late into the second pass's recording.
        self.sound.start_recording()
        self.keys_heard(*"abcaabcdab", "Return")
        self.sound.stop_recording(lambda heard: True, "the first pass's last cue")
        self.keys("ctrl+shift+b")
        self.sound.start_recording()
        # Sheet 4 keyed D twice: the first operator's slip, corrected; sheet 6 keyed C, then B
        # as the first pass had it: the verifier's slip.
        self.keys_heard(*"abcdda", "c", "b", *"cdab")
        samples = self.sound.stop_recording(lambda heard: len(heard) >= 10,
                                            "eight ticks and the mismatch's two low notes")
        path = os.path.join(self.folder, "Sum.ini")
        self.close()
        with open(path, encoding="utf-8") as tally:
            content = tally.read()
        self.assertIn("[Statistics]\nA=3\nB=3\nC=2\nD=2\n", content)
        self.assertIn("Differences=4,A,D,录入失误;6,B,C,核对员失误\n", content)
        pitches = [round(pitch_of(samples[first:last])) for first, last in sounding_stretches(samples)]
        ticks = sum(1 for pitch in pitches if abs(pitch - 1760) < 60)
        low = sum(1 for pitch in pitches if abs(pitch - 293.66) < 10)
        print(f"a stack keyed twice: pitches {pitches} Hz")
        # A tick for each sheet that matched or kept its first letter, the mismatch's low
        # notes twice.
        self.assertGreaterEqual(ticks, 8, pitches)
        self.assertEqual(low, 2, pitches)

    def heard_after(self, key):
        """Presses key while recording; the delay from the key to the first sound, and how
        long each stretch sounds, in milliseconds."""
        start = len(self.sound.recorded())
        self.desktop.run(["xdotool", "key", key])
        self.sound.settle(start, bool, f"what {key} says", longest_gap_ms=200, quiet_ms=300)
        stretches = sounding_stretches(self.sound.recorded()[start:], longest_gap_ms=200)
        self.assertTrue(stretches, f"nothing sounded after {key}")
        lengths = [round((last - first) * 1000 / RATE) for first, last in stretches]
        return round(stretches[0][0] * 1000 / RATE), lengths

    def assert_on_time(self, delays):
        """The first letter comes as soon as the later ones: an engine started and warmed
        beforehand; a cold one keeps the first letter some 300 ms behind."""
        print(f"spoken letters: delays from key to sound of {delays} ms")
        self.assertLess(delays[0], max(delays[1:]) + 150, delays)

    def assert_mode_word(self, lengths):
        """Ctrl+T's 语音, two Mandarin syllables of about half a second; a voice that cannot
        read it says "Chinese letter" twice, well over a second."""
        print(f"语音: sounding stretches of {lengths} ms")
        self.assertEqual(len(lengths), 1, lengths)
        self.assertTrue(300 < lengths[0] < 1000, lengths)

    def test_spoken_letters_on_time(self):
        if not shutil.which("speech-dispatcher"):
            self.fail("speech-dispatcher is not installed")
        self.start("speech")
        # Warmed once its voice has played, silently, before the first key.
        self.sound.wait_for_stream("speech-dispatcher-espeak-ng")
        self.sound.start_recording()
        heard = [self.heard_after(key) for key in "abcd"]
        for delay, lengths in heard:
            # A spoken letter, not a 60 ms tone.
            self.assertEqual(len(lengths), 1, heard)
            self.assertGreater(lengths[0], 150, heard)
        self.assert_on_time([delay for delay, _ in heard])
        # Speech, off, tones, and speech again: the mode's name is heard.
        self.keys("ctrl+t", "ctrl+t")
        self.assert_mode_word(self.heard_after("ctrl+t")[1])
        self.sound.stop_recording(lambda heard: True, "the last word to end")
        self.close()

    def test_speech_chosen_with_ctrl_t(self):
        if not shutil.which("speech-dispatcher"):
            self.fail("speech-dispatcher is not installed")
        self.start("tones")
        self.sound.start_recording()
        # The engine starts when speech is chosen: the word comes once it speaks, the letters
        # after it on time.
        delay, lengths = self.heard_after("ctrl+t")
        print(f"语音 after a cold start of the engine: {delay} ms")
        self.assert_mode_word(lengths)
        self.assert_on_time([self.heard_after(key)[0] for key in "abc"])
        self.sound.stop_recording(lambda heard: True, "the last letter to end")
        self.close()


if __name__ == "__main__":
    DesktopTestCase.program = os.path.abspath(sys.argv.pop(1))
    test_runner.main()
