#!/usr/bin/env python3
"""Writes the bundled example inputs: a 16-colour RIFF palette (mspaint.pal),
the same colours as a GIMP palette (mspaint.gpl, which palgen turns into
mspaint.pal) and a small 4-bit door picture (door.bmp). The files are committed; this
script only documents how they were made."""
import struct

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette():
    data = struct.pack('<HH', 0x0300, 16) + b''.join(bytes([r, g, b, 0]) for r, g, b in VGA)
    body = b'PAL ' + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


NAMES = ['Black', 'Maroon', 'Green', 'Olive', 'Navy', 'Purple', 'Teal', 'Silver', 'Grey', 'Red',
         'Lime', 'Yellow', 'Blue', 'Fuchsia', 'Aqua', 'White']


def gimp_palette():
    lines = ['GIMP Palette', 'Name: mspaint', 'Columns: 4', '#']
    lines += ['%3d %3d %3d\t%s' % (r, g, b, name) for (r, g, b), name in zip(VGA, NAMES)]
    return '\n'.join(lines) + '\n'


def door(x, y, w=24, h=32):
    """A door: a brown-ish arch on black, a grey frame and a yellow handle."""
    cx = (w - 1) / 2
    if y < 10 and (x - cx) ** 2 + (y - 10) ** 2 > 11.5 ** 2:
        return 0            # outside the arch: background
    if x in (0, w - 1) or y == h - 1 or (y < 10 and (x - cx) ** 2 + (y - 10) ** 2 > 10 ** 2):
        return 8            # frame
    if x == w - 5 and y in (17, 18):
        return 11           # handle
    return 1 if (x // 4) % 2 else 3   # planks


def bmp4(w, h, pixel):
    row_bytes = ((w * 4 + 31) // 32) * 4
    rows = b''
    for y in reversed(range(h)):
        row = bytearray(row_bytes)
        for x in range(w):
            row[x // 2] |= pixel(x, y) << (4 if x % 2 == 0 else 0)
        rows += bytes(row)
    colours = b''.join(bytes([b, g, r, 0]) for r, g, b in VGA)
    offset = 14 + 40 + len(colours)
    header = b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    return header + info + colours + rows


if __name__ == '__main__':
    open('mspaint.pal', 'wb').write(palette())
    open('mspaint.gpl', 'w').write(gimp_palette())
    open('door.bmp', 'wb').write(bmp4(24, 32, door))
