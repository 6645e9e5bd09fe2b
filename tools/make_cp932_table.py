#!/usr/bin/env python3
"""Asks the host's own CP932 converter (the C library's iconv) about every
CP932 code and every Unicode character, and writes what it answers in one of
two forms:

  make_cp932_table.py table OUTPUT     the C++ source of the rows the program
                                       converts with, generated at build time,
                                       so every platform gives the same bytes
  make_cp932_table.py fixture OUTPUT   tests/base/cp932_expected.txt, the
                                       checked-in expectation the tests hold
                                       the program's conversion to

Run on a machine whose C library has iconv with CP932 (glibc does)."""
import ctypes
import ctypes.util
import pathlib
import sys

LEAD_BYTES = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAIL_BYTES = range(0x40, 0x100)
NO_BYTES = 0xFFFFFFFF  # as cp932_table.h spells a character written as nothing


class Converter:
    """One iconv conversion descriptor, asked one character at a time."""

    def __init__(self, libc, to, source):
        self.libc = libc
        self.handle = libc.iconv_open(to, source)
        if self.handle in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"make_cp932_table: this C library's iconv has no {source.decode()} to {to.decode()}")

    def convert(self, data):
        """The whole conversion of data, or None when any of it fails."""
        libc = self.libc
        libc.iconv(self.handle, None, None, None, None)
        in_buffer = ctypes.create_string_buffer(data, len(data))
        out_buffer = ctypes.create_string_buffer(16)
        in_pointer = ctypes.c_char_p(ctypes.addressof(in_buffer))
        in_left = ctypes.c_size_t(len(data))
        out_pointer = ctypes.c_char_p(ctypes.addressof(out_buffer))
        out_left = ctypes.c_size_t(len(out_buffer))
        failed = ctypes.c_size_t(-1).value
        if libc.iconv(self.handle, ctypes.byref(in_pointer), ctypes.byref(in_left), ctypes.byref(out_pointer),
                      ctypes.byref(out_left)) == failed or in_left.value:
            return None
        if libc.iconv(self.handle, None, None, ctypes.byref(out_pointer), ctypes.byref(out_left)) == failed:
            return None
        return out_buffer.raw[:len(out_buffer) - out_left.value]


def open_libc():
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    pointer = ctypes.POINTER(ctypes.c_char_p)
    size = ctypes.POINTER(ctypes.c_size_t)
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p, pointer, size, pointer, size]
    return libc


def one_code_point(utf8):
    text = utf8.decode("utf-8")
    if len(text) != 1:
        sys.exit(f"make_cp932_table: one CP932 code became {len(text)} characters")
    return ord(text)


def ask_converter():
    """(decoding, encoding): code -> code point for every CP932 code the
    converter reads, code point -> code for every character it writes."""
    libc = open_libc()
    to_unicode = Converter(libc, b"UTF-8", b"CP932")
    decoding = {}
    for byte in range(0x100):
        utf8 = to_unicode.convert(bytes([byte]))
        if utf8 is not None:
            decoding[byte] = one_code_point(utf8)
    for lead in LEAD_BYTES:
        for trail in TRAIL_BYTES:
            utf8 = to_unicode.convert(bytes([lead, trail]))
            if utf8 is not None:
                decoding[lead << 8 | trail] = one_code_point(utf8)

    from_unicode = Converter(libc, b"CP932", b"UTF-8")
    encoding = {}
    for code_point in range(0x110000):
        if 0xD800 <= code_point < 0xE000:
            continue
        cp932 = from_unicode.convert(chr(code_point).encode("utf-8"))
        if cp932 is not None:
            # Some characters (glibc's language tags) are written as no bytes at all.
            encoding[code_point] = int.from_bytes(cp932, "big") if cp932 else NO_BYTES
    if len(decoding) < 9000 or len(encoding) < 9000:
        sys.exit("make_cp932_table: the converter knows too few CP932 codes; is it CP932?")
    return decoding, encoding


def write_table(decoding, encoding, output):
    rows = ["// Generated at build time by tools/make_cp932_table.py from the build",
            "// machine's iconv; the program converts with these rows only.",
            '#include "base/cp932_table.h"',
            "",
            "namespace zelm {",
            "namespace {",
            "",
            "constexpr Cp932Pair kDecoding[] = {  // {CP932 code, code point}, by code"]
    rows += [f"    {{0x{code:04X}, 0x{point:04X}}}," for code, point in sorted(decoding.items())]
    rows += ["};", "", "constexpr Cp932Pair kEncoding[] = {  // {code point, CP932 code}, by code point"]
    rows += [f"    {{0x{point:04X}, 0x{code:04X}}}," for point, code in sorted(encoding.items())]
    rows += ["};",
             "",
             "}  // namespace",
             "",
             "std::span<const Cp932Pair> cp932Decoding() { return kDecoding; }",
             "std::span<const Cp932Pair> cp932Encoding() { return kEncoding; }",
             "",
             "}  // namespace zelm"]
    output.write_text("\n".join(rows) + "\n", encoding="ascii")


def write_fixture(decoding, encoding, output):
    inverse = {}
    for code, point in decoding.items():
        inverse.setdefault(point, []).append(code)
    lines = ["# Every CP932 code and the Unicode code point it reads as (code, then code point,",
             "# hexadecimal); codes not listed are not CP932. Then, after \"encoding\", every",
             "# character whose CP932 code is not simply the one code that reads as it: one",
             "# of several, or a character written as a code that reads as another. Every",
             "# other character has no CP932 code; \"-\" marks one written as no bytes at all.",
             "# Written by tools/make_cp932_table.py",
             "# fixture from glibc's iconv.",
             "decoding"]
    lines += [f"{code:04X} {point:04X}" for code, point in sorted(decoding.items())]
    lines += ["encoding"]
    for point, code in sorted(encoding.items()):
        if inverse.get(point) != [code]:
            lines.append(f"{point:04X} " + ("-" if code == NO_BYTES else f"{code:04X}"))
    unlisted = [point for point in inverse if point not in encoding]
    if unlisted:
        sys.exit(f"make_cp932_table: characters read but never written: {unlisted[:5]}")
    output.write_text("\n".join(lines) + "\n", encoding="ascii")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("table", "fixture"):
        sys.exit(__doc__)
    decoding, encoding = ask_converter()
    output = pathlib.Path(sys.argv[2])
    if sys.argv[1] == "table":
        write_table(decoding, encoding, output)
    else:
        write_fixture(decoding, encoding, output)


if __name__ == "__main__":
    main()
