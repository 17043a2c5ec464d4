#!/usr/bin/env python3
"""Measures palgen's palettes against the quantizers authors would use.

Called by palette_quality.sh, which installs the packages and builds:

    palette_quality.py BIN LIST WORK RESULTS NAME [ROUNDS [BASELINE]]

BIN holds palgen and palette_error; LIST is bench/palette_images.txt
(package and path of each picture); WORK a scratch folder. Every picture is
flattened onto black and scaled down to at most 1048576 pixels (the picture
decoders' limit) with ImageMagick, then given to each quantizer for 16
colours:

    palgen        palgen out.pal picture.png
    median cut    palgen's quantizer before its refinement (palette_error
                  --median-cut): the palettes palgen made before
    pngquant      pngquant 16 --nofs (no dithering)
    ImageMagick   convert picture.png +dither -colors 16
    Pillow        Image.quantize(16, MEDIANCUT / FASTOCTREE, no dithering)

A quantizer's palette is the set of colours in its 16-colour picture (for
palgen, its palette file). palette_error measures each palette: the mean over
the pixels of the squared RGB distance (dr^2 + dg^2 + db^2) to the nearest
palette colour, and to the colour the engine's lookup gives (ColorOctree, as
tilegen and palmap map pictures). PSNR is 10 log10(3 x 255^2 / error).

Times: palgen, pngquant and ImageMagick run as whole processes, ROUNDS
(default 5) times each, the three in turn, so load that comes and goes falls
on all alike; the median wall time and the median CPU time (user + system)
count. Pillow runs in this process (its start-up not counted). BASELINE, a
folder with an older palgen, is run beside the others (its palettes too).

Writes RESULTS/palette-quality-NAME.txt.
"""

import math
import os
import platform
import resource
import statistics
import subprocess
import sys
import time

from PIL import Image

CONVERT = "/usr/bin/convert"  # ImageMagick itself, whatever else is on PATH
MAX_PIXELS = 1048576


def read_list(path):
    pictures = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                package, source = line.split()
                pictures.append((package, source))
    return pictures


def run_timed(argv):
    """Runs argv; returns (wall seconds, CPU seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def used_colors(path):
    image = Image.open(path).convert("RGB")
    return sorted(color for _, color in image.getcolors(1 << 24))


def write_hex(path, colors):
    with open(path, "w") as f:
        for r, g, b in colors:
            f.write("#%02x%02x%02x\n" % (r, g, b))


def geomean(values):
    return math.exp(sum(math.log(max(v, 1e-9)) for v in values) / len(values))


def psnr(error):
    return 10 * math.log10(3 * 255 * 255 / max(error, 1e-9))


def main():
    bin_dir, list_path, work, results = (os.path.abspath(a) for a in sys.argv[1:5])
    name = sys.argv[5]
    rounds = int(sys.argv[6]) if len(sys.argv) > 6 else 5
    baseline = os.path.abspath(sys.argv[7]) if len(sys.argv) > 7 else None
    palgen = os.path.join(bin_dir, "palgen")
    palette_error = os.path.join(bin_dir, "palette_error")
    os.makedirs(results, exist_ok=True)
    os.makedirs(work, exist_ok=True)

    quantizers = ["palgen"] + (["baseline"] if baseline else []) + [
        "median cut", "pngquant", "ImageMagick", "Pillow median cut", "Pillow octree"]
    timed = ["palgen"] + (["baseline"] if baseline else []) + ["pngquant", "ImageMagick"]
    rows = []
    for number, (package, source) in enumerate(read_list(list_path), 1):
        stem = "%02d-%s" % (number, os.path.splitext(os.path.basename(source))[0])
        picture = os.path.join(work, stem + ".png")
        subprocess.run([CONVERT, source + "[0]", "-background", "black", "-alpha", "remove",
                        "-alpha", "off", "-resize", "%d@>" % MAX_PIXELS, "-depth", "8",
                        "PNG24:" + picture], check=True)
        out = os.path.join(work, stem)
        commands = {
            "palgen": [palgen, out + ".palgen.pal", picture],
            "pngquant": ["pngquant", "16", "--nofs", "--force", "--output", out + ".pngquant.png",
                         picture],
            "ImageMagick": [CONVERT, picture, "+dither", "-colors", "16",
                            "PNG24:" + out + ".imagemagick.png"],
        }
        if baseline:
            commands["baseline"] = [os.path.join(baseline, "palgen"), out + ".baseline.pal", picture]
        walls = {k: [] for k in timed}
        cpus = {k: [] for k in timed}
        for _ in range(rounds):
            for key in timed:
                wall, cpu = run_timed(commands[key])
                walls[key].append(wall)
                cpus[key].append(cpu)
        image = Image.open(picture).convert("RGB")
        pillow = {}
        for key, method in (("Pillow median cut", Image.Quantize.MEDIANCUT),
                            ("Pillow octree", Image.Quantize.FASTOCTREE)):
            spent = []
            for _ in range(rounds):
                start = time.process_time()
                quantized = image.quantize(16, method=method, dither=Image.Dither.NONE)
                spent.append(time.process_time() - start)
            pillow[key] = (quantized, statistics.median(spent))
        palettes = {"palgen": out + ".palgen.pal"}
        if baseline:
            palettes["baseline"] = out + ".baseline.pal"
        median_cut = subprocess.run([palette_error, "--median-cut", picture], check=True,
                                    capture_output=True, text=True).stdout
        palettes["median cut"] = out + ".mediancut.hex"
        with open(palettes["median cut"], "w") as f:
            f.write(median_cut)
        palettes["pngquant"] = out + ".pngquant.hex"
        write_hex(palettes["pngquant"], used_colors(out + ".pngquant.png"))
        palettes["ImageMagick"] = out + ".imagemagick.hex"
        write_hex(palettes["ImageMagick"], used_colors(out + ".imagemagick.png"))
        for key, (quantized, _) in pillow.items():
            palettes[key] = out + "." + key.replace(" ", "-").lower() + ".hex"
            write_hex(palettes[key], sorted(c for _, c in quantized.convert("RGB").getcolors(1 << 24)))
        measured = subprocess.run([palette_error, picture] + [palettes[k] for k in quantizers],
                                  check=True, capture_output=True, text=True).stdout.split("\n")
        errors = {}
        for key, line in zip(quantizers, measured):
            _, colors, pixels, nearest, lookup = line.split()
            errors[key] = (int(nearest) / int(pixels), int(lookup) / int(pixels), int(colors))
        distinct = len(image.getcolors(1 << 24))
        rows.append({
            "name": stem, "package": package, "size": "%dx%d" % image.size, "colors": distinct,
            "errors": errors,
            "wall": {k: statistics.median(v) for k, v in walls.items()},
            "cpu": {k: statistics.median(v) for k, v in cpus.items()},
            "pillow": {k: t for k, (_, t) in pillow.items()},
        })
        print("%-42s palgen/pngquant error %.3f nearest, %.3f lookup; time %.2f" % (
            stem, errors["palgen"][0] / errors["pngquant"][0],
            errors["palgen"][1] / errors["pngquant"][1],
            rows[-1]["wall"]["palgen"] / rows[-1]["wall"]["pngquant"]), flush=True)

    write_report(os.path.join(results, "palette-quality-%s.txt" % name), rows, quantizers, timed,
                 rounds, baseline)


def write_report(path, rows, quantizers, timed, rounds, baseline):
    short = {"palgen": "palgen", "baseline": "baseline", "median cut": "medcut",
             "pngquant": "pngquant", "ImageMagick": "magick", "Pillow median cut": "pil-mc",
             "Pillow octree": "pil-oct"}
    lines = []
    add = lines.append
    add("Palette benchmark (bench/palette_quality.sh): 16 colours for %d real pictures" % len(rows))
    add("")
    add("Machine: %s, %d cores; %d runs per timed command and picture, the commands in turn." % (
        platform.machine(), os.cpu_count(), rounds))
    versions = [subprocess.run(["pngquant", "--version"], capture_output=True, text=True).stdout.strip(),
                subprocess.run([CONVERT, "-version"], capture_output=True, text=True).stdout.split("\n")[0],
                "Pillow " + Image.__version__]
    add("Comparators: pngquant %s (16 --nofs); %s (+dither -colors 16); %s." % tuple(versions))
    if baseline:
        add("baseline: the palgen of %s" % baseline)
    add("Each picture flattened onto black and scaled down to at most %d pixels." % MAX_PIXELS)
    add("Error: mean over the pixels of dr^2 + dg^2 + db^2 to the palette colour each pixel is")
    add("mapped to: 'nearest' the nearest colour, 'lookup' the engine's colour tree (ColorOctree,")
    add("the mapping of tilegen and palmap). PSNR = 10 log10(3 x 255^2 / error).")
    add("")
    for title, index in (("Error, every pixel to its nearest palette colour", 0),
                         ("Error, every pixel through the engine's lookup (the pictures the tools make)", 1)):
        add(title + ":")
        add("%-40s %9s %7s " % ("picture", "size", "colours") +
            " ".join("%9s" % short[k] for k in quantizers))
        for row in rows:
            add("%-40s %9s %7d " % (row["name"][:40], row["size"], row["colors"]) +
                " ".join("%9.1f" % row["errors"][k][index] for k in quantizers))
        add("%-58s " % "geometric mean" +
            " ".join("%9.1f" % geomean([r["errors"][k][index] for r in rows]) for k in quantizers))
        add("%-58s " % "ratio to pngquant (geometric means)" +
            " ".join("%9.3f" % (geomean([r["errors"][k][index] for r in rows]) /
                                geomean([r["errors"]["pngquant"][index] for r in rows]))
                     for k in quantizers))
        add("%-58s " % "mean PSNR (dB)" +
            " ".join("%9.2f" % statistics.mean(psnr(r["errors"][k][index]) for r in rows)
                     for k in quantizers))
        add("%-58s " % "pictures where palgen's error is lower" +
            " ".join("%9s" % ("-" if k == "palgen" else "%d/%d" % (
                sum(r["errors"]["palgen"][index] < r["errors"][k][index] for r in rows), len(rows)))
                     for k in quantizers))
        add("")
    add("Time (milliseconds; median wall time, median CPU time in brackets; Pillow in-process CPU):")
    add("%-40s " % "picture" + " ".join("%17s" % k for k in timed) + "%11s %11s" % ("pil-mc", "pil-oct"))
    for row in rows:
        add("%-40s " % row["name"][:40] +
            " ".join("%8.1f (%6.1f)" % (1000 * row["wall"][k], 1000 * row["cpu"][k]) for k in timed) +
            "%11.1f %11.1f" % (1000 * row["pillow"]["Pillow median cut"],
                               1000 * row["pillow"]["Pillow octree"]))
    add("")
    for label, key in (("wall", "wall"), ("CPU", "cpu")):
        ratios = [r[key]["palgen"] / r[key]["pngquant"] for r in rows]
        add("palgen / pngquant %s time: geometric mean %.3f, median picture %.3f, largest %.3f" % (
            label, geomean(ratios), statistics.median(ratios), max(ratios)))
        if baseline:
            ratios = [r[key]["baseline"] / r[key]["pngquant"] for r in rows]
            add("baseline / pngquant %s time: geometric mean %.3f, median picture %.3f" % (
                label, geomean(ratios), statistics.median(ratios)))
    add("palgen median wall time over the pictures: %.1f ms; pngquant %.1f ms; ImageMagick %.1f ms" % tuple(
        1000 * statistics.median(r["wall"][k] for r in rows) for k in ("palgen", "pngquant", "ImageMagick")))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
