"""A throw-away PulseAudio daemon for sound tests: one null sink whose monitor is recorded
with parec, reached through its own socket, so no real device or user session is used."""

import array
import math
import os
import shutil
import subprocess
import tempfile
import time

RATE = 16000


class SoundServer:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="zelvora-sound-")
        socket = os.path.join(self.folder, "native")
        self.env = dict(os.environ, PULSE_SERVER="unix:" + socket,
                        PULSE_RUNTIME_PATH=os.path.join(self.folder, "run"),
                        PULSE_SINK="zelvora_test")
        self.env.pop("PULSE_COOKIE", None)
        self.socket = socket
        self.recorder = None
        self.start_daemon()

    def start_daemon(self):
        self.daemon = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr",
             "-L", "module-null-sink sink_name=zelvora_test rate=48000 channels=1",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=dict(self.env, HOME=self.folder), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while subprocess.run(["pactl", "info"], env=self.env,
                             capture_output=True).returncode != 0:
            if time.monotonic() > deadline or self.daemon.poll() is not None:
                raise RuntimeError("the PulseAudio daemon did not start")
            time.sleep(0.1)

    def restart(self):
        """Ends the daemon, as a crash or an update of the sound server would, and starts a new
        one on the same socket."""
        self.daemon.kill()
        self.daemon.wait(timeout=10)
        self.start_daemon()

    def playing(self):
        """Whether a stream plays into the null sink."""
        return "RUNNING" in subprocess.run(["pactl", "list", "sinks", "short"], env=self.env,
                                           capture_output=True, text=True).stdout

    def wait_until_playing(self):
        """Until the null sink runs: it wakes up to a new stream only at the end of its
        current block, up to two seconds."""
        deadline = time.monotonic() + 15
        while not self.playing():
            if time.monotonic() > deadline:
                raise RuntimeError("the null sink never ran")
            time.sleep(0.1)
        time.sleep(2.5)

    def start_recording(self):
        self.recording = os.path.join(self.folder, "recording.raw")
        self.recorder = subprocess.Popen(
            ["parec", "-d", "zelvora_test.monitor", f"--rate={RATE}", "--channels=1",
             "--format=s16le", "--raw", "--latency-msec=10", self.recording],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)

    def stop_recording(self):
        """The samples recorded since start_recording."""
        time.sleep(0.5)
        self.recorder.terminate()
        self.recorder.wait(timeout=10)
        samples = array.array("h")
        with open(self.recording, "rb") as raw:
            samples.frombytes(raw.read())
        return samples

    def close(self):
        if self.recorder and self.recorder.poll() is None:
            self.recorder.kill()
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def sounding_stretches(samples, longest_gap_ms=15, threshold=300):
    """(first, last) sample of each stretch whose 5 ms windows are not silent, gaps up to
    longest_gap_ms inside a stretch."""
    window = RATE // 200
    loud = []
    for start in range(0, len(samples) - window, window):
        chunk = samples[start:start + window]
        loud.append(math.sqrt(sum(s * s for s in chunk) / window) > threshold)
    stretches = []
    gap_windows = longest_gap_ms * RATE // 1000 // window
    for index, is_loud in enumerate(loud):
        if not is_loud:
            continue
        if stretches and index - stretches[-1][1] <= gap_windows + 1:
            stretches[-1][1] = index
        else:
            stretches.append([index, index])
    return [(first * window, (last + 1) * window) for first, last in stretches]


def power_at(samples, hertz):
    """The power of samples at hertz (a Goertzel filter)."""
    coefficient = 2 * math.cos(2 * math.pi * hertz / RATE)
    previous = before = 0.0
    for sample in samples:
        previous, before = sample + coefficient * previous - before, previous
    return previous * previous + before * before - coefficient * previous * before


def pitch_of(samples, low=100, high=2000, step=1.01):
    """The strongest pitch of samples, searched in steps of 1 %."""
    best, best_power, hertz = 0, -1, low
    while hertz < high:
        power = power_at(samples, hertz)
        if power > best_power:
            best, best_power = hertz, power
        hertz *= step
    return best
