"""Installs the program into a temporary prefix, validates its desktop entry and AppStream
metainfo, then starts it from the prefix made read-only and checks that a recorded answer
lands in the per-user tally file."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

from desktop_session import DesktopSession
import test_runner

APP_ID = "com.korvel.Zelvora"


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    return struct.unpack(">II", header[16:24])


def main(build):
    work = tempfile.mkdtemp(prefix="zelvora-install-")
    prefix = os.path.join(work, "prefix")
    home = os.path.join(work, "home")
    os.makedirs(home)
    mounted = False
    desktop = None
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        share = os.path.join(prefix, "share")
        subprocess.run(["desktop-file-validate",
                        os.path.join(share, "applications", APP_ID + ".desktop")], check=True)
        with open(os.path.join(share, "applications", APP_ID + ".desktop")) as entry:
            wm_class = re.search(r"^StartupWMClass=(.+)$", entry.read(), re.M).group(1)
        subprocess.run(["appstreamcli", "validate", "--no-net",
                        os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")], check=True)
        for size in (16, 32, 48):
            icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps",
                                APP_ID + ".png")
            assert png_size(icon) == (size, size), f"{icon} is not {size}x{size}"
        assert os.path.exists(os.path.join(share, "icons", "hicolor", "scalable", "apps",
                                           APP_ID + ".svg"))

        # A prefix that nobody may write, root included: a read-only bind over itself.
        # Whether root may mount is the machine's to say (a default container may not); where
        # it may not, the prefix stays writable and only the tally's place goes unchecked.
        read_only = True
        if os.geteuid() == 0:
            bind = subprocess.run(["mount", "--bind", prefix, prefix], capture_output=True,
                                  text=True)
            if bind.returncode != 0 and "permission denied" in bind.stderr.lower():
                print("read-only prefix not checked: this machine does not allow mounting")
                read_only = False
            else:
                bind.check_returncode()
                mounted = True
                subprocess.run(["mount", "-o", "remount,bind,ro", prefix], check=True)
        else:
            subprocess.run(["chmod", "-R", "a-w", prefix], check=True)

        desktop = DesktopSession()
        env = dict(desktop.env, HOME=home)
        env.pop("XDG_DATA_HOME", None)
        program = subprocess.Popen([os.path.join(prefix, "bin", "zelvora")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = desktop.find_window("Zelvora")
        classes = desktop.run(["xprop", "-id", window, "WM_CLASS"])
        assert f'"{wm_class}"' in classes, f"window class {classes} is not {wm_class}"
        desktop.activate(window)
        desktop.type("a")
        desktop.key("Return")
        desktop.close_window("Zelvora")
        assert program.wait(timeout=20) == 0, "the installed program did not end cleanly"

        if not read_only:
            print(f"installed program's window class is {wm_class}")
            return 0
        tally_path = os.path.join(home, ".local", "share", "Korvel", "Zelvora", "Sum.ini")
        with open(tally_path, "rb") as tally_file:
            tally = tally_file.read()
        assert b"[Statistics]\nA=1\n" in tally and b"LastChoices=A\n" in tally, tally
        assert not os.path.exists(os.path.join(prefix, "bin", "Sum.ini"))
        print(f"installed program recorded its answer in {tally_path}")
        return 0
    finally:
        if desktop:
            desktop.close()
        if mounted:
            subprocess.run(["umount", prefix], check=False)
        subprocess.run(["chmod", "-R", "u+w", work], check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    test_runner.watch()
    sys.exit(main(sys.argv[1]))
