#!/usr/bin/env bash
# Builds Zelvora and runs every test: the whole suite (unit, window, reliability, crash and
# end-to-end tests), the unit and window tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time. Installs the Debian
# packages the tests need.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"

require_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" \
    "${INSTALL_TEST_PACKAGES[@]}" "${NEIGHBOUR_TEST_PACKAGES[@]}" "${SOUND_PACKAGES[@]}" \
    "${SOUND_TEST_PACKAGES[@]}" "${SHARING_PACKAGES[@]}" "${SHARING_TEST_PACKAGES[@]}" \
    "${FONT_TEST_PACKAGES[@]}" "${REPORT_TEST_PACKAGES[@]}" "${MANUAL_TEST_PACKAGES[@]}"

jobs="$(nproc)"

# The figures that the reliability, crash and fuzz tests print, from a build's test log.
print_figures() {
    grep -hE 'hostile tally files:|full disk:|trials:|whole events|paste to save|single failures|--report --csv of|leftover temporary files|flush order|rewritten in place|stat::number_of_executed_units|stat::new_units_added|Running [0-9]+ inputs|Done [0-9]+ runs' \
        "$1/Testing/Temporary/LastTest.log" | sed 's/^[0-9]*: //' || true
}
fuzz_seconds="${ZELVORA_FUZZ_SECONDS:-60}"

# A warning fails the build here, so that none comes back (CMake's own switch, for every target).
werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

echo "== Build and run every test"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}"
cmake --build "$root/build-test" --parallel "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure --parallel "$jobs"
print_figures "$root/build-test"

echo "== Unit and window tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVORA_SANITIZE=ON "${werror[@]}"
cmake --build "$root/build-sanitize" --parallel "$jobs"
ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs" \
    --label-exclude desktop

echo "== Fuzz targets, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_FUZZ=ON -DZELVORA_FUZZ_SECONDS="$fuzz_seconds" \
    "${werror[@]}"
cmake --build "$root/build-fuzz" --parallel "$jobs"
ctest --test-dir "$root/build-fuzz" --output-on-failure --parallel "$jobs" --label-regex fuzz
print_figures "$root/build-fuzz"
echo "fuzz findings: 0 (a crash or a mismatch fails its test)"
