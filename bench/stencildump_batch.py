#!/usr/bin/env python3
"""stencildump's largest run (255 bitmaps) on a real disk, two builds side by side.

    python3 bench/stencildump_batch.py OLD_STENCILDUMP NEW_STENCILDUMP DIR [ROUNDS]

DIR must be on the disk to measure (not a tmpfs: the point is the flushes).
Each round runs both programs in alternating order, first into an empty
folder (255 new files), then again into the same folder (255 files
replaced). The outputs of the two programs are compared first.
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import time

MASKS, WIDTH, HEIGHT = 255, 64, 146  # 301924 bytes, just under the 307200-byte cap


def write_masks(path):
    offsets, body = [], b""
    base = 4 + 4 * MASKS
    for i in range(MASKS):
        offsets.append(base + len(body))
        bits = bytes((i * 7 + j) % 256 for j in range(WIDTH // 8 * HEIGHT))
        body += struct.pack("<6H", i, i, i, i, WIDTH, HEIGHT) + bits
    with open(path, "wb") as f:
        f.write(struct.pack("<I", MASKS) + b"".join(struct.pack("<I", o) for o in offsets) + body)


def main():
    old, new, work = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 9
    os.makedirs(work, exist_ok=True)
    masks = os.path.join(work, "masks.bin")
    write_masks(masks)
    programs = {"old": old, "new": new}
    printed = {}
    for name, program in programs.items():
        out = os.path.join(work, "check_" + name)
        shutil.rmtree(out, ignore_errors=True)
        os.mkdir(out)
        run = subprocess.run([program, masks, os.path.join(out, "m")], capture_output=True, check=True)
        printed[name] = run.stdout.replace(out.encode(), b"X")
    files = sorted(os.listdir(os.path.join(work, "check_old")))
    same = files == sorted(os.listdir(os.path.join(work, "check_new"))) and all(
        open(os.path.join(work, "check_old", f), "rb").read()
        == open(os.path.join(work, "check_new", f), "rb").read() for f in files)
    print(f"{len(files)} bitmaps, same files: {same}, same lines: {printed['old'] == printed['new']}")
    times = {name: {"new files": [], "replaced": []} for name in programs}
    for r in range(rounds):
        order = list(programs.items()) if r % 2 == 0 else list(programs.items())[::-1]
        for name, program in order:
            out = os.path.join(work, "run_" + name)
            shutil.rmtree(out, ignore_errors=True)
            os.mkdir(out)
            for case in ("new files", "replaced"):
                start = time.perf_counter()
                subprocess.run([program, masks, os.path.join(out, "m")], stdout=subprocess.DEVNULL, check=True)
                times[name][case].append(time.perf_counter() - start)
    for case in ("new files", "replaced"):
        o, n = statistics.median(times["old"][case]), statistics.median(times["new"][case])
        print(f"{case:10s} old median {o:.3f} s  new median {n:.3f} s  old/new {o / n:.1f}x")


if __name__ == "__main__":
    main()
