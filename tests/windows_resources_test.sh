#!/usr/bin/env bash
# Compiles the program's Windows resource script with the MinGW resource compiler and
# checks what it holds: six icon images and the version data.
set -euo pipefail

script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

x86_64-w64-mingw32-windres --preprocessor=cpp -i "$script" -O res -o "$work/zelvora.res"
x86_64-w64-mingw32-windres -i "$work/zelvora.res" -O rc > "$work/decompiled.rc"

failures=0
expect() {
    if ! grep -qE "$1" "$work/decompiled.rc"; then
        echo "missing from the resources: $1"
        failures=$((failures + 1))
    fi
}
icons="$(grep -c 'RT_ICON' "$work/decompiled.rc" || true)"
if [ "$icons" -ne 6 ]; then
    echo "expected 6 icon images, found $icons"
    failures=$((failures + 1))
fi
expect '^1 VERSIONINFO'
expect 'FILEVERSION 1, 1, 0, 21'
expect 'PRODUCTVERSION 1, 1, 0, 21'
expect 'BLOCK "080404B0"'
expect 'VALUE "CompanyName", "Korvel"'
expect 'VALUE "FileDescription", "Zelvora"'
expect 'VALUE "FileVersion", "1.01.0021"'
expect 'VALUE "ProductVersion", "1.01.0021"'
expect 'VALUE "Translation", 0x804, 1200'
expect 'LANGUAGE 4, 2'
echo "resource checks: $((12 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
