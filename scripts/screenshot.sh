#!/usr/bin/env bash
# Builds Zelvora and takes screenshots of its window in an Xvfb desktop at four scales:
# screenshot-scale1.png, -scale1.25, -scale1.5 and -scale2.png in the folder given (default: .),
# and at scale 1 and 2 the tools menu (screenshot-menu-scaleN.png), the chart
# (screenshot-chart-scaleN.png) and the notice of held answers while the tally file is
# read-only (screenshot-notice-scaleN.png) and once another program changed it too
# (screenshot-notice-changed-scaleN.png), and a stack of sheets complete and one over
# (screenshot-stack-scaleN.png, screenshot-stack-over-scaleN.png), and the answer key's line
# (screenshot-key-scaleN.png); then the first three pages of a test's printed report
# (screenshot-report-page-1.png …), 36 sheets of 40 items against a class list.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
require_packages "${BUILD_PACKAGES[@]}" "${REPORT_TEST_PACKAGES[@]}" xvfb xauth openbox xdotool \
    imagemagick python3

out="$(cd "${1:-.}" && pwd)"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/window/zelvora" "$work/"
# Recovery files of the held answers stay in the throw-away folder.
export XDG_DATA_HOME="$work/data"
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
sleep 1
# Ends the running window and starts one at $scale on a tally file holding $1.
restart_on() {
    kill -9 "$program"
    wait "$program" || true
    printf '%b' "$1" > "$work/Sum.ini"
    QT_SCALE_FACTOR=$scale "$work/zelvora" >/dev/null 2>&1 &
    program=$!
    xdotool search --sync --onlyvisible --name '^Zelvora$' >/dev/null
    sleep 0.5
}

for scale in 1 1.25 1.5 2; do
    QT_SCALE_FACTOR=$scale "$work/zelvora" >/dev/null 2>&1 &
    program=$!
    xdotool search --sync --onlyvisible --name '^Zelvora$' >/dev/null
    xdotool type --delay 40 'ab12c'
    sleep 0.5
    import -window root "$out/screenshot-scale$scale.png"
    if [ "$scale" = 1 ] || [ "$scale" = 2 ]; then
        # The tools menu (a right click on the report) and the chart beside the window.
        windows="$(xdotool search --onlyvisible --name '^Zelvora$')"
        window="${windows%%$'\n'*}"
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove $((X + 60 * scale)) $((Y + 150 * scale)) click 3
        sleep 0.5
        import -window root "$out/screenshot-menu-scale$scale.png"
        xdotool key Escape
        xdotool key ctrl+g
        sleep 0.8
        import -window root "$out/screenshot-chart-scale$scale.png"
        xdotool key ctrl+w
        xdotool windowactivate --sync "$window"
        chmod 444 "$work/Sum.ini"
        xdotool type --delay 40 'dabc'
        xdotool key Return
        sleep 0.8
        import -window root "$out/screenshot-notice-scale$scale.png"
        # Another program changes the file meanwhile: the notice asks, with three buttons.
        sed -i 's/^D=.*/D=7/' "$work/Sum.ini"
        xdotool type --delay 40 'a'
        xdotool key Return
        sleep 0.8
        import -window root "$out/screenshot-notice-changed-scale$scale.png"
        chmod 644 "$work/Sum.ini"
        # A stack of sheets: complete, then one answer too many (the held answers of the
        # notice go, so that the start does not offer them).
        rm -rf "$XDG_DATA_HOME"
        restart_on '[Statistics]\nA=2\nB=1\n[Memory]\nLastChoices=ABA\n[Stack]\nSize=3\nDone=3\n'
        import -window root "$out/screenshot-stack-scale$scale.png"
        xdotool type --delay 40 'c'
        sleep 0.5
        import -window root "$out/screenshot-stack-over-scale$scale.png"
        # An answer key whose share of correct answers is flagged: the key line and its ⚠.
        restart_on '[Statistics]\nA=1\nB=9\nC=0\nD=0\n[Memory]\nLastChoices=BBB\n[Key]\nAnswer=B\n'
        import -window root "$out/screenshot-key-scale$scale.png"
    fi
    kill -9 "$program"
    wait "$program" || true
    rm -f "$work/Sum.ini"
done
# The printed report of a class's test, its first pages as a reader sees them.
PYTHONPATH="$root/tests" python3 -c '
import sys, printed_report_test as t
t.write_test(sys.argv[1], 40, 36, [(f"2023{n:03}", f"学生{n}") for n in range(1, 39)])
' "$work/期中"
"$work/zelvora" --report --pdf "$work/期中.pdf" "$work/期中"
pdftoppm -r 80 -f 1 -l 3 -png "$work/期中.pdf" "$out/screenshot-report-page"
echo "Screenshots in $out"
