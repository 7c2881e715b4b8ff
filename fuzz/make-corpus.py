#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into fuzz/corpus/: tiny valid pictures of
every kind the reader accepts, the ImageMagick fixtures of the reader's tests,
and one file for each class of malformed input. Names say what each file is."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
FIXTURES = os.path.join(HERE, "..", "tests", "bmp", "fixtures")


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def pattern(width, height, bits):
    count = row_bytes(width, bits) * abs(height)
    return bytes((i * 37 + 11) & 0xFF for i in range(count))


def bmp(width=2, height=2, bits=24, header=40, file_header=True, planes=1, compression=0,
        colours_used=0, masks=(), table=b"", offset=None, pixels=None, cut=0):
    """A BMP file; every field can be set wrong. cut drops bytes from the end."""
    if pixels is None:
        pixels = pattern(width, height, bits) if width > 0 and abs(height) < 4096 else b""
    if header == 12:
        info = struct.pack("<IHHHH", 12, width & 0xFFFF, height & 0xFFFF, planes, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, planes, bits, compression,
                           len(pixels), 2835, 2835, colours_used, 0)
        if 40 < header <= 124:
            info += bytes(header - 40)
    info += b"".join(struct.pack("<I", m) for m in masks) + table
    out = info + pixels
    if file_header:
        at = 14 + len(info) if offset is None else offset
        out = b"BM" + struct.pack("<IHHI", 14 + len(out), 0, 0, at) + out
    return out[:len(out) - cut] if cut else out


def grey_table(entries, entry_bytes=4):
    return b"".join(bytes([i * 255 // max(entries - 1, 1)] * 3 + [0] * (entry_bytes - 3))
                    for i in range(entries))


def paletted(bits, width, height, header=40, **kw):
    entries = 1 << bits
    table = grey_table(entries, 3 if header == 12 else 4)
    pixels = bytes(b % entries if bits == 8 else b for b in pattern(width, height, bits))
    return bmp(width, height, bits, header, table=table, pixels=pixels, **kw)


VALID = {
    "p1-40-9x2": paletted(1, 9, 2),
    "p1-12-3x2": paletted(1, 3, 2, header=12),
    "p1-40-topdown-bare-5x3": paletted(1, 5, -3, file_header=False),
    "p4-40-5x3": paletted(4, 5, 3),
    "p4-12-bare-3x1": paletted(4, 3, 1, header=12, file_header=False),
    "p8-40-7x3": paletted(8, 7, 3),
    "p8-12-5x2": paletted(8, 5, 2, header=12),
    "p8-40-topdown-3x2": paletted(8, 3, -2),
    "p8-40-short-table-2x1": bmp(2, 1, 8, table=b"\1\2\3\0\4\5\6\0", pixels=b"\1\0\0\0"),
    "rgb16-555-5x3": bmp(5, 3, 16),
    "rgb16-565-bitfields-3x2": bmp(3, 2, 16, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "rgb16-bitfields-bare-topdown-2x2": bmp(2, -2, 16, compression=3, masks=(0x7C00, 0x03E0, 0x1F),
                                            file_header=False),
    "rgb24-5x3": bmp(5, 3, 24),
    "rgb24-12-7x2": bmp(7, 2, 24, header=12),
    "rgb24-bare-3x3": bmp(3, 3, 24, file_header=False),
    "rgb24-topdown-5x2": bmp(5, -2, 24),
    "rgb24-bare-unused-table-1x1": bmp(1, 1, 24, file_header=False, colours_used=2, table=bytes(8)),
    "rgb32-3x2": bmp(3, 2, 32),
    "rgb32-1010102-bitfields-2x1": bmp(2, 1, 32, compression=3, masks=(0x3FF00000, 0x000FFC00, 0x3FF)),
    "rgb32-12-2x2": bmp(2, 2, 32, header=12),
    "p1-40-16384x1": bmp(16384, 1, 1, table=grey_table(2)),
}

MALFORMED = {
    "empty": b"",
    "bm-only": b"BM",
    "file-header-cut-16": bmp()[:16],
    "info-header-cut-30": bmp()[:30],
    "bare-size-field-cut": b"\x28\0\0",
    "zip-signature": b"PK\3\4" + bmp()[4:],
    "header-size-108": bmp(header=108),
    "header-size-124": bmp(header=124),
    "header-size-64": bmp(header=64),
    "header-size-0": bmp(header=0),
    "bare-header-size-108": bmp(header=108, file_header=False),
    "width-0": bmp(width=0, pixels=pattern(2, 2, 24)),
    "width-minus-1": bmp(width=-1, pixels=pattern(2, 2, 24)),
    "height-0": bmp(height=0, pixels=pattern(2, 2, 24)),
    "height-int-min": bmp(height=-2**31),
    "core-width-0": bmp(width=0, header=12, pixels=pattern(2, 2, 24)),
    "planes-0": bmp(planes=0),
    "planes-2": bmp(planes=2),
    "bits-2": bmp(bits=2),
    "bits-64": bmp(bits=64, pixels=pattern(2, 2, 24)),
    "compression-rle8": paletted(8, 2, 2, compression=1),
    "compression-rle4": paletted(4, 2, 2, compression=2),
    "compression-bitfields-24bit": bmp(compression=3, masks=(0xFF0000, 0xFF00, 0xFF)),
    "compression-jpeg": bmp(compression=4),
    "compression-ffffffff": bmp(compression=0xFFFFFFFF),
    "colours-used-257": bmp(bits=8, colours_used=257, table=grey_table(257), pixels=bytes(8)),
    "colours-used-17-at-4-bits": bmp(bits=4, colours_used=17, table=grey_table(17), pixels=bytes(8)),
    "colours-used-3-at-1-bit": bmp(bits=1, colours_used=3, table=grey_table(3), pixels=bytes(8)),
    "index-past-table-8bit": bmp(bits=8, colours_used=4, table=grey_table(4), pixels=b"\0\1\0\0\2\4\0\0"),
    "index-past-table-1bit": bmp(bits=1, colours_used=1, table=grey_table(1), pixels=b"\0\0\0\0\x40\0\0\0"),
    "index-past-table-cut-by-offset": bmp(bits=8, table=grey_table(2), pixels=b"\0\1\0\0\2\3\0\0"),
    "bare-table-past-end": bmp(bits=8, file_header=False, table=grey_table(4), pixels=bytes(8)),
    "offset-0": bmp(offset=0),
    "offset-inside-header": bmp(offset=20),
    "offset-inside-masks": bmp(bits=16, compression=3, masks=(0xF800, 0x7E0, 0x1F), offset=58),
    "offset-at-end": bmp(offset=70),
    "offset-ffffffff": bmp(offset=0xFFFFFFFF),
    "pixels-one-byte-short": bmp(cut=1),
    "pixels-one-row-short": bmp(cut=8),
    "bare-pixels-one-byte-short": bmp(file_header=False, cut=1),
    "core-pixels-one-byte-short": bmp(header=12, cut=1),
    "masks-cut-short": bmp(bits=16, compression=3, masks=(0xF800, 0x7E0), file_header=False, pixels=b""),
    "overflow-int-max-squared-32bit": bmp(width=2**31 - 1, height=2**31 - 1, bits=32, pixels=bytes(16)),
    "overflow-row-2-pow-32": bmp(width=2**30, height=1, bits=32, pixels=bytes(16)),
    "huge-16384-square-16-bytes": bmp(width=16384, height=16384, pixels=bytes(16)),
    "core-65535-square": bmp(width=0xFFFF, height=0xFFFF, header=12, pixels=bytes(16)),
    "width-16385-over-limit-1bit": bmp(16385, 1, 1, table=grey_table(2)),
    "mask-zero": bmp(bits=16, compression=3, masks=(0, 0x7E0, 0x1F)),
    "mask-overlap": bmp(bits=16, compression=3, masks=(0xF800, 0x0FE0, 0x1F)),
    "mask-too-wide-16bit": bmp(bits=16, compression=3, masks=(0x1F800, 0x7E0, 0x1F)),
    "mask-with-hole": bmp(bits=16, compression=3, masks=(0xF800, 0x0660, 0x1F)),
}


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    os.makedirs(CORPUS)
    for name, data in VALID.items():
        with open(os.path.join(CORPUS, "valid-" + name + ".bmp"), "wb") as f:
            f.write(data)
    for name, data in MALFORMED.items():
        with open(os.path.join(CORPUS, "bad-" + name + ".bmp"), "wb") as f:
            f.write(data)
    for name in sorted(os.listdir(FIXTURES)):
        if name.endswith(".bmp"):
            shutil.copy(os.path.join(FIXTURES, name), os.path.join(CORPUS, "imagemagick-" + name))
    print("wrote", len(os.listdir(CORPUS)), "files to", CORPUS)


if __name__ == "__main__":
    main()
