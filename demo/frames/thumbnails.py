#!/usr/bin/env python3
"""Half-size copies of the demo's launch frames for the README (standard library only):

    python3 demo/frames/thumbnails.py [FRAMES_DIR]     # default build/demo-frames

reads FRAMES_DIR/{splash,loading,game}.png (8-bit RGB or RGBA) and writes the copies next to
this file.
"""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or colour not in (2, 6):
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA pictures")
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[offset], bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, bpp, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def half(width, height, bpp, rows):
    out = []
    for y in range(height // 2):
        top, bottom, line = rows[2 * y], rows[2 * y + 1], bytearray()
        for x in range(width // 2):
            for k in range(3):
                i = 2 * x * bpp + k
                line.append((top[i] + top[i + bpp] + bottom[i] + bottom[i + bpp] + 2) // 4)
        out.append(line)
    return width // 2, height // 2, out


def main():
    frames = sys.argv[1] if len(sys.argv) > 1 else "build/demo-frames"
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("splash", "loading", "game"):
        width, height, rows = half(*read_png(os.path.join(frames, name + ".png")))
        write_png(os.path.join(here, name + ".png"), width, height, rows)
        print("thumbnail:", os.path.join(here, name + ".png"))


if __name__ == "__main__":
    main()
