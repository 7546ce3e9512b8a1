#!/usr/bin/env bash
# Builds Zelvora with its benchmarks and runs them: the cost of one recorded answer against
# the floor the disk allows, pasted blocks of 10,000 and 1,000,000 answers, the start-up
# time and peak memory against a bare Qt window program, the summary of many tally files,
# a sheet of 40 items and a paste of 1,000 such sheets keyed whole,
# the time from a key to its tone written to the sound output, and the shared tally's costs on a
# local PostgreSQL server.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
require_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" "${SOUND_PACKAGES[@]}" \
    "${SOUND_TEST_PACKAGES[@]}" "${SHARING_PACKAGES[@]}" "${SHARING_TEST_PACKAGES[@]}" \
    libbenchmark-dev

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVORA_BENCH=ON >/dev/null
cmake --build "$build" --parallel >/dev/null

"$build/bench/recording_benchmark"
echo
"$build/bench/sheets_benchmark"
echo
# In a session bus of its own, as on a desktop: without one every Qt program first tries to
# start a bus.
dbus-run-session -- /usr/bin/python3 "$root/bench/startup.py" "$build/window/zelvora" \
    "$build/bench/bare_window"
echo
/usr/bin/python3 "$root/bench/report_bench.py" "$build/window/zelvora"
echo
/usr/bin/python3 "$root/bench/sound_latency.py" "$build/window/sound_latency"
echo
/usr/bin/python3 "$root/bench/shared_bench.py" "$build/window/shared_latency"
echo
/usr/bin/python3 "$root/bench/record_event_bench.py"
