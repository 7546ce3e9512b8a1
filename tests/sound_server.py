"""A throw-away PulseAudio daemon for sound tests: one null sink whose monitor is recorded
with parec, reached through its own socket, so no real device or user session is used."""

import array
import math
import os
import shutil
import subprocess
import tempfile
import time

from desktop_session import WAIT_SECONDS
from test_runner import waiting_for

RATE = 16000
# The sound server and the recorder run ahead of everything else, as a desktop's sound server
# does (with realtime priority): on a busy machine a recorder that waits loses what it records.
AHEAD = ["nice", "-n", "-10"] if os.geteuid() == 0 else []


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
            AHEAD + ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr",
             "-L", "module-null-sink sink_name=zelvora_test rate=48000 channels=1",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=dict(self.env, HOME=self.folder), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        waiting_for("the PulseAudio daemon to start")
        deadline = time.monotonic() + WAIT_SECONDS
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

    def wait_for_stream(self, application):
        """Until a stream of application plays into the null sink."""
        waiting_for(f"a stream of {application}")
        deadline = time.monotonic() + WAIT_SECONDS
        while f'application.name = "{application}"' not in subprocess.run(
                ["pactl", "list", "sink-inputs"], env=self.env, capture_output=True,
                text=True).stdout:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{application} never played")
            time.sleep(0.1)

    def wait_until_playing(self):
        """Until the null sink runs: it wakes up to a new stream only at the end of its
        current block, up to two seconds."""
        waiting_for("the null sink to run")
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.playing():
            if time.monotonic() > deadline:
                raise RuntimeError("the null sink never ran; sinks and streams:\n" + "".join(
                    subprocess.run(["pactl", "list", kind, "short"], env=self.env,
                                   capture_output=True, text=True).stdout
                    for kind in ("sinks", "sink-inputs")))
            time.sleep(0.1)
        time.sleep(2.5)

    def start_recording(self):
        """Records the null sink's monitor from the moment it has sounded nothing for half a
        second: a cue of an earlier key that comes late is not part of the recording."""
        self.recording = os.path.join(self.folder, "recording.raw")
        self.recorder = subprocess.Popen(
            AHEAD + ["parec", "-d", "zelvora_test.monitor", f"--rate={RATE}", "--channels=1",
                     "--format=s16le", "--raw", "--latency-msec=10", self.recording],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.start = 0
        self.settle(0, lambda heard: True, "half a second in which nothing new sounds")
        # What sounded before, a cue of an earlier key that came late, is not part of it.
        self.start = len(self.recorded())

    def recorded(self):
        """The samples recorded since start_recording."""
        samples = array.array("h")
        if os.path.exists(self.recording):
            with open(self.recording, "rb") as raw:
                data = raw.read()
            samples.frombytes(data[:len(data) // 2 * 2])
        return samples[self.start:]

    def settle(self, start, heard, what, longest_gap_ms=15, quiet_ms=500):
        """Waits until heard(stretches) holds for the sounding stretches recorded after the
        first start samples, and nothing new has sounded for quiet_ms (the sink may send no
        samples at all while nothing plays). On a busy machine a sound may come late. Returns
        whether it came to that; when the wait runs out, the caller's assertions say what is
        missing."""
        waiting_for(what)
        deadline = time.monotonic() + WAIT_SECONDS
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            stretches = sounding_stretches(self.recorded()[start:], longest_gap_ms)
            now = (len(stretches), stretches[-1][1] if stretches else 0)
            if now != last:
                last, since = now, time.monotonic()
            elif heard(stretches) and time.monotonic() - since >= quiet_ms / 1000:
                return True
            time.sleep(0.05)
        return False

    def stop_recording(self, heard, what, longest_gap_ms=15):
        """The samples recorded since start_recording, once heard(stretches) holds and
        nothing new has sounded for half a second."""
        self.settle(0, heard, what, longest_gap_ms)
        self.recorder.terminate()
        self.recorder.wait(timeout=10)
        return self.recorded()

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
