#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The layer check on small planted trees: an include or a CMake link down is let through, one
up or sideways refused, with the file and line named. usage: planted_include_test.py CHECK_LAYERS"""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

# (including file, include, allowed)
CASES = [
    ("src/screen/fader.cpp", "core/types.h", True),
    ("src/app/menu.cpp", "machine/display.h", True),
    ("src/pack/writer.cpp", "app/program.h", True),
    ("src/pack/writer.cpp", "host/terminal/codec/keys.h", True),
    ("src/host/terminal/codec/codec.cpp", "machine/display.h", True),
    ("src/programs/velra_main.cpp", "host/terminal/codec/keys.h", True),
    ("src/programs/velra_main.cpp", "app/program.h", True),
    ("tools/picture/encoder.cpp", "screen/codes.h", True),
    ("tools/render.cpp", "app/program.h", True),
    ("tests/core/types_test.cpp", "app/program.h", True),
    ("src/core/types.cpp", "machine/display.h", False),
    ("src/machine/display.cpp", "host/terminal/codec/keys.h", False),  # the PC knows no host
    ("src/app/menu.cpp", "host/terminal/codec/keys.h", False),  # nor does the program
    ("src/host/terminal/codec/codec.cpp", "app/program.h", False),
    ("src/host/terminal/codec/codec.cpp", "programs/main.h", False),
    ("src/screen/fader.cpp", "viewer/viewer.h", False),
    ("src/viewer/viewer.cpp", "app/program.h", False),
    ("src/app/menu.cpp", "pack/writer.h", False),
    ("src/app/menu.cpp", "programs/main.h", False),
    ("src/art/pictures.cpp", "machine/display.h", False),  # sideways
    ("src/machine/display.cpp", "art/pictures.h", False),  # sideways
    ("src/host/terminal/codec/codec.cpp", "screen/codes.h", False),
    ("tools/picture/encoder.cpp", "art/pictures.h", False),
    ("src/core/types.cpp", "picture/encoder.h", False),
    ("src/screen/fader.cpp", "support/temp_dir.h", False),
]

HEADERS = ["core/types.h", "machine/display.h", "host/terminal/codec/keys.h", "art/pictures.h",
           "screen/codes.h", "viewer/viewer.h", "app/program.h", "pack/writer.h", "programs/main.h"]

# (including file, operating-system header, allowed): only the host layer and what stands on
# top (tests, tools) talk to the operating system, and core's file reader, named in the check.
OS_CASES = [
    ("src/host/terminal/tty/session.cpp", "termios.h", True),
    ("src/host/window/window.cpp", "SDL.h", True),
    ("src/host/browser/page.cpp", "emscripten.h", True),
    ("src/core/dos_text_file.cpp", "fcntl.h", True),
    ("tests/host/pty_test.cpp", "sys/ioctl.h", True),
    ("src/machine/console.cpp", "vector", True),
    ("src/machine/console.cpp", "unistd.h", False),
    ("src/core/other_file.cpp", "fcntl.h", False),
    ("src/app/menu.cpp", "signal.h", False),
    ("src/viewer/viewer.cpp", "sys/stat.h", False),
    ("src/screen/fader.cpp", "termios.h", False),
    ("src/pack/writer.cpp", "SDL2/SDL.h", False),
    ("src/programs/browser_main.cpp", "emscripten/emscripten.h", False),
]

def plant(root, path, text=""):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def run(including, include):
    with tempfile.TemporaryDirectory() as root:
        for header in HEADERS:
            plant(root, "src/" + header, "#pragma once\n")
        plant(root, "tools/picture/encoder.h", "#pragma once\n")
        plant(root, "tests/support/temp_dir.h", "#pragma once\n")
        plant(root, including, '// planted\n#include <vector>\n#include "%s"\n' % include)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


faults = []
for including, include, allowed in CASES:
    result = run(including, include)
    if allowed and result.returncode != 0:
        faults.append("%s -> %s refused: %s" % (including, include, result.stderr.strip()))
    if not allowed:
        if result.returncode == 0:
            faults.append("%s -> %s let through" % (including, include))
        elif "%s:3:" % including not in result.stderr:
            faults.append("%s -> %s refused without naming the line: %s" %
                          (including, include, result.stderr.strip()))

for including, header, allowed in OS_CASES:
    with tempfile.TemporaryDirectory() as root:
        plant(root, including, "// planted\n#include <cstdint>\n#include <%s>\n" % header)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    if allowed and result.returncode != 0:
        faults.append("<%s> in %s refused: %s" % (header, including, result.stderr.strip()))
    if not allowed:
        if result.returncode == 0:
            faults.append("<%s> in %s let through" % (header, including))
        elif "%s:3:" % including not in result.stderr or header not in result.stderr:
            faults.append("<%s> in %s refused without naming the line and header: %s" %
                          (header, including, result.stderr.strip()))

# A folder under src/ that is in no layer is refused too.
with tempfile.TemporaryDirectory() as root:
    plant(root, "src/gadget/thing.cpp", "int x;\n")
    if subprocess.run([sys.executable, CHECK, root], capture_output=True).returncode == 0:
        faults.append("src/gadget, in no layer, let through")
# So is an include of a file that is not there.
with tempfile.TemporaryDirectory() as root:
    plant(root, "src/core/a.cpp", '#include "core/missing.h"\n')
    if subprocess.run([sys.executable, CHECK, root], capture_output=True).returncode == 0:
        faults.append("an include of a missing file let through")

# A target that links one above it is refused; the links as the layers have them pass.
for core_links, allowed in (("velra_app", False), ("", True)):
    with tempfile.TemporaryDirectory() as root:
        plant(root, "src/core/CMakeLists.txt", "add_library(velra_core STATIC a.cpp)\n"
              "target_link_libraries(velra_core PUBLIC %s)\n" % core_links)
        plant(root, "src/app/CMakeLists.txt", "add_library(velra_app STATIC b.cpp)\n"
              "# a comment: target_link_libraries(velra_app PUBLIC velra_pack)\n"
              "target_link_libraries(velra_app\n  PUBLIC velra_core)\n")
        plant(root, "src/pack/CMakeLists.txt", "add_library(velra_pack STATIC c.cpp)\n")
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        if (result.returncode == 0) != allowed:
            faults.append("core linking '%s': %s" % (core_links, result.stderr.strip() or "let through"))

for fault in faults:
    print("FAIL:", fault)
print("%d cases, %d faults" % (len(CASES) + len(OS_CASES) + 4, len(faults)))
sys.exit(1 if faults else 0)
