#!/usr/bin/env bash
# Builds Zelvora and its sound and sharing plugins (nothing of the tests) and starts it on the user's own
# tally, ~/.local/share/Korvel/Zelvora/Sum.ini (under $XDG_DATA_HOME where it is set), made on
# first use: the build folder holds no count, so deleting it loses none. Installs the Debian
# packages the build needs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"

require_packages "${BUILD_PACKAGES[@]}" "${SOUND_PACKAGES[@]}" "${SHARING_PACKAGES[@]}"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel --target zelvora zelvora_sound zelvora_sharing

folder="${XDG_DATA_HOME:-$HOME/.local/share}/Korvel/Zelvora"
mkdir -p "$folder"
exec "$build/window/zelvora" "$folder/Sum.ini"
