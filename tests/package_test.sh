#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it with lintian:
# no error, and the dependencies computed from the shared libraries plus the CJK font.
set -euo pipefail

build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
package="$(ls "$work"/zelvora_*.deb)"
depends="$(dpkg-deb --field "$package" Depends)"
echo "Depends: $depends"
for needed in fonts-wqy-microhei libqt6widgets6 libc6; do
    if [[ "$depends" != *"$needed"* ]]; then
        echo "the package does not depend on $needed"
        exit 1
    fi
done
lintian --fail-on error --tag-display-limit 0 "$package"
echo "lintian: no error"
