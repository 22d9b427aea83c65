#!/usr/bin/env python3
"""Draws the grey skin pictures of the graphical controls library as 8-bit BMP files.

The renderer recolours these greys: the main surfaces are grey 170, the inner surfaces 119 and the
highlights 198, so that they match the renderer's MainColour, InnerColour and LightColour. The
small inner box's inner surface (with the inner part of its corner tiles) is exactly 119, so that
the box's surface fill reaches it. Run from this folder: python3 make_skins.py
"""
import math
import struct

MAIN, INNER, LIGHT, DARK = 170, 119, 198, 85


def write_bmp(name, pixels, palette):
    """pixels: rows top to bottom of palette indexes; palette: list of (r, g, b)."""
    height = len(pixels)
    width = len(pixels[0])
    stride = (width + 3) & ~3
    colours = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    data = b""
    for row in reversed(pixels):
        data += bytes(row) + b"\0" * (stride - width)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(name, "wb") as f:
        f.write(header + info + table + data)


def grey_bmp(name, greys):
    values = sorted({v for row in greys for v in row})
    index = {v: i for i, v in enumerate(values)}
    write_bmp(name, [[index[v] for v in row] for row in greys], [(v, v, v) for v in values])


def rounded_depth(x, y, size, radius):
    """How far the pixel's centre lies inside a rounded square of the given size (negative: outside)."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, radius), size - radius)
    cy = min(max(py, radius), size - radius)
    return radius - math.hypot(px - cx, py - cy)


def panels():
    img = [[MAIN] * 60 for _ in range(60)]
    for y in range(30):
        for x in range(30):
            d = min(x, y, 29 - x, 29 - y)
            top_left = (x == d or y == d) and not (29 - x == d or 29 - y == d)
            # Large outer box (0, 0): dark outline, then highlight top-left and shadow bottom-right.
            if d == 0:
                v = DARK
            elif d == 1:
                v = LIGHT if top_left else INNER
            else:
                v = MAIN
            img[y][x] = v
            # Large inner box (0, 30): sunken, shadow top-left, highlight bottom-right, inner surface.
            if d == 0:
                v = INNER if top_left else LIGHT
            elif d == 1:
                v = DARK
            else:
                v = INNER
            img[30 + y][x] = v
            depth = rounded_depth(x, y, 30, 7.0)
            # Curved outer box (30, 0): round corners, outline, highlight, main surface.
            if depth < 0:
                v = MAIN
            elif depth < 1:
                v = DARK
            elif depth < 2:
                v = LIGHT
            else:
                v = MAIN
            img[y][30 + x] = v
            # Small inner box (30, 30): round corners, outline, highlight, inner surface of 119.
            if depth < 0:
                v = MAIN
            elif depth < 1:
                v = DARK
            elif depth < 2:
                v = LIGHT
            else:
                v = INNER
            img[30 + y][30 + x] = v
    return img


def wave():
    img = [[MAIN] * 47 for _ in range(28)]
    for x in range(47):
        y = 14 + 9 * math.sin(2 * math.pi * x * 2 / 47)
        for dy in (-1, 0, 1):
            yy = int(round(y)) + dy
            if 0 <= yy < 28:
                img[yy][x] = INNER if dy == 0 else LIGHT
    return img


def tab_corner(local, row_y, radius=4.0):
    """Depth inside the tab's top corner for a piece: local = distance from the tab's side edge."""
    px, py = local + 0.5, row_y + 0.5
    cx = max(px, radius)
    cy = max(py, radius)
    return radius - math.hypot(px - cx, py - cy)


def tabs():
    img = [[MAIN] * 68 for _ in range(127)]
    for y in range(9):
        # Top row (y 0..8): rounded top corners, outline and highlight along the top.
        for x in range(24, 43):
            if x >= 34:
                depth = tab_corner(x - 34, y)
            elif x >= 27:
                depth = tab_corner(33 - x, y)
            else:
                depth = y + 0.5
            if depth < 0:
                v = MAIN
            elif depth < 1:
                v = DARK
            elif depth < 2:
                v = INNER if (27 <= x < 34 and 33 - x < y) else LIGHT
            else:
                v = MAIN
            img[y][x] = v
        # Middle row (y 9..17): the two sides only.
        for x in range(24, 43):
            if x >= 34:
                side = x - 34
                v = DARK if side == 0 else LIGHT if side == 1 else MAIN
            elif x >= 27:
                side = 33 - x
                v = DARK if side == 0 else INNER if side == 1 else MAIN
            else:
                v = MAIN
            img[9 + y][x] = v
        # Bottom row (y 100..108): square corners, shadow and outline along the bottom.
        for x in range(24, 43):
            bottom = 8 - y
            if x >= 34:
                side = x - 34
                v = DARK if (side == 0 or bottom == 0) else INNER if bottom == 1 else LIGHT if side == 1 else MAIN
            elif x >= 27:
                side = 33 - x
                v = DARK if (side == 0 or bottom == 0) else INNER if (side == 1 or bottom == 1) else MAIN
            else:
                v = DARK if bottom == 0 else INNER if bottom == 1 else MAIN
            img[100 + y][x] = v
    return img


def transpose(img):
    return [list(col) for col in zip(*img)]


def logo():
    blue, white, orange = (0, 61, 121), (255, 255, 255), (240, 140, 20)
    palette = [(MAIN, MAIN, MAIN), blue, white, orange]
    img = []
    for y in range(38):
        row = []
        for x in range(39):
            r = math.hypot(x - 19, y - 18.5)
            if r > 18:
                row.append(0)
            elif r > 15:
                row.append(1)
            elif abs(math.sin((x - 19) / 4.0) * 6 - (y - 18.5)) < 2.2:
                row.append(3)
            else:
                row.append(2)
        img.append(row)
    write_bmp("picLogo.bmp", img, palette)


if __name__ == "__main__":
    grey_bmp("picOriginalPanels.bmp", panels())
    grey_bmp("picOriginalWave.bmp", wave())
    t = tabs()
    grey_bmp("picOriginalTabs0.bmp", t)
    grey_bmp("picOriginalTabs1.bmp", transpose(t))
    logo()
