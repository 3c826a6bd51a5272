#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The SPDX check on a small planted tree, outside git: each source file without its line in
its place is named, every other file passes, and data is not looked at.
usage: planted_spdx_test.py CHECK_SPDX"""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]
LINE = "SPDX-License-Identifier: GPL-2.0-or-later"

# (file, its first lines, refused)
CASES = [
    ("src/a.cpp", f"// {LINE}\nint a;\n", False),
    ("src/a.h", "#pragma once\n", True),
    ("src/empty.h", "", True),
    ("src/b.cpp", f"/* {LINE} */\n", True),  # not the form C++ files use
    ("src/c.cpp", f"// the code\n// {LINE}\n", True),  # not the first comment
    ("src/mit.cpp", "// SPDX-License-Identifier: MIT\n", True),
    ("src/gpl3.cpp", "// SPDX-License-Identifier: GPL-3.0-or-later\n", True),
    ("scripts/run.sh", f"#!/usr/bin/env bash\n# {LINE}\n", False),
    ("scripts/late.sh", f"#!/usr/bin/env bash\n# runs it\n# {LINE}\n", True),
    ("scripts/tool", f"#!/usr/bin/env python3\n# {LINE}\n", False),  # a script, no suffix
    ("scripts/bare", "#!/bin/sh\necho hi\n", True),
    ("tests/t.py", f"# {LINE}\nimport os\n", False),
    ("tests/u.py", f"#!/usr/bin/env python3\n\"\"\"{LINE}\"\"\"\n", True),
    ("lib/CMakeLists.txt", f"# {LINE}\nadd_library(x)\n", False),
    ("lib/more/CMakeLists.txt", "add_library(y)\n", True),
    ("lib/rules.cmake", "set(x 1)\n", True),
    ("web/page.html", f"<!doctype html>\n<!-- {LINE} -->\n<html>\n", False),
    ("web/bare.html", "<!doctype html>\n<html>\n", True),
    ("web/test.mjs", f"// {LINE}\n", False),
    ("web/old.js", "'use strict';\n", True),
    ("crlf.cpp", f"// {LINE}\r\nint b;\r\n", False),
    # Data and documents are not sources.
    ("pack/velra01.dat", "--^^--begin: x\r\n", False),
    ("docs/notes.txt", "plain\n", False),
    ("README.md", "# velra\n", False),
    ("fuzz/corpus/key_decoder/sequences", "\x1b[A", False),
    # Nor is what a build writes.
    ("build/generated/font.cpp", "const int font = 0;\n", False),
    ("build-web/web/velra.js", "var Module;\n", False),
    (".hidden/x.cpp", "int hidden;\n", False),
]

failures = []
with tempfile.TemporaryDirectory() as root:
    for name, text, _ in CASES:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    named = {line.split(":")[0] for line in result.stderr.splitlines() if ": does not open" in line}
    for name, _, refused in CASES:
        if (name in named) != refused:
            failures.append(f"{name}: {'refused' if name in named else 'let through'}, "
                            f"wanted {'refused' if refused else 'let through'}")
    wanted_code = 1 if any(refused for _, _, refused in CASES) else 0
    if result.returncode != wanted_code:
        failures.append(f"exit code {result.returncode}, wanted {wanted_code}")

    # A tree where every source carries its line passes.
    for name, _, refused in CASES:
        if refused:
            os.remove(os.path.join(root, name))
    clean = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    if clean.returncode != 0:
        failures.append(f"the tree without the refused files: exit {clean.returncode}: "
                        f"{clean.stderr.strip()}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"ok   {len(CASES)} planted files: each source without its SPDX line named, the rest passed")
