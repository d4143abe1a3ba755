#!/usr/bin/env python3
"""Draws the launcher windows' pictures into demo/packaged/Resources/UI/Launcher/.

Everything is drawn here from shapes (signed distances, anti-aliased by coverage), so the
pictures can be changed by editing this file and running it again:

    python3 Internal/Windows/Art/make-launcher-art.py [OUT_DIR]

Only the standard library is used (PNG through zlib).
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                  chunk(b"IEND", b""))


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle centred at (cx, cy) with half sizes hw, hh."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def coverage(distance):
    return clamp(0.5 - distance)


def over(dst, colour, alpha):
    """Source-over of a straight-alpha colour onto a straight-alpha pixel."""
    r, g, b, a = dst
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0)
    mixed = tuple((c * alpha + d * a * (1 - alpha)) / out_a for c, d in zip(colour, (r, g, b)))
    return mixed + (out_a,)


def canvas(width, height):
    return [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]


def panel(size=64, radius=18):
    """The frame of message boxes: a light card with a soft edge line and a faint top sheen."""
    img = canvas(size, size)
    top, bottom = hex_colour("#FAFBFE"), hex_colour("#E9EDF5")
    edge = hex_colour("#B8C3D9")
    h = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = rounded_box(px, py, h, h, h - 1, h - 1, radius)
            if d > 1:
                continue
            fill = mix(top, bottom, y / size)
            pixel = over((0, 0, 0, 0), edge, coverage(d))
            pixel = over(pixel, fill, coverage(d + 2))
            img[y][x] = pixel
    return img


def button(top_hex, bottom_hex, size=48, radius=14):
    img = canvas(size, size)
    top, bottom = hex_colour(top_hex), hex_colour(bottom_hex)
    shade = mix(bottom, (0, 0, 0), 0.35)
    h = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            body = rounded_box(px, py, h, h - 1, h - 1, h - 2, radius)
            lip = rounded_box(px, py + 2, h, h - 1, h - 1, h - 2, radius)  # the darker lower edge
            pixel = over((0, 0, 0, 0), shade, coverage(lip) * 0.9)
            fill = mix(top, bottom, clamp((y - 2) / (size - 6)))
            if y < size * 0.45:  # a sheen across the top half
                fill = mix(fill, (1, 1, 1), 0.12 * (1 - y / (size * 0.45)))
            pixel = over(pixel, fill, coverage(body))
            img[y][x] = pixel
    return img


def bar(top_hex, bottom_hex, edge_hex, width=48, height=20, radius=10, sheen=0.0):
    img = canvas(width, height)
    top, bottom, edge = hex_colour(top_hex), hex_colour(bottom_hex), hex_colour(edge_hex)
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            d = rounded_box(px, py, width / 2, height / 2, width / 2 - 0.5, height / 2 - 0.5, min(radius, height / 2 - 0.5))
            fill = mix(top, bottom, y / height)
            if sheen and y < height * 0.4:
                fill = mix(fill, (1, 1, 1), sheen)
            pixel = over((0, 0, 0, 0), edge, coverage(d))
            pixel = over(pixel, fill, coverage(d + 1.5))
            img[y][x] = pixel
    return img


def spinner(size=64):
    """A ring whose arc brightens towards its head: reads as turning once rotated."""
    img = canvas(size, size)
    c = size / 2
    outer, inner = size / 2 - 2, size / 2 - 9
    head = hex_colour("#7FE3FF")
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - c, y + 0.5 - c
            r = math.hypot(px, py)
            ring = max(r - outer, inner - r)
            a = coverage(ring)
            if a <= 0:
                continue
            angle = (math.atan2(py, px) / (2 * math.pi)) % 1.0  # 0..1 round the ring
            tail = angle ** 2.2
            img[y][x] = mix((0.25, 0.35, 0.55), head, tail) + (a * (0.15 + 0.85 * tail),)
    return img


def background(width=256, height=512):
    """Night-blue gradient with soft light discs, for the loading and upgrade screens."""
    img = canvas(width, height)
    top, bottom = hex_colour("#101a33"), hex_colour("#2b1d4d")
    discs = [(0.2, 0.18, 0.22, "#3a6cf0", 0.22), (0.82, 0.35, 0.18, "#8a4cf0", 0.18), (0.55, 0.78, 0.3, "#2ec4d6", 0.14),
             (0.12, 0.7, 0.12, "#f0a24c", 0.10)]
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            colour = mix(top, bottom, v)
            for dx, dy, radius, hex_c, strength in discs:
                d = math.hypot((u - dx) * width / height * 2, (v - dy)) / radius
                glow = clamp(1 - d) ** 2 * strength
                colour = mix(colour, hex_colour(hex_c), glow)
            img[y][x] = colour + (1.0,)
    return img


GLYPHS = {
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
}


def splash(width=512, height=256):
    """The splash picture: an emblem and the name in rounded block letters, on transparency."""
    img = canvas(width, height)
    gold, orange = hex_colour("#ffd36b"), hex_colour("#ff8a3d")
    white, blue = hex_colour("#f4f7ff"), hex_colour("#9cc2ff")
    ex, ey, er = 100, height / 2, 70
    cell, gap = 8, 1.5
    text_x, text_y = 200, height / 2 - 3.5 * (cell + gap)
    for y in range(height):
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            pixel = (0.0, 0.0, 0.0, 0.0)
            # Emblem: a glowing disc with a diamond cut out and a crescent highlight.
            r = math.hypot(px - ex, py - ey)
            glow = clamp(1 - (r - er) / 26) ** 2 * 0.35 if r > er else 0
            if glow > 0:
                pixel = over(pixel, orange, glow)
            disc = coverage(r - er)
            if disc > 0:
                t = clamp((py - (ey - er)) / (2 * er))
                pixel = over(pixel, mix(gold, orange, t), disc)
                diamond = (abs(px - ex) + abs(py - ey)) / 1.414 - er * 0.42
                pixel = over(pixel, hex_colour("#1b2a55"), coverage(diamond) * disc)
                inner = (abs(px - ex) + abs(py - ey)) / 1.414 - er * 0.2
                pixel = over(pixel, white, coverage(inner) * disc)
            # Letters.
            for index, letter in enumerate("CRISP"):
                left = text_x + index * (5 * (cell + gap) + cell)
                col = int((px - left) // (cell + gap))
                row = int((py - text_y) // (cell + gap))
                if 0 <= col < 5 and 0 <= row < 7 and GLYPHS[letter][row][col] == "#":
                    cx = left + col * (cell + gap) + cell / 2
                    cy = text_y + row * (cell + gap) + cell / 2
                    d = rounded_box(px, py, cx, cy, cell / 2 + 1, cell / 2 + 1, 2.5)
                    pixel = over(pixel, mix(white, blue, row / 6), coverage(d))
            img[y][x] = pixel
    return img


def icon_alert(size=48):
    img = canvas(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            pixel = over((0, 0, 0, 0), hex_colour("#f2a33a"), coverage(math.hypot(px - c, py - c) - (c - 2)))
            stem = rounded_box(px, py, c, c - 4, 2.8, 10, 2.8)
            dot = math.hypot(px - c, py - (c + 12)) - 3.2
            pixel = over(pixel, (1, 1, 1), coverage(min(stem, dot)))
            img[y][x] = pixel
    return img


def icon_repair(size=48):
    """A circular arrow: the repair button's sign."""
    img = canvas(size, size)
    c = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - c, y + 0.5 - c
            r = math.hypot(px, py)
            angle = math.degrees(math.atan2(py, px)) % 360
            ring = abs(r - 14) - 3.2
            arc = ring if 40 < angle < 340 else max(ring, 4 - min(abs(angle - 40), abs(angle - 340)))
            # Arrow head at the arc's end (angle 40 degrees).
            hx, hy = 14 * math.cos(math.radians(40)), 14 * math.sin(math.radians(40))
            tip = max(abs(px - hx) + abs(py - hy) - 8, -(py - hy) * 0.0 - 0)
            shape = min(arc, tip)
            img[y][x] = (1, 1, 1, coverage(shape))
    return img


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(root, "..", "..", "..", "demo", "packaged", "Resources", "UI", "Launcher"))
    out = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(out, exist_ok=True)
    pictures = {
        "Panel": panel(),
        "ButtonBlue": button("#5b9cff", "#2f66d8"),
        "ButtonGrey": button("#b4bccb", "#7f889a"),
        "BarTrack": bar("#151b2c", "#232b42", "#46507a"),
        "BarFill": bar("#7fe9ff", "#3a86f0", "#2a5fc0", sheen=0.25),
        "Spinner": spinner(),
        "Background": background(),
        "Splash": splash(),
        "IconAlert": icon_alert(),
        "IconRepair": icon_repair(),
    }
    for name, pixels in pictures.items():
        path = os.path.join(out, name + ".png")
        write_png(path, len(pixels[0]), len(pixels), pixels)
        print("art:", path)


if __name__ == "__main__":
    main()
