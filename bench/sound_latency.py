"""Runs the key-to-sound latency benchmark against a PulseAudio null sink of its own."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from sound_server import SoundServer  # noqa: E402


def main(benchmark):
    server = SoundServer()
    try:
        env = dict(server.env, QT_QPA_PLATFORM="offscreen")
        subprocess.run([benchmark], env=env, check=True)
    finally:
        server.close()


if __name__ == "__main__":
    main(sys.argv[1])
