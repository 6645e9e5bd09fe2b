#!/usr/bin/env python3
"""Pictures as a real image editor writes them, through the batch front end.

ImageMagick re-saves the exported face pictures and unit sheet with no pixel
changed (it reorders and shortens their palettes), writes them as truecolour,
and draws a rectangle on one face in one of that face's own colours. Each set
is imported into the demo image and saved: an unchanged picture must give the
same bytes as a plain save, the rectangle must change that face's pixels
inside it alone.

Usage: editor_resave_test.py ZELM CONVERT WORK_FOLDER
"""

import shutil
import struct
import subprocess
import sys
from pathlib import Path


def run(*arguments, allowed=(0,)):
    done = subprocess.run([str(a) for a in arguments], capture_output=True, text=True)
    if done.returncode not in allowed:
        sys.exit(f"failed ({done.returncode}): {' '.join(map(str, arguments))}\n{done.stdout}{done.stderr}")
    return done.stdout


def palette_of(png):
    data = png.read_bytes()
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"PLTE":
            body = data[at + 8:at + 8 + length]
            return [tuple(body[3 * k:3 * k + 3]) for k in range(length // 3)]
        at += 12 + length
    sys.exit(f"{png} has no palette")


def pixels_of(convert, png):
    """Every pixel as (x, y) -> 'r,g,b,a', read through ImageMagick."""
    pixels = {}
    for line in run(convert, png, "txt:-").splitlines()[1:]:
        place, _, rest = line.partition(":")
        x, y = map(int, place.split(","))
        pixels[(x, y)] = rest.split(")")[0].strip(" (")
    return pixels


def main():
    zelm, convert, work = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    if "ImageMagick" not in run(convert, "-version"):
        sys.exit(f"{convert} is not ImageMagick")
    shutil.rmtree(work, ignore_errors=True)
    exported = work / "exported"
    exported.mkdir(parents=True)
    image = work / "demo.smc"
    run(zelm, "sample", image)
    run(zelm, "run", image, "--export", "faces", exported / "faces.png", "--export", "units", exported / "units.png",
        "--save", work / "plain.smc")
    plain = (work / "plain.smc").read_bytes()
    pictures = sorted(exported.glob("*.png"))
    failures = []

    def imported(name, edit):
        folder = work / name
        folder.mkdir()
        for picture in pictures:
            edit(picture, folder / picture.name)
        saved = work / f"{name}.smc"
        run(zelm, "run", image, "--import", "faces", folder / "faces.png", "--import", "units", folder / "units.png",
            "--save", saved)
        return saved

    for name, prefix in (("resaved", ""), ("truecolour", "PNG32:")):
        saved = imported(name, lambda source, target: run(convert, source, f"{prefix}{target}"))
        if saved.read_bytes() != plain:
            failures.append(f"{name}: the saved image differs from a plain save\n"
                            + run(zelm, "diff", work / "plain.smc", saved, allowed=(0, 1)))

    # A rectangle in colour number 5 of face 3's own first sub-palette.
    colour = palette_of(exported / "faces03.png")[5]
    left, top, right, bottom = 4, 6, 19, 30

    def draw(source, target):
        if source.name == "faces03.png":
            run(convert, source, "-fill", "rgb(%d,%d,%d)" % colour, "-draw",
                f"rectangle {left},{top} {right},{bottom}", target)
        else:
            run(convert, source, target)

    drawn = imported("drawn", draw)
    again = work / "again"
    again.mkdir()
    run(zelm, "run", drawn, "--export", "faces", again / "faces.png")
    before = pixels_of(convert, exported / "faces03.png")
    after = pixels_of(convert, again / "faces03.png")
    wanted = "%d,%d,%d,255" % colour
    for (x, y), was in before.items():
        inside = left <= x <= right and top <= y <= bottom
        expected = wanted if inside else was
        if after[(x, y)] != expected:
            failures.append(f"drawn: pixel ({x}, {y}) is {after[(x, y)]}, not {expected}")
            break
    # zelm diff exits 1 when the images differ.
    report = run(zelm, "diff", work / "plain.smc", drawn, "--kind", "faces,palettes,units", allowed=(1,))
    lines = report.splitlines()
    if len(lines) != 2 or lines[0].split()[:2] != ["faces", "03"] or "1 faces, 0 palettes, 0 unit graphics" not in lines[1]:
        failures.append("drawn: the difference is not face 3's alone:\n" + report)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
