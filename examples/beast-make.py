#!/usr/bin/env python3
"""Writes the example inputs of beastpack: a definition file (beast-amg.ini)
and the four pictures of a small cave slime, stored in four different ways:
beast-front.bmp (4 bits, bottom-up), beast-side.bmp (8 bits, RLE8),
beast-back.bmp (4 bits, top row first) and beast-attack.bmp (4 bits, RLE4).
The files are committed; this script only documents how they were made.
Run beastpack from this folder, since picture names are taken from the
current directory."""
import struct

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def slime(w, h, eyes, mouth=False):
    """A green blob on colour 0 with a darker rim, optional eyes and mouth."""
    cx, cy, rx, ry = (w - 1) / 2, h - 1, w / 2, h - 2

    def pixel(x, y):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if d > 1:
            return 0
        if (x, y) in eyes:
            return 15
        if mouth and abs(x - cx) < w / 4 and y == h - 6:
            return 9
        return 2 if d > 0.7 else 10
    return pixel


def rows(w, h, pixel):
    return [[pixel(x, y) for x in range(w)] for y in range(h)]


def bmp(w, h, bits, data, compression=0, top_down=False):
    colours = b''.join(bytes([b, g, r, 0]) for r, g, b in VGA)
    if bits == 8:
        colours += bytes(4 * (256 - 16))
    offset = 14 + 40 + len(colours)
    header = b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, compression,
                       len(data), 2835, 2835, len(colours) // 4, 0)
    return header + info + colours + data


def plain(grid, bits, top_down=False):
    w = len(grid[0])
    row_bytes = ((w * bits + 31) // 32) * 4
    out = b''
    for row in (grid if top_down else reversed(grid)):
        packed = bytearray(row_bytes)
        for x, index in enumerate(row):
            if bits == 4:
                packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
            else:
                packed[x] = index
        out += bytes(packed)
    return out


def rle(grid, bits):
    """Runs of one index only: (count, index) pairs, a row end after each row
    and the end marker after the last one."""
    out = bytearray()
    for n, row in enumerate(reversed(grid)):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            out += bytes([run, row[x] * 17 if bits == 4 else row[x]])
            x += run
        out += b'\x00\x01' if n == len(grid) - 1 else b'\x00\x00'
    return bytes(out)


INI = """; A cave slime for the alternate monster graphics.
[ALTMONGRAPH]
title = Cave slime
front = beast-front.bmp
side = beast-side.bmp
back = beast-back.bmp
attack = "beast-attack.bmp"
colorkey = 0

; Numbers for the host, ten to a row; a missing one is 100.
[00]
0 = 1
1 = 2
2 = 3
[01]
0 = 20
1 = 24
[10]
9 = 255
"""

if __name__ == '__main__':
    front = rows(20, 24, slime(20, 24, {(6, 12), (13, 12)}))
    side = rows(13, 24, slime(13, 24, {(9, 12)}))
    back = rows(20, 24, slime(20, 24, set()))
    attack = rows(28, 26, slime(28, 26, {(9, 12), (18, 12)}, mouth=True))
    open('beast-front.bmp', 'wb').write(bmp(20, 24, 4, plain(front, 4)))
    open('beast-side.bmp', 'wb').write(bmp(13, 24, 8, rle(side, 8), compression=1))
    open('beast-back.bmp', 'wb').write(bmp(20, 24, 4, plain(back, 4, True), top_down=True))
    open('beast-attack.bmp', 'wb').write(bmp(28, 26, 4, rle(attack, 4), compression=2))
    open('beast-amg.ini', 'w', newline='\n').write(INI)
