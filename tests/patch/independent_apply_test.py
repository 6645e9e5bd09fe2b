#!/usr/bin/env python3
"""The BPS patches zelm writes apply, by a reading of the format apart from
the program's own, to exactly the image that the same run saves; a damaged
patch is refused. Usage: independent_apply_test.py ZELM BPS_APPLY"""
import os
import re
import subprocess
import sys
import tempfile


def run(*arguments):
    subprocess.run(arguments, check=True)


def main(zelm, bps_apply):
    with tempfile.TemporaryDirectory() as d:
        demo, texts = os.path.join(d, "demo.smc"), os.path.join(d, "texts.txt")
        run(zelm, "sample", demo)
        run(zelm, "run", demo, "--export", "texts", texts)
        with open(texts, "rb") as f:
            exported = f.read()
        added = "かきくけこ".encode("cp932")
        headers = iter(range(300))
        edited = re.sub(rb"##No\.[0-9A-F]{2} [0-9A-F]{2}\n",
                        lambda m: m.group(0) + added if next(headers, None) is not None else m.group(0), exported)
        with open(texts, "wb") as f:
            f.write(edited)
        failures = []
        for name, edits in (("unedited", []), ("edited", ["--import", "texts", texts])):
            saved, patch, applied = (os.path.join(d, name + suffix) for suffix in (".smc", ".bps", ".applied"))
            run(zelm, "run", demo, *edits, "--save", saved)
            run(zelm, "run", demo, *edits, "--save-patch", patch)
            run(sys.executable, bps_apply, demo, patch, applied)
            with open(saved, "rb") as a, open(applied, "rb") as b:
                if a.read() != b.read():
                    failures.append(f"{name}: the patch does not give the saved image")
            size = os.path.getsize(patch)
            if name == "edited" and size > 88901:
                failures.append(f"edited: the patch has {size} bytes, more than 88901")
            with open(patch, "rb") as f:
                damaged = bytearray(f.read())
            damaged[len(damaged) // 2] ^= 0x01
            with open(patch, "wb") as f:
                f.write(damaged)
            if subprocess.run([sys.executable, bps_apply, demo, patch, applied], stderr=subprocess.DEVNULL).returncode != 1:
                failures.append(f"{name}: a damaged patch was applied")
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
