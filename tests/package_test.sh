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
# Sound is a package of its own, which the program only recommends.
if [[ "$depends" == *multimedia* || "$depends" == *texttospeech* ]]; then
    echo "the program's package depends on the media libraries"
    exit 1
fi
recommends="$(dpkg-deb --field "$package" Recommends)"
echo "Recommends: $recommends"
if [[ "$recommends" != *zelvora-sound* ]]; then
    echo "the package does not recommend zelvora-sound"
    exit 1
fi
sound="$(ls "$work"/zelvora-sound_*.deb)"
sound_depends="$(dpkg-deb --field "$sound" Depends)"
echo "zelvora-sound Depends: $sound_depends"
if [[ "$sound_depends" != *libqt6multimedia6* ]]; then
    echo "the sound package does not depend on libqt6multimedia6"
    exit 1
fi
dpkg-deb --contents "$sound" | grep -q 'zelvora/libzelvora_sound.so$'
# Sharing too: its package brings Qt Sql and recommends the PostgreSQL driver.
if [[ "$recommends" != *zelvora-sharing* ]]; then
    echo "the package does not recommend zelvora-sharing"
    exit 1
fi
sharing="$(ls "$work"/zelvora-sharing_*.deb)"
sharing_depends="$(dpkg-deb --field "$sharing" Depends)"
echo "zelvora-sharing Depends: $sharing_depends"
if [[ "$sharing_depends" != *libqt6sql6* ]]; then
    echo "the sharing package does not depend on libqt6sql6"
    exit 1
fi
if [[ "$(dpkg-deb --field "$sharing" Recommends)" != *libqt6sql6-psql* ]]; then
    echo "the sharing package does not recommend libqt6sql6-psql"
    exit 1
fi
dpkg-deb --contents "$sharing" | grep -q 'zelvora/libzelvora_sharing.so$'
dpkg-deb --contents "$sharing" | grep -q 'share/zelvora/shared-tally.sql$'
if [[ "$depends" == *libqt6sql6* ]]; then
    echo "the program's package depends on Qt Sql"
    exit 1
fi
dpkg-deb --contents "$package" | grep -q 'libzelvora_sound.so' && {
    echo "the program's package holds the sound plugin"
    exit 1
}
lintian --fail-on error --tag-display-limit 0 "$package"
echo "lintian: no error"
