# Sourced by the set-up scripts: installs the Debian packages a step needs when missing.

# require_packages PACKAGE...: installs the missing ones as root, or prints the apt-get
# line that installs them and fails.
require_packages() {
    local missing=()
    local package status
    for package in "$@"; do
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != *'install ok installed'* ]]; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}"
    else
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# Packages that building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools fonts-wqy-microhei
    qt6-translations-l10n libxlsxwriter-dev pkg-config)

# Packages that building the sound plugin needs. Debian's Qt TextToSpeech CMake files ask for
# Qt Qml's integration files without depending on them, hence qt6-declarative-dev.
SOUND_PACKAGES=(qt6-multimedia-dev qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin)

# Packages that the sound tests need: a PulseAudio daemon with a null sink and its recorder,
# and a speech engine.
SOUND_TEST_PACKAGES=(pulseaudio pulseaudio-utils speech-dispatcher speech-dispatcher-espeak-ng
    espeak-ng)

# Packages that the end-to-end tests need on top: a virtual desktop, tools that drive it,
# and the accessibility bus through which they read the window's texts. dbus-x11 brings
# dbus-launch, which many desktops have: with it the tests must still find their own bus.
# x11-xserver-utils brings xmodmap, which gives characters that the keyboard lacks a key.
DESKTOP_TEST_PACKAGES=(xvfb xauth x11-utils x11-xserver-utils openbox xdotool xclip wmctrl
    dbus-daemon dbus-x11 python3 python3-pyatspi at-spi2-core)

# A font of a script the Chinese font lacks (Thai), for the tests that a note in it draws from the
# first frame.
FONT_TEST_PACKAGES=(fonts-tlwg-loma-otf)

# Packages that the shared tally needs: Qt Sql's PostgreSQL driver for the plugin, and for its
# tests a throw-away PostgreSQL 15 server and its client tools (psql, pg_dump).
SHARING_PACKAGES=(libqt6sql6-psql libpq-dev)
SHARING_TEST_PACKAGES=(postgresql-15 postgresql-client-15)

# Packages that the fuzz targets need: clang with libFuzzer's runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Packages that the tests of the tally file's neighbours need: strace records and fails
# system calls, setpriv (util-linux) runs a case as another account, chattr (e2fsprogs)
# makes a folder immutable.
NEIGHBOUR_TEST_PACKAGES=(strace util-linux e2fsprogs)

# Packages that the tests of the printed report need: poppler's pdftotext, pdffonts and pdfinfo
# read the PDF back, pdftoppm makes its pages images.
REPORT_TEST_PACKAGES=(poppler-utils)

# Packages that the manual pages' test needs: man-db's man and lexgrog, and groff, which read
# both pages and say what they cannot set.
MANUAL_TEST_PACKAGES=(man-db groff-base)

# Packages that the install, package and Windows resource tests need.
INSTALL_TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev lintian binutils-mingw-w64-x86-64)
