#!/usr/bin/env python3
"""Writes the PNG files of the PNG reading tests with nothing but zlib, so the
program's reader meets files that its own writer did not make.

    png_writer.py FOLDER

Every picture is 32 x 48 pixels; its samples follow the formulas that the
tests compute again (number(x, y), face_colour(n)).
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 32, 48


def number(x, y):
    return (3 * x + 5 * y) % 16


def face_colour(n):
    # Colour number n of the face the tests prepare, with low bits that the
    # 5-bit conversion drops.
    return (8 * n + 3, 8 * (31 - n) + 5, 8 * ((7 * n) % 32) + 7)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """Samples of one row at `depth` bits, packed from the high bits of each byte."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per_byte = 8 // depth
    for start in range(0, len(samples), per_byte):
        byte = 0
        group = samples[start:start + per_byte]
        for k, s in enumerate(group):
            byte |= s << (8 - depth * (k + 1))
        out.append(byte)
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(colour_type, depth, rows, palette=None, trns=None, interlaced=False, idat_pieces=1):
    """rows: lists of samples (a pixel's channels one after another)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    raw = bytearray()
    if interlaced:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, HEIGHT, dy):
                pixels = list(range(x0, WIDTH, dx))
                if not pixels:
                    continue
                samples = [rows[y][channels * x + c] for x in pixels for c in range(channels)]
                raw += b"\0" + pack_row(samples, depth)
    else:
        for row in rows:
            raw += b"\0" + pack_row(row, depth)
    data = zlib.compress(bytes(raw), 9)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, depth, colour_type, 0, 0, 1 if interlaced else 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    step = (len(data) + idat_pieces - 1) // idat_pieces
    for start in range(0, len(data), step):
        out += chunk(b"IDAT", data[start:start + step])
    out += chunk(b"IEND", b"")
    return out


def grid(sample):
    """Rows of samples; sample(x, y) gives a pixel's channels as a tuple."""
    return [[s for x in range(WIDTH) for s in sample(x, y)] for y in range(HEIGHT)]


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    palette16 = [(8 * k, 248 - 8 * k, (40 * k) % 256) for k in range(16)]
    files = {
        "indexed1.png": png(3, 1, grid(lambda x, y: (number(x, y) % 2,)), palette16[:2]),
        "indexed2.png": png(3, 2, grid(lambda x, y: (number(x, y) % 4,)), palette16[:4]),
        "indexed4.png": png(3, 4, grid(lambda x, y: (number(x, y),)), palette16, trns=b"\0"),
        "indexed8_short_palette.png": png(3, 8, grid(lambda x, y: (number(x, y) % 5,)), palette16[:5]),
        "indexed4_short_palette.png": png(3, 4, grid(lambda x, y: (number(x, y),)), palette16[:5]),
        "indexed8_pieces.png": png(3, 8, grid(lambda x, y: (number(x, y),)), palette16, idat_pieces=7),
        "grey2.png": png(0, 2, grid(lambda x, y: (number(x, y) % 4,))),
        "grey8.png": png(0, 8, grid(lambda x, y: (16 * number(x, y),))),
        "grey16.png": png(0, 16, grid(lambda x, y: (257 * 16 * number(x, y) + 5,))),
        "grey_alpha8.png": png(4, 8, grid(lambda x, y: (16 * number(x, y), 0 if number(x, y) == 0 else 255))),
        "rgb8.png": png(2, 8, grid(lambda x, y: face_colour(number(x, y)))),
        "rgb16.png": png(2, 16, grid(lambda x, y: tuple(257 * c for c in face_colour(number(x, y))))),
        "rgb8_key.png": png(2, 8, grid(lambda x, y: (0, 0, 0) if number(x, y) == 0 else face_colour(number(x, y))),
                            trns=struct.pack(">HHH", 0, 0, 0)),
        "rgba8.png": png(6, 8, grid(lambda x, y: face_colour(number(x, y)) + ((0,) if number(x, y) == 0 else (255,)))),
        # Transparent but for pixel (2, 1), which is half so.
        "rgba8_partly.png": png(6, 8, grid(lambda x, y: face_colour(number(x, y)) + ((128,) if (x, y) == (2, 1) else (0,)))),
        "interlaced.png": png(3, 8, grid(lambda x, y: (number(x, y),)), palette16, interlaced=True),
    }
    good = files["indexed4.png"]
    # The CRC of the IDAT chunk no longer fits its bytes.
    idat = good.index(b"IDAT")
    length = struct.unpack(">I", good[idat - 4:idat])[0]
    crc_at = idat + 4 + length
    files["bad_crc.png"] = good[:crc_at] + bytes([good[crc_at] ^ 0xFF]) + good[crc_at + 1:]
    files["cut_short.png"] = good[:idat + 20]
    files["no_end.png"] = good[:good.index(b"IEND") - 4]
    for name, data in files.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
