#!/usr/bin/env python3
"""Decodes a PNG file with the standard library alone and writes its pixels as text.

Usage: read_png.py IMAGE.png OUT.txt

OUT.txt holds "width height" on its first line, then one line per image row of RRGGBB hex
colours separated by blanks. Every chunk's CRC is checked; 8-bit greyscale, RGB, RGBA and
palette images without interlacing are read. Exits non-zero on anything else.
"""

import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG signature")
    pos, idat, palette, header = 8, b"", None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in chunk %r" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    if depth != 8 or interlace != 0:
        raise ValueError("unsupported depth or interlace")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError("bad filter type %d" % kind)
        rows.append(line)
        prev = line
    pixels = []
    for line in rows:
        row = []
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 0:
                rgb = bytes([px[0]] * 3)
            elif colour == 3:
                rgb = palette[px[0]]
            else:
                rgb = bytes(px[:3])
            row.append(rgb.hex().upper())
        pixels.append(row)
    return width, height, pixels


def main():
    width, height, pixels = read_png(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        out.write("%d %d\n" % (width, height))
        for row in pixels:
            out.write(" ".join(row) + "\n")


if __name__ == "__main__":
    main()
