#!/usr/bin/env python3
"""Writes the EXIF fuzzer's seed corpus into fuzz/exif-corpus/: JPEG heads
with an orientation in each byte order, with the EXIF segment after JFIF and
XMP, and one file for each kind of malformed segment; and the heads of a PNG,
a GIF and a V5 BMP for the header size reader. Names say what each is."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "exif-corpus")

SOI = b"\xff\xd8"
JFIF = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
SOS = b"\xff\xda" + struct.pack(">H", 8) + b"\x01\x01\x00\x00\x3f\x00"


def tiff(order="<", value=6, entries=None, ifd=8, magic=42, count=None, next_ifd=0, type_=3):
    mark = b"II" if order == "<" else b"MM"
    if entries is None:
        entries = [(0x010F, 2, 6, 0), (0x0112, type_, 1, value)]
    body = mark + struct.pack(order + "HI", magic, ifd)
    body += struct.pack(order + "H", len(entries) if count is None else count)
    for tag, kind, n, v in entries:
        body += struct.pack(order + "HHIHH", tag, kind, n, v, 0)
    return body + struct.pack(order + "I", next_ifd)


def app1(payload, length=None):
    body = b"Exif\x00\x00" + payload
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2 if length is None else length) + body


def jpeg(*segments):
    return SOI + b"".join(segments) + SOS


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    os.makedirs(CORPUS)
    seeds = {
        "ii-orientation-6.jpg": jpeg(JFIF, app1(tiff("<", 6))),
        "mm-orientation-8.jpg": jpeg(JFIF, app1(tiff(">", 8))),
        "after-xmp.jpg": jpeg(b"\xff\xe1\x00\x0chttp://ns\x00", app1(tiff("<", 3))),
        "fill-bytes.jpg": jpeg(b"\xff\xff", app1(tiff(">", 5))),
        "no-exif.jpg": jpeg(JFIF),
        "bad-cut-segment.jpg": (SOI + app1(tiff("<", 6)))[:-9],
        "bad-length-1.jpg": jpeg(app1(tiff("<", 6), length=1)),
        "bad-ifd-past-end.jpg": jpeg(app1(tiff("<", ifd=4096))),
        "bad-ifd-near-4g.jpg": jpeg(app1(tiff(">", ifd=0xFFFFFFFA))),
        "bad-ifd-loop.jpg": jpeg(app1(tiff("<", entries=[(0x010F, 2, 6, 0)], next_ifd=8))),
        "bad-count-too-big.jpg": jpeg(app1(tiff("<", count=40))),
        "bad-type-long.jpg": jpeg(app1(tiff("<", type_=4))),
        "bad-value-9.jpg": jpeg(app1(tiff(">", 9))),
        "bad-magic.jpg": jpeg(app1(tiff("<", magic=43))),
        "frame-header.jpg": SOI + JFIF + b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 16385, 16, 1) + b"\x01\x11\x00",
        "png-head-20000.png": b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 20000, 16, 8, 2, 0, 0, 0),
        "gif-head.gif": b"GIF89a" + struct.pack("<HH", 320, 200) + b"\x00\x00\x00",
        "bmp-v5-head.bmp": b"BM" + struct.pack("<IHHI", 138, 0, 0, 138) + struct.pack("<Iii", 124, 5, -3),
    }
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)
    print(f"wrote {len(seeds)} seeds to {CORPUS}")


if __name__ == "__main__":
    main()
