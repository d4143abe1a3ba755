#!/usr/bin/env python3
"""Draws the demo window's pictures into demo/content/Assets/Content/Demo/.

Everything is computed here from a fixed seed (no source pictures), so running it again gives the
same bytes; the pictures are committed, the content build does not run this. Needs only Python's
standard library (zlib for the PNG stream).

    python3 demo/game/art/draw_demo_art.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom, each a list of (r, g, b, a) in 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def clamp8(value):
    return max(0, min(255, int(round(value * 255))))


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


class Lcg:
    """A tiny fixed random sequence, the same on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & (2**64 - 1)
        return (self.state >> 33) / float(2**31)


def backdrop(width=640, height=360):
    """Deep space: a vertical gradient, two faint nebulae and a fixed star field."""
    rng = Lcg(20261225)
    stars = [(rng.next() * width, rng.next() * height, 0.35 + 0.65 * rng.next() ** 3, rng.next()) for _ in range(420)]
    nebulae = [(width * 0.72, height * 0.3, width * 0.35, (0.35, 0.18, 0.45)),
               (width * 0.2, height * 0.75, width * 0.3, (0.1, 0.25, 0.4))]
    rows = []
    for y in range(height):
        row = []
        t = y / (height - 1)
        for x in range(width):
            r = 0.02 + 0.03 * t
            g = 0.03 + 0.04 * t
            b = 0.08 + 0.08 * t
            for cx, cy, radius, (nr, ng, nb) in nebulae:
                d = math.hypot(x - cx, (y - cy) * 1.4) / radius
                w = math.exp(-d * d * 2.5) * 0.45
                r += nr * w
                g += ng * w
                b += nb * w
            row.append([r, g, b])
        rows.append(row)
    for sx, sy, brightness, hue in stars:
        for y in range(max(0, int(sy) - 2), min(height, int(sy) + 3)):
            for x in range(max(0, int(sx) - 2), min(width, int(sx) + 3)):
                d = math.hypot(x + 0.5 - sx, y + 0.5 - sy)
                w = brightness * math.exp(-d * d * 2.2)
                tint = (1.0, 0.92 + 0.08 * hue, 0.8 + 0.2 * hue)
                for c in range(3):
                    rows[y][x][c] += w * tint[c]
    return [[(clamp8(r), clamp8(g), clamp8(b), 255) for r, g, b in row] for row in rows]


def body(size=64):
    """A lit sphere in greys (tinted per body by the image colour), light from the upper left."""
    light = (-0.45, 0.55, 0.7)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    radius = size / 2 - 1
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx = (x + 0.5 - size / 2) / radius
            dy = (size / 2 - (y + 0.5)) / radius
            d = math.hypot(dx, dy)
            alpha = 1 - smoothstep(1 - 1.5 / radius, 1 + 0.5 / radius, d)
            if alpha <= 0:
                row.append((255, 255, 255, 0))
                continue
            dz = math.sqrt(max(0.0, 1 - min(1.0, d) ** 2))
            diffuse = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
            shade = 0.28 + 0.72 * diffuse
            highlight = max(0.0, diffuse) ** 24 * 0.5
            v = min(1.0, shade + highlight)
            row.append((clamp8(v), clamp8(v), clamp8(v), clamp8(alpha)))
        rows.append(row)
    return rows


def glow(size=64):
    """A soft white halo, transparent at the edge."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            a = max(0.0, 1 - d) ** 2.2
            row.append((255, 255, 255, clamp8(a)))
        rows.append(row)
    return rows


def panel(size=48, corner=12):
    """A rounded rectangle for nine-slicing (borders of `corner` pixels): a light rim over a white
    fill that the image colour tints, with a soft top-to-bottom sheen."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            qx = max(corner - px, 0, px - (size - corner))
            qy = max(corner - py, 0, py - (size - corner))
            edge = math.hypot(qx, qy) - corner  # signed distance to the rounded edge, negative inside
            alpha = 1 - smoothstep(-0.75, 0.75, edge)
            if alpha <= 0:
                row.append((255, 255, 255, 0))
                continue
            depth = -edge  # how far inside the edge
            rim = 1 - smoothstep(1.0, 2.5, depth)
            sheen = 0.9 + 0.1 * (1 - py / size)
            v = min(1.0, sheen + rim * 0.1)
            row.append((clamp8(v), clamp8(v), clamp8(v), clamp8(alpha * (0.85 + 0.15 * rim))))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "content", "Assets", "Content", "Demo")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    for name, (draw, width, height) in {
        "Backdrop.png": (backdrop, 640, 360),
        "Body.png": (body, 64, 64),
        "Glow.png": (glow, 64, 64),
        "Panel.png": (panel, 48, 48),
    }.items():
        pixels = draw()
        write_png(os.path.join(out, name), width, height, pixels)
        print("wrote", os.path.join(out, name))


if __name__ == "__main__":
    main()
