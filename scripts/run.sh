#!/usr/bin/env bash
# Builds Zelvora and starts it; installs the Debian packages the build needs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"

require_packages "${BUILD_PACKAGES[@]}" "${SOUND_PACKAGES[@]}"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel
exec "$build/window/zelvora"
