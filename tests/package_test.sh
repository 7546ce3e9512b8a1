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
for needed in fonts-wqy-microhei libqt6widgets6 libc6 libxlsxwriter4; do
    if [[ "$depends" != *"$needed"* ]]; then
        echo "the package does not depend on $needed"
        exit 1
    fi
done
# Fails unless field of package holds needed.
expect_field() {
    local package="$1" field="$2" needed="$3" value
    value="$(dpkg-deb --field "$package" "$field")"
    echo "$(basename "$package") $field: $value"
    if [[ "$value" != *"$needed"* ]]; then
        echo "the $field of $(basename "$package") lacks $needed"
        exit 1
    fi
}

# Sound and sharing are packages of their own, which the program only recommends: their Qt
# libraries are installed only for those who want them.
if [[ "$depends" == *multimedia* || "$depends" == *texttospeech* || "$depends" == *libqt6sql6* ]]; then
    echo "the program's package depends on the media libraries or on Qt Sql"
    exit 1
fi
expect_field "$package" Recommends zelvora-sound
expect_field "$package" Recommends zelvora-sharing
# Fails unless package holds a file whose path ends with path. The listing is read whole
# before it is searched: a search that stops at the first match would end dpkg-deb's pipe.
expect_file() {
    local package="$1" path="$2" listing
    listing="$(dpkg-deb --contents "$package")"
    if [[ "$listing" != *"$path"$'\n'* && "$listing" != *"$path" ]]; then
        echo "$(basename "$package") lacks $path"
        exit 1
    fi
}
sound="$(ls "$work"/zelvora-sound_*.deb)"
expect_field "$sound" Depends libqt6multimedia6
expect_file "$sound" zelvora/libzelvora_sound.so
if [[ "$(dpkg-deb --contents "$package")" == *libzelvora_sound.so* ]]; then
    echo "the program's package holds the sound plugin"
    exit 1
fi
sharing="$(ls "$work"/zelvora-sharing_*.deb)"
expect_field "$sharing" Depends libqt6sql6
expect_field "$sharing" Recommends libqt6sql6-psql
expect_file "$sharing" zelvora/libzelvora_sharing.so
expect_file "$sharing" share/zelvora/shared-tally.sql
# Every package and the AppStream file say the version the program says.
shown="$("$build/window/zelvora" --version)"
shown="${shown#Zelvora }"
for built in "$package" "$sound" "$sharing"; do
    version="$(dpkg-deb --field "$built" Version)"
    if [[ "$version" != "$shown" ]]; then
        echo "$(basename "$built") says version $version, the program $shown"
        exit 1
    fi
done
metainfo="$(dpkg-deb --fsys-tarfile "$package" | tar -xO --wildcards '*/metainfo/*.metainfo.xml')"
if [[ "$metainfo" != *"<release version=\"$shown\""* ]]; then
    echo "the AppStream file does not name version $shown"
    exit 1
fi
echo "version: $shown in the packages and the AppStream file"
lintian --fail-on error --tag-display-limit 0 "$package"
echo "lintian: no error"
