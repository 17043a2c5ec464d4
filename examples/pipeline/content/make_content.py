#!/usr/bin/env python3
"""Writes the two pictures of the pipeline that are not copies of the quick
start's examples: window.bmp (a 4-bit BMP) and torch.png (a 24-bit PNG).
The files are committed; this script only documents how they were made."""
import struct
import sys
import zlib

sys.path.insert(0, '../..')
from make_examples import VGA, bmp4  # noqa: E402


def window(x, y):
    """A window: grey frame, blue panes, a white cross."""
    if x in (0, 19) or y in (0, 15):
        return 8
    if x in (9, 10) or y in (7, 8):
        return 15
    return 12


def torch(x, y):
    """A torch: a brown handle under a yellow and red flame, on black."""
    if y >= 8 and 3 <= x <= 4:
        return VGA[1]
    if y < 8 and 1 <= x <= 6 and abs(x - 3.5) < (8 - y) / 2.5:
        return VGA[11] if y > 3 else VGA[9]
    return VGA[0]


def png(w, h, pixel):
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    open('window.bmp', 'wb').write(bmp4(20, 16, window))
    open('torch.png', 'wb').write(png(8, 16, torch))
