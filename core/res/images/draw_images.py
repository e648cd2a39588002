#!/usr/bin/env python3
"""Draws the executable's icons and bitmaps: small, flat pictures on a 16-unit
grid, rendered with 4x4 supersampling into 32-bit .ico images (16, 32 and 64
pixels) and 24-bit .bmp files. Run it from this folder to regenerate them."""

import math
import struct

NAVY = (0x25, 0x4F, 0x81)
RED = (0xD8, 0x30, 0x30)
GREEN = (0x2E, 0xA0, 0x3C)
ORANGE = (0xF0, 0x90, 0x10)
BLUE = (0x30, 0x70, 0xD0)
GREY = (0x80, 0x80, 0x80)
LIGHT = (0xF4, 0xF4, 0xF4)
YELLOW = (0xF6, 0xC8, 0x2A)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x20, 0x20, 0x20)
PURPLE = (0x8E, 0x44, 0xAD)


def rect(x0, y0, x1, y1, c):
    return (lambda x, y: x0 <= x < x1 and y0 <= y < y1, c)


def frame(x0, y0, x1, y1, w, c):
    return (lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (
        x0 + w <= x < x1 - w and y0 + w <= y < y1 - w), c)


def circle(cx, cy, r, c):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)


def ring(cx, cy, r, w, c, gap=None):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - w <= d <= r):
            return False
        if gap:
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return not (gap[0] <= a <= gap[1])
        return True
    return (inside, c)


def line(x0, y0, x1, y1, w, c):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return (inside, c)


def poly(points, c):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return (inside, c)


def checkbox(checked):
    shapes = [rect(2, 2, 14, 14, WHITE), frame(2, 2, 14, 14, 1.2, NAVY)]
    if checked:
        shapes += [line(4.5, 8, 7, 11, 2, GREEN), line(7, 11, 12, 4.5, 2, GREEN)]
    return shapes


def person(cx, c):
    return [circle(cx, 5, 2.6, c), poly([(cx - 4.5, 14.5), (cx - 3.5, 9), (cx + 3.5, 9),
                                         (cx + 4.5, 14.5)], c)]


def bell(c):
    return [poly([(3, 12), (4.5, 9.5), (4.5, 6), (8, 2.5), (11.5, 6), (11.5, 9.5), (13, 12)], c),
            circle(8, 13, 1.6, c), circle(8, 2.3, 1, c)]


def arrow(direction, c):
    pts = [(3, 8), (9, 2.5), (9, 5.5), (13.5, 5.5), (13.5, 10.5), (9, 10.5), (9, 13.5)]
    turn = {'left': lambda x, y: (x, y), 'right': lambda x, y: (16 - x, y),
            'up': lambda x, y: (y, x), 'down': lambda x, y: (y, 16 - x)}[direction]
    return [poly([turn(x, y) for x, y in pts], c)]


def calendar(extra):
    return [rect(2, 3, 14, 14, WHITE), frame(2, 3, 14, 14, 1, NAVY), rect(2, 3, 14, 6, RED),
            rect(4.5, 1.5, 5.5, 4.5, NAVY), rect(10.5, 1.5, 11.5, 4.5, NAVY)] + extra


def clock_face():
    return [circle(8, 8, 6.5, NAVY), circle(8, 8, 5.3, WHITE), line(8, 8, 8, 4, 1.3, NAVY),
            line(8, 8, 11, 9.5, 1.3, NAVY)]


# The Month view's busy mark. All day is the whole mark; before and after
# noon are its left and right halves with the rest clear, drawn at one place
# so that a day busy at both times shows the whole mark.
BUSY_MARK = [rect(1.5, 5, 14.5, 11, ORANGE), frame(1.5, 5, 14.5, 11, 1, NAVY)]


def half(shapes, left):
    def keep(inside):
        return lambda x, y: (x < 8) == left and inside(x, y)
    return [(keep(inside), c) for inside, c in shapes]


ICONS = {
    272: [circle(8, 8, 3, GREY)],
    232: checkbox(True),
    231: checkbox(False),
    247: [poly([(4, 7), (12, 7), (8, 13)], BLUE), rect(6.5, 2, 9.5, 7.5, BLUE)],
    246: [rect(6.5, 1.5, 9.5, 10, RED), circle(8, 13, 1.8, RED)],
    240: bell(ORANGE),
    241: bell(RED) + [line(12.5, 2, 14.5, 4, 1.2, RED)],
    236: [circle(5.5, 8, 3.5, ORANGE), circle(5.5, 8, 1.5, WHITE), rect(8, 7, 14.5, 9, ORANGE),
          rect(12, 9, 13.5, 11.5, ORANGE)],
    237: person(8, PURPLE),
    238: [ring(8, 6.5, 3.5, 1.4, GREY), rect(3.5, 7.5, 12.5, 14.5, ORANGE), circle(8, 10.5, 1.2, BLACK)],
    235: [ring(8, 8, 6, 1.8, GREEN, gap=(20, 70)), poly([(10.5, 1), (15, 4.5), (10.5, 6.5)], GREEN)],
    244: [ring(8, 8, 6, 1.8, GREEN, gap=(20, 70)), line(3, 13, 13, 3, 1.6, RED)],
    230: [poly([(3, 1.5), (10, 1.5), (13, 4.5), (13, 14.5), (3, 14.5)], WHITE),
          frame(3, 1.5, 13, 14.5, 1, NAVY), line(5, 6, 11, 6, 1, NAVY),
          line(5, 8.5, 11, 8.5, 1, NAVY), line(5, 11, 9.5, 11, 1, NAVY)],
    243: [rect(1.5, 2, 10, 10, ORANGE), rect(6, 6, 14.5, 14, RED), frame(6, 6, 14.5, 14, 1, BLACK)],
    242: person(5.5, NAVY) + person(10.5, BLUE),
    245: [ring(5.5, 10.5, 3.5, 1.5, NAVY), ring(10.5, 5.5, 3.5, 1.5, NAVY), line(6, 10, 10, 6, 1.5, NAVY)],
    248: [rect(3, 8, 13, 14, PURPLE), rect(3, 10.5, 13, 11.5, YELLOW), rect(7.5, 4.5, 8.5, 8, NAVY),
          poly([(8, 1.5), (9.2, 3.6), (8, 4.8), (6.8, 3.6)], ORANGE)],
    239: [poly([(3, 2), (6, 2), (7, 5), (5.5, 6.5), (9.5, 10.5), (11, 9), (14, 10), (14, 13),
                (12.5, 14.5), (1.5, 3.5)], NAVY)],
    234: [circle(8, 8, 6.5, BLUE), ring(8, 8, 6.5, 0.9, NAVY), line(1.5, 8, 14.5, 8, 0.9, WHITE),
          line(8, 1.5, 8, 14.5, 0.9, WHITE), ring(8, 8, 3.5, 0.9, WHITE)],
    233: [rect(1.5, 4, 14.5, 12.5, WHITE), frame(1.5, 4, 14.5, 12.5, 1, NAVY),
          line(2, 4.5, 8, 9, 1.1, NAVY), line(14, 4.5, 8, 9, 1.1, NAVY)],
    250: [frame(2, 2, 14, 14, 1, NAVY), rect(3, 3, 13, 7, ORANGE)],
    252: [frame(2, 2, 14, 14, 1, NAVY), rect(3, 9, 13, 13, ORANGE)],
    251: [frame(2, 2, 14, 14, 1, NAVY), rect(3, 3, 13, 13, ORANGE)],
    253: [line(3, 8.5, 6.5, 12, 2.4, GREEN), line(6.5, 12, 13.5, 4, 2.4, GREEN)],
    271: [poly([(1.5, 2.5), (14.5, 2.5), (9.5, 8.5), (9.5, 14), (6.5, 12.5), (6.5, 8.5)], NAVY)],
    286: [rect(2, 2, 14, 14, WHITE), frame(2, 2, 14, 14, 1, GREY), rect(4.5, 7.3, 11.5, 8.7, NAVY)],
    287: [rect(2, 2, 14, 14, WHITE), frame(2, 2, 14, 14, 1, GREY), rect(4.5, 7.3, 11.5, 8.7, NAVY),
          rect(7.3, 4.5, 8.7, 11.5, NAVY)],
    254: BUSY_MARK,
    255: half(BUSY_MARK, left=True),
    256: half(BUSY_MARK, left=False),
    275: [rect(3, 2.5, 13, 14.5, WHITE), frame(3, 2.5, 13, 14.5, 1, NAVY), rect(5.5, 1.5, 10.5, 4, NAVY),
          line(5, 7.5, 6.5, 9, 1.1, GREEN), line(6.5, 9, 8.5, 6.5, 1.1, GREEN),
          line(5.5, 11.5, 11, 11.5, 1, NAVY)],
    214: calendar([rect(4, 8, 6, 10, NAVY), rect(7, 8, 9, 10, NAVY), rect(10, 8, 12, 10, NAVY),
                   rect(4, 11, 6, 13, NAVY), rect(7, 11, 9, 13, NAVY)]),
    276: calendar([circle(8, 10, 3.2, NAVY), circle(8, 10, 2.2, WHITE), line(8, 10, 8, 8.3, 0.8, NAVY),
                   line(8, 10, 9.4, 10.6, 0.8, NAVY)]),
    282: arrow('left', NAVY),
    281: arrow('right', NAVY),
    283: arrow('up', NAVY),
    284: arrow('down', NAVY),
    285: calendar([circle(8, 10, 2.6, RED)]),
    200: clock_face(),
    216: [poly([(3, 1.5), (10.5, 1.5), (13, 4), (13, 14.5), (3, 14.5)], GREEN),
          rect(5, 7, 11, 12.5, YELLOW), frame(5, 7, 11, 12.5, 0.6, BLACK)],
}


def render(shapes, size, background=None, units=16.0):
    """RGBA rows, top row first."""
    n = 4
    scale = units / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * scale
                    y = (py + (sy + 0.5) / n) * scale
                    colour = background
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = None if len(c) == 4 else c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            if acc[3]:
                a = acc[3] / (n * n)
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def ico_image(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def write_ico(path, shapes, sizes=(16, 32, 64)):
    images = [ico_image(render(shapes, s)) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b''
    for row in reversed(rows):
        line_bytes = b''.join(bytes((b, g, r)) for (r, g, b, _) in row)
        pixels += line_bytes + b'\0' * (stride - len(line_bytes))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 54)
    with open(path, 'wb') as f:
        f.write(head + info + pixels)


def flatten(rows, background):
    out = []
    for row in rows:
        new_row = []
        for (r, g, b, a) in row:
            k = a / 255
            new_row.append((round(r * k + background[0] * (1 - k)), round(g * k + background[1] * (1 - k)),
                            round(b * k + background[2] * (1 - k)), 255))
        out.append(new_row)
    return out


MASK_GREEN = (0, 255, 0)


def bitmap(width, height, shapes, background, units_w):
    """A bitmap drawn on a grid units_w wide; square units."""
    n = 2
    scale = units_w / width
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) * scale
                    y = (py + (sy + 0.5) / n) * scale
                    colour = background
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = c
                    acc = [acc[i] + colour[i] for i in range(3)]
            row.append(tuple(round(v / (n * n)) for v in acc) + (255,))
        rows.append(row)
    return rows


def background_tile(size, step):
    paper, dot = (0xEE, 0xF2, 0xF8), (0xDD, 0xE5, 0xF0)
    return [[dot + (255,) if x % step == step // 2 and y % step == step // 2 else paper + (255,)
             for x in range(size)] for y in range(size)]


def main():
    for res_id, shapes in ICONS.items():
        write_ico('icon%d.ico' % res_id, shapes)
    # The background tile of the splash, the launcher and the about box: a
    # pale even texture that meets itself at every edge, so that it lines up
    # with nothing and no tile reads as a picture or a cell of its own.
    write_bmp('bmp300.bmp', background_tile(48, 8))
    # The splash picture, the wide banner and the narrow banner: solid shapes
    # on the mask green, so that everything green is transparent.
    splash = [rect(8, 10, 168, 170, NAVY), rect(16, 18, 160, 60, WHITE), rect(16, 66, 160, 162, LIGHT),
              rect(24, 26, 60, 52, ORANGE), rect(68, 30, 150, 36, NAVY), rect(68, 42, 130, 48, GREY)]
    for i in range(4):
        splash.append(rect(24 + i * 34, 76, 52 + i * 34, 100, BLUE if i % 2 else ORANGE))
        splash.append(rect(24 + i * 34, 108, 52 + i * 34, 132, GREEN if i % 2 else PURPLE))
        splash.append(rect(24 + i * 34, 140, 52 + i * 34, 154, GREY))
    write_bmp('bmp301.bmp', bitmap(176, 180, splash, MASK_GREEN, 176))
    banner = [rect(0, 4, 176, 30, NAVY), rect(6, 9, 22, 25, ORANGE), rect(30, 12, 120, 16, WHITE),
              rect(30, 19, 96, 22, LIGHT)]
    write_bmp('bmp302.bmp', bitmap(176, 34, banner, MASK_GREEN, 176))
    small = [rect(0, 4, 156, 34, NAVY), rect(6, 10, 24, 28, ORANGE), rect(32, 14, 140, 18, WHITE),
             rect(32, 22, 110, 25, LIGHT)]
    write_bmp('bmp303.bmp', bitmap(156, 38, small, MASK_GREEN, 156))
    # Strip pictures by kind: 0 appointments, 1 tasks, 2 contacts, 4 the calendar.
    strips = {0: ((108, 16), (107, 22), (109, 32), ICONS[276]),
              1: ((110, 16), (111, 22), (112, 32), ICONS[275]),
              2: ((113, 16), (114, 22), (115, 32), ICONS[237]),
              4: ((116, 16), (117, 22), (118, 32), ICONS[214])}
    for kind, (*sizes, shapes) in strips.items():
        for res_id, size in sizes:
            write_bmp('bmp%d.bmp' % res_id, flatten(render(shapes, size), WHITE))


if __name__ == '__main__':
    main()
