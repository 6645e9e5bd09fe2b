#!/usr/bin/env python3
"""tools/check-layers on small trees of its own: a tree whose includes keep to
the declared uses passes, and each kind of fault fails the check with a
message that names it. Usage: check_layers_test.py CHECK_LAYERS"""
import pathlib
import subprocess
import sys
import tempfile

# The tree every case starts from: three layers, top using both others.
BASE = {
    "src/base/CMakeLists.txt": "zelm_add_layer(base SOURCES base.cpp)\n",
    "src/base/base.h": "#pragma once\n",
    "src/base/base.cpp": '#include "base/base.h"\n',
    "src/codec/CMakeLists.txt": "# codec: uses base\nzelm_add_layer(codec USES base SOURCES codec.cpp)\n",
    "src/codec/codec.h": '#pragma once\n#include "base/base.h"\n',
    "src/codec/codec.cpp": '#include "codec/codec.h"\n',
    "src/zelm/CMakeLists.txt": "zelm_add_program(zelm\n  USES base codec\n  SOURCES main.cpp)\n",
    "src/zelm/main.cpp": '#include "base/base.h"\n#include "codec/codec.h"\n#include <vector>\n',
}

# (what the case shows, files changed, a text the refusal must hold; None: passes)
CASES = [
    ("the includes keep to the declared uses", {}, None),
    ("an include of a layer not declared",
     {"src/base/base.cpp": '#include "base/base.h"\n#include "codec/codec.h"\n'},
     'src/base/base.cpp:2: layer base includes "codec/codec.h" of layer codec, which it does not declare'),
    ("an include of a folder that is no layer",
     {"src/codec/codec.cpp": '#include "codec/codec.h"\n#include "gui/window.h"\n'},
     'src/codec/codec.cpp:2: includes "gui/window.h", which is in no layer'),
    ("an include without its layer's folder",
     {"src/codec/codec.cpp": '#include "codec.h"\n'},
     'src/codec/codec.cpp:1: includes "codec.h", which is in no layer'),
    ("a declared layer that nothing includes",
     {"src/zelm/main.cpp": '#include "codec/codec.h"\n'},
     "layer zelm declares base but includes none of its headers"),
    ("a declared layer that does not exist",
     {"src/codec/CMakeLists.txt": "zelm_add_layer(codec USES base text SOURCES codec.cpp)\n"},
     "layer codec declares text, which is no layer"),
    ("two layers that use each other",
     {"src/base/CMakeLists.txt": "zelm_add_layer(base USES codec SOURCES base.cpp)\n",
      "src/base/base.cpp": '#include "base/base.h"\n#include "codec/codec.h"\n'},
     "the declared layers form a cycle"),
    ("a folder that declares no layer",
     {"src/extra/CMakeLists.txt": "add_library(extra extra.cpp)\n", "src/extra/extra.cpp": "\n"},
     "src/extra/CMakeLists.txt: declares 0 layers (none); it must declare exactly layer extra"),
    ("a folder that declares another folder's layer",
     {"src/codec/CMakeLists.txt": "zelm_add_layer(coder USES base SOURCES codec.cpp)\n"},
     "it must declare exactly layer codec"),
    ("a source in a folder without a CMakeLists.txt",
     {"src/loose/loose.cpp": '#include "base/base.h"\n'},
     "src/loose/loose.cpp: lies in no layer"),
]


def main(check):
    failures = []
    for what, changes, expected in CASES:
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, text in {**BASE, **changes}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text, encoding="utf-8")
            run = subprocess.run([sys.executable, check, folder], capture_output=True, text=True)
            if expected is None:
                if run.returncode != 0:
                    failures.append(f"{what}: refused:\n{run.stderr}")
            elif run.returncode == 0:
                failures.append(f"{what}: passed")
            elif expected not in run.stderr:
                failures.append(f"{what}: the refusal lacks '{expected}':\n{run.stderr}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
