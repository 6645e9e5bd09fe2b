#!/usr/bin/env python3
"""Draws the program's icon (a cartridge with a "Z" label) at 32 x 32 and
16 x 16 pixels as 16-colour indexed PNG files, and as the Windows icon file
that holds both pictures (16 colours each, the clear background masked).

    tools/make_icons.py [PNG_FOLDER [ICO_FOLDER]]
        (default: src/app/resources and src/win32/resources)

The pictures are drawn here from rectangles and lines, so the files can be
made again at any time; the build uses the committed PNG files.
"""
import pathlib
import struct
import sys
import zlib

# The classic 16-colour palette; entry 0 is the transparent background.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, BLACK, NAVY, SILVER, GREY, RED, YELLOW, BLUE, WHITE = 0, 0, 4, 7, 8, 9, 11, 12, 15
# Black and the clear background share entry 0 in the classic palette, so the
# outline uses maroon's slot repainted as a near-black.
OUTLINE = 1
PALETTE[OUTLINE] = (16, 16, 24)


class Picture:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0, colour)
        self.fill(x0, y1, x1, y1, colour)
        self.fill(x0, y0, x0, y1, colour)
        self.fill(x1, y0, x1, y1, colour)

    def put(self, x, y, colour):
        self.pixels[y][x] = colour


def cartridge(size):
    """The cartridge: body, bevel, label with a Z, grip ridges."""
    p = Picture(size)
    s = size // 16  # 1 at 16 x 16, 2 at 32 x 32
    left, top, right, bottom = 2 * s, 1 * s, size - 1 - 2 * s, size - 1 - 1 * s
    p.fill(left, top, right, bottom, SILVER)
    p.fill(left + 1, top + 1, right - 1, top + 1, WHITE)           # light from above
    p.fill(left + 1, top + 1, left + 1, bottom - 1, WHITE)
    p.fill(right - 1, top + 2, right - 1, bottom - 1, GREY)        # shade below right
    p.fill(left + 2, bottom - 1, right - 1, bottom - 1, GREY)
    p.frame(left, top, right, bottom, OUTLINE)
    for x, y in ((left, top), (right, top), (left, bottom), (right, bottom)):
        p.put(x, y, CLEAR)                                         # rounded corners

    # The label with its yellow Z.
    lx0, ly0, lx1, ly1 = left + 2 * s, top + 2 * s, right - 2 * s, top + 9 * s
    p.fill(lx0, ly0, lx1, ly1, NAVY)
    p.frame(lx0, ly0, lx1, ly1, BLUE)
    zx0, zx1 = lx0 + s + 1, lx1 - s - 1
    zy0, zy1 = ly0 + s, ly1 - s
    p.fill(zx0, zy0, zx1, zy0 + s - 1, YELLOW)
    p.fill(zx0, zy1 - s + 1, zx1, zy1, YELLOW)
    rows = list(range(zy0 + s, zy1 - s + 1))
    width = 2 * s
    for i, y in enumerate(rows):
        # the diagonal runs from the top bar's right end to the bottom bar's left end
        start = zx1 - width + 1
        x = round(start - (start - zx0) * i / max(1, len(rows) - 1))
        p.fill(x, y, x + width - 1, y, YELLOW)

    # Grip ridges and a red lamp below the label.
    ridges = range(ly1 + 3, bottom - 1, 2) if s > 1 else [ly1 + 2]
    for y in ridges:
        p.fill(lx0 + s, y, lx1 - 3 * s, y, GREY)
    p.fill(lx1 - s, ly1 + 3 * s - 1, lx1, ly1 + 3 * s - 2 + s, RED)
    return p


def png_bytes(picture):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    size = picture.size
    raw = bytearray()
    for row in picture.pixels:
        raw.append(0)  # no filter
        for x in range(0, size, 2):
            raw.append((row[x] << 4) | row[x + 1])
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)  # 4 bits, indexed
    palette = b"".join(bytes(colour) for colour in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
            + chunk(b"tRNS", b"\x00") + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico_bytes(pictures):
    """An .ico of 4-bit pictures: each a bottom-up DIB of twice its height
    (the colours, then the 1-bit mask that leaves the background clear)."""
    images = []
    for picture in pictures:
        size = picture.size
        info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
        colours = bytearray()
        mask = bytearray()
        mask_row = ((size + 31) // 32) * 4
        for row in reversed(picture.pixels):
            line = bytearray((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
            colours += line + bytes((-len(line)) % 4)
            bits = bytearray(mask_row)
            for x, colour in enumerate(row):
                if colour == CLEAR:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        images.append((size, info + palette + bytes(colours) + bytes(mask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "src/app/resources"
    folder.mkdir(parents=True, exist_ok=True)
    for size in (32, 16):
        (folder / f"icon-{size}.png").write_bytes(png_bytes(cartridge(size)))
    ico_folder = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "src/win32/resources"
    ico_folder.mkdir(parents=True, exist_ok=True)
    (ico_folder / "zelm.ico").write_bytes(ico_bytes([cartridge(32), cartridge(16)]))


if __name__ == "__main__":
    main()
