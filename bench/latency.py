#!/usr/bin/env python3
"""Measures every tool as a whole process and writes the latency table.

Called by latency.sh, which builds the tools and writes the inputs:

    latency.py BIN INPUTS DISK RESULTS NAME [ROUNDS [BASELINE]]

BIN holds the tools and latency_floor; INPUTS (a tmpfs folder) the files of
latency_inputs; DISK a folder on the disk. Every command runs ROUNDS times 4
runs under hyperfine, all commands once per round, so a load that comes and
goes on the machine falls on every command alike; the median is taken over
all runs. Peak resident memory comes from one run under /usr/bin/time -v.
Writes RESULTS/latency-NAME.txt (the table and the growth chart) and
RESULTS/latency-NAME.svg (the growth plot). BASELINE, a folder of the same
programs from another build (an older version, say), adds each of them beside
its counterpart in every round: the table then shows both, each against its
own floor, and the plot draws the baseline dashed.
"""

import json
import os
import statistics
import subprocess
import random
import sys
import tempfile

RUNS_PER_ROUND = 4


def main():
    bin_dir, inputs, disk, results = (os.path.abspath(a) for a in sys.argv[1:5])
    name = sys.argv[5]
    rounds = int(sys.argv[6]) if len(sys.argv) > 6 else 6
    baseline = os.path.abspath(sys.argv[7]) if len(sys.argv) > 7 else None
    os.makedirs(results, exist_ok=True)
    tmp = os.path.join(inputs, "out")
    os.makedirs(tmp, exist_ok=True)
    os.makedirs(disk, exist_ok=True)

    def tool(t):
        return os.path.join(bin_dir, t)

    def i(f):
        return os.path.join(inputs, f)

    convert = "/usr/bin/convert"  # ImageMagick itself, whatever else is on PATH
    pal = i("palette.pal")
    commands = []  # (id, row label, prepare or None, argv, kind, compare-id)

    def add(cid, label, argv, kind="tool", compare=None, prepare=None):
        commands.append((cid, label, prepare, argv, kind, compare))

    add("floor", "floor: empty C++ program, same flags and link mode", [tool("latency_floor")], "floor")
    add("true", "/bin/true", ["/bin/true"], "reference")

    # Commands that write a file run twice: output on tmpfs and on the disk.
    def writer(cid, label, make, prepare_for=None, compare=None):
        for where, folder in (("", tmp), ("@disk", disk)):
            out_prepare = None
            if prepare_for:
                src, dst = prepare_for
                out_prepare = ["cp", i(src), os.path.join(folder, dst)]
            add(cid + where, label, make(folder), "tool" if not where else "disk", compare, out_prepare)

    def image(h):
        return i(f"image-320x{h}.bmp")

    def magick(cid, h):
        add(cid, f"ImageMagick remap 320x{h}",
            [convert, image(h), "-dither", "None", "-remap", i("palette.ppm"), os.path.join(tmp, f"magick-{h}.bmp")],
            "alternative")

    magick("magick200", 200)
    magick("magick639", 639)
    magick("magick1000", 1000)

    writer("stencilgen", "stencilgen typical: 320x200 24-bit, new file",
           lambda d: [tool("stencilgen"), os.path.join(d, "m.bin"), "new", image(200), pal, "0", "0", "0", "10", "20"],
           compare="magick200")
    writer("stencilgen+", "stencilgen largest: 320x1000, added to 6 masks (240 KB)",
           lambda d: [tool("stencilgen"), os.path.join(d, "ma.bin"), "add", image(1000), pal, "0", "0", "0", "10", "20"],
           ("masks-add-largest.bin", "ma.bin"), compare="magick1000")
    writer("stencilgen2", "stencilgen2 typical: 320x200, 160x100 cut",
           lambda d: [tool("stencilgen2"), os.path.join(d, "m2.bin"), "new", image(200), pal, "0",
                      "40", "50", "160", "100", "10", "20"])
    writer("stencilgen2+", "stencilgen2 largest: 320x1000 cut whole, added to 6 masks",
           lambda d: [tool("stencilgen2"), os.path.join(d, "m2a.bin"), "add", image(1000), pal, "0",
                      "0", "0", "320", "1000", "10", "20"], ("masks-add-largest.bin", "m2a.bin"))
    writer("stencilgen3", "stencilgen3 typical: 320x200, new file",
           lambda d: [tool("stencilgen3"), os.path.join(d, "m3.bin"), "new", image(200), pal, "0", "1", "10", "20"])
    writer("stencilgen3+", "stencilgen3 largest: 320x1000, added to 6 masks",
           lambda d: [tool("stencilgen3"), os.path.join(d, "m3a.bin"), "add", image(1000), pal, "0", "1", "10", "20"],
           ("masks-add-largest.bin", "m3a.bin"))
    writer("stencildump", "stencildump typical: 1 mask of 320x200",
           lambda d: [tool("stencildump"), i("masks-typical.bin"), os.path.join(d, "dt")])
    writer("stencildump+", "stencildump largest: 255 masks, 307 KB",
           lambda d: [tool("stencildump"), i("masks-largest.bin"), os.path.join(d, "dl")])
    writer("tilegen", "tilegen typical: 320x200 24-bit",
           lambda d: [tool("tilegen"), os.path.join(d, "t.pic"), image(200), pal], compare="magick200")
    writer("tilegen+", "tilegen largest: 320x639 (fills the picture file)",
           lambda d: [tool("tilegen"), os.path.join(d, "tl.pic"), image(639), pal], compare="magick639")
    writer("tilegen2", "tilegen2 typical: 320x200 24-bit",
           lambda d: [tool("tilegen2"), os.path.join(d, "t2.pic"), image(200), pal], compare="magick200")
    writer("tilegen2+", "tilegen2 largest: 320x639",
           lambda d: [tool("tilegen2"), os.path.join(d, "t2l.pic"), image(639), pal], compare="magick639")
    writer("beastpack", "beastpack typical: 4 pictures of 64x64",
           lambda d: [tool("beastpack"), os.path.join(d, "amg.bin"), i("beast-typical.ini")])
    writer("beastpack+", "beastpack largest: 4 pictures of 496x255",
           lambda d: [tool("beastpack"), os.path.join(d, "amgl.bin"), i("beast-largest.ini")])
    writer("tiledump", "tiledump typical: 320x200 picture to BMP",
           lambda d: [tool("tiledump"), i("picture-typical.pic"), pal, os.path.join(d, "td.bmp")])
    writer("tiledump+", "tiledump largest: 320x639 picture to PNG",
           lambda d: [tool("tiledump"), i("picture-largest.pic"), pal, os.path.join(d, "tdl.png")])
    writer("beastdump", "beastdump typical: 4 pictures of 64x64",
           lambda d: [tool("beastdump"), i("monster-typical.bin"), os.path.join(d, "bd")])
    writer("beastdump+", "beastdump largest: 4 pictures of 496x255",
           lambda d: [tool("beastdump"), i("monster-largest.bin"), os.path.join(d, "bdl")])
    ids = [str(n) for n in range(1, 10)]
    writer("schemegen", "schemegen typical: new file, 2 + 2 ornate IDs",
           lambda d: [tool("schemegen"), os.path.join(d, "s.bin"), "new"] + ids + ["(", "10", "11", ")", "(", "12", "13", ")"])
    writer("schemegen+", "schemegen largest: 255 + 255 IDs added to 254 definitions",
           lambda d: [tool("schemegen"), os.path.join(d, "sa.bin"), "add"] + ids +
           ["("] + [str(k) for k in range(255)] + [")", "("] + [str(k) for k in range(255)] + [")"],
           ("skins-add-largest.bin", "sa.bin"))
    add("schemedump", "schemedump typical: 8 definitions", [tool("schemedump"), i("skins-typical.bin")])
    add("schemedump+", "schemedump largest: 255 definitions, 64 KB", [tool("schemedump"), i("skins-largest.bin")])

    add("cpp-typical", "cpp -P, typical program", ["cpp", "-P", i("program-typical.vsk")], "alternative")
    add("cpp-58k", "cpp -P, 58 KB source", ["cpp", "-P", i("source-58k.vsk")], "alternative")
    add("veskc/E", "veskc /E typical: 3 words", [tool("veskc"), "/E", i("program-typical.vsk")], compare="cpp-typical")
    add("veskc/E+", "veskc /E largest: 58 KB source", [tool("veskc"), "/E", i("source-58k.vsk")], compare="cpp-58k")
    add("veskc", "veskc typical: 3 words to Forth", [tool("veskc"), i("program-typical.vsk")])
    add("veskc+", "veskc largest: the most words the limits allow", [tool("veskc"), i("program-largest.vsk")])

    for part, h in (("1/8", 80), ("1/4", 160), ("1/2", 320)):
        add(f"tilegen@{part}", f"tilegen 320x{h}", [tool("tilegen"), os.path.join(tmp, f"t{h}.pic"), image(h), pal], "growth")
    for part, h in (("1/8", 125), ("1/4", 250), ("1/2", 500)):
        add(f"stencilgen@{part}", f"stencilgen 320x{h}",
            [tool("stencilgen"), os.path.join(tmp, f"m{h}.bin"), "new", image(h), pal, "0", "0", "0", "10", "20"], "growth")
    add("stencilgen@1", "stencilgen 320x1000", [tool("stencilgen"), os.path.join(tmp, "m1000.bin"), "new", image(1000), pal,
                                                 "0", "0", "0", "10", "20"], "growth")
    for n in ("8", "4", "2"):
        add(f"veskc/E@1/{n}", f"veskc /E 58 KB / {n}", [tool("veskc"), "/E", i(f"source-58k-1of{n}.vsk")], "growth")
        add(f"veskc@1/{n}", f"veskc largest program / {n}", [tool("veskc"), i(f"program-largest-1of{n}.vsk")], "growth")

    if baseline:
        for cid, label, prepare, argv, kind, compare in list(commands):
            was = os.path.join(baseline, os.path.basename(argv[0]))
            if kind != "disk" and os.path.dirname(argv[0]) == bin_dir and os.path.exists(was):
                add("was:" + cid, label, [was] + argv[1:], "baseline",
                    None, prepare)

    # Every command runs in the inputs folder (beastpack finds its pictures
    # there) and must succeed before anything is timed.
    for cid, _, prepare, argv, _, _ in commands:
        if prepare:
            subprocess.run(prepare, check=True)
        done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=inputs)
        if done.returncode != 0:
            sys.exit(f"latency.py: {cid} failed: {' '.join(argv)}\n{done.stderr.decode(errors='replace')}")

    times = {c[0]: [] for c in commands}
    cpu = {c[0]: [] for c in commands}  # user + system seconds, mean of each round
    with tempfile.TemporaryDirectory() as scratch:
        for r in range(rounds):
            exported = os.path.join(scratch, f"round{r}.json")
            hyperfine = ["hyperfine", "-N", "--style", "none", "--warmup", "0", "--runs", str(RUNS_PER_ROUND),
                         "--export-json", exported]
            # A new order each round: a command that always ran right after
            # ImageMagick or cpp would always meet their cold caches.
            order = list(commands)
            random.Random(r).shuffle(order)
            for cid, _, prepare, argv, _, _ in order:
                hyperfine += ["--prepare", " ".join(prepare) if prepare else "true"]
            for cid, _, prepare, argv, _, _ in order:
                hyperfine += ["-n", cid, subprocess.list2cmdline(argv)]
            done = subprocess.run(hyperfine, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, cwd=inputs)
            if done.returncode != 0:
                sys.exit(f"latency.py: hyperfine failed:\n{done.stderr}")
            with open(exported) as f:
                for entry in json.load(f)["results"]:
                    times[entry["command"]] += entry["times"]
                    cpu[entry["command"]].append(entry["user"] + entry["system"])
            print(f"round {r + 1} of {rounds} done", file=sys.stderr)

    rss = {}
    for cid, _, prepare, argv, kind, _ in commands:
        if kind in ("disk", "baseline"):
            continue
        if prepare:
            subprocess.run(prepare, check=True)
        done = subprocess.run(["/usr/bin/time", "-v"] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              cwd=inputs)
        for line in done.stderr.splitlines():
            if "Maximum resident set size" in line:
                rss[cid] = int(line.split(":")[1]) / 1024.0

    median = {cid: statistics.median(ts) * 1000.0 for cid, ts in times.items()}
    cpu_ms = {cid: statistics.median(ts) * 1000.0 for cid, ts in cpu.items()}
    floor = median["floor"]
    lines = [f"Tarnwick latency: {name}", "",
             f"Medians of {rounds * RUNS_PER_ROUND} runs per command, {rounds} interleaved rounds in shuffled orders; "
             "outputs on tmpfs unless 'on disk'.",
             "CPU ms: user + system time of the process (less disturbed by other load than the wall time).", ""]
    if baseline:
        lines += [f"Baseline: {baseline}; its floor {median['was:floor']:.2f} ms. 'before' columns: the baseline's "
                  "median ms and its ratio to its own floor.", ""]
    cpu_floor = cpu_ms["floor"]
    lines += ["Ratios are given twice: from the wall-clock medians and from the CPU times (cpu x floor, cpu vs alt),",
              "which a loaded machine disturbs less.", ""]
    header = (f"{'command':<60} {'median ms':>9} {'x floor':>7} {'CPU ms':>6} {'cpu x floor':>11} "
              f"{'vs alternative':>16} {'cpu vs alt':>10} {'peak RSS':>9} {'on disk ms':>10}")
    if baseline:
        header += f" {'before ms':>9} {'x floor':>7} {'speed-up':>8} {'before CPU':>10} {'cpu x floor':>11}"
    lines += [header, "-" * len(header)]
    for cid, label, _, _, kind, compare in commands:
        if kind in ("disk", "growth", "baseline"):
            continue
        alt = cpu_alt = ""
        if compare:
            alt = f"{median[compare] / median[cid]:6.1f}x faster"
            cpu_alt = f"{cpu_ms[compare] / cpu_ms[cid]:6.1f}x"
        mem = f"{rss[cid]:6.1f} MiB" if cid in rss else ""
        on_disk = f"{median[cid + '@disk']:10.2f}" if cid + "@disk" in median else ""
        row = (f"{label:<60} {median[cid]:9.2f} {median[cid] / floor:7.2f} {cpu_ms[cid]:6.2f} "
               f"{cpu_ms[cid] / cpu_floor:11.2f} {alt:>16} {cpu_alt:>10} {mem:>9} {on_disk:>10}")
        was = "was:" + cid
        if was in median:
            row += (f" {median[was]:9.2f} {median[was] / median['was:floor']:7.2f} {median[was] / median[cid]:7.1f}x"
                    f" {cpu_ms[was]:10.2f} {cpu_ms[was] / cpu_ms['was:floor']:11.2f}")
        lines.append(row)

    series = [
        ("tilegen", ["tilegen@1/8", "tilegen@1/4", "tilegen@1/2", "tilegen+"], "320 x 80 ... 320 x 639"),
        ("stencilgen", ["stencilgen@1/8", "stencilgen@1/4", "stencilgen@1/2", "stencilgen@1"], "320 x 125 ... 320 x 1000"),
        ("veskc /E", ["veskc/E@1/8", "veskc/E@1/4", "veskc/E@1/2", "veskc/E+"], "58 KB source / 8 ... whole"),
        ("veskc", ["veskc@1/8", "veskc@1/4", "veskc@1/2", "veskc+"], "largest program / 8 ... whole"),
    ]
    parts = [0.125, 0.25, 0.5, 1.0]
    lines += ["", "Growth: median ms at 1/8, 1/4, 1/2 and the whole of the largest input; "
              "the bar is the time above the floor (50 # for the largest).", ""]
    for title, cids, sizes in series:
        lines.append(f"{title} ({sizes})")
        scale = 50.0 / max(1e-9, max(median[c] - floor for c in cids))
        for part, cid in zip(parts, cids):
            above = max(0.0, median[cid] - floor)
            before = f"  (before {median['was:' + cid]:7.2f} ms)" if "was:" + cid in median else ""
            lines.append(f"  {part:5.3f}  {median[cid]:7.2f} ms  +{above:6.2f}  CPU {cpu_ms[cid]:6.2f} ms{before}  "
                         f"{'#' * int(round(above * scale))}")
        first, last = cpu_ms[cids[0]] - cpu_floor, cpu_ms[cids[-1]] - cpu_floor
        if first >= 0.1:
            lines.append(f"  8x the input costs {last / first:.1f}x the CPU time above the floor's "
                         "(linear: at most 8x)")
        else:
            # A ratio to a cost lost in the floor's own noise would say nothing.
            lines.append(f"  1/8 of the input costs within 0.1 ms of the floor's CPU time, the whole "
                         f"{max(0.0, last):.2f} ms above it: too little to take a ratio of")
        lines.append("")

    text = "\n".join(lines) + "\n"
    with open(os.path.join(results, f"latency-{name}.txt"), "w") as f:
        f.write(text)
    with open(os.path.join(results, f"latency-{name}.svg"), "w") as f:
        f.write(svg_plot(name, series, parts, median, floor))
    sys.stdout.write(text)


def svg_plot(name, series, parts, median, floor):
    """Median time against input size, one line per tool, the floor dashed."""
    width, height, left, bottom, top, right = 640, 400, 60, 50, 40, 170
    top_ms = max(median[p + c] for _, cids, _ in series for c in cids for p in ("", "was:") if p + c in median) * 1.1
    colours = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd"]

    def x(p):
        return left + p * (width - left - right)

    def y(ms):
        return height - bottom - ms / top_ms * (height - bottom - top)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" font-family="sans-serif" font-size="12">',
           '<rect width="100%" height="100%" fill="white"/>',
           f'<text x="{left}" y="20" font-size="14">Tarnwick latency ({name}): median ms against input size</text>',
           f'<line x1="{left}" y1="{y(0)}" x2="{x(1)}" y2="{y(0)}" stroke="black"/>',
           f'<line x1="{left}" y1="{y(0)}" x2="{left}" y2="{y(top_ms)}" stroke="black"/>']
    for p in [0] + parts:
        out.append(f'<text x="{x(p)}" y="{y(0) + 18}" text-anchor="middle">{p:g}</text>')
    out.append(f'<text x="{x(0.5)}" y="{height - 10}" text-anchor="middle">fraction of the largest input</text>')
    steps = 5
    for k in range(steps + 1):
        ms = top_ms * k / steps
        out.append(f'<text x="{left - 6}" y="{y(ms) + 4}" text-anchor="end">{ms:.1f}</text>')
        out.append(f'<line x1="{left}" y1="{y(ms)}" x2="{x(1)}" y2="{y(ms)}" stroke="#ddd"/>')
    out.append(f'<line x1="{left}" y1="{y(floor)}" x2="{x(1)}" y2="{y(floor)}" stroke="black" stroke-dasharray="4 4"/>')
    out.append(f'<text x="{x(1) + 8}" y="{y(floor) + 4}">floor {floor:.2f} ms</text>')
    for k, (title, cids, _) in enumerate(series):
        points = " ".join(f"{x(p):.1f},{y(median[c]):.1f}" for p, c in zip(parts, cids))
        out.append(f'<polyline points="{points}" fill="none" stroke="{colours[k]}" stroke-width="2"/>')
        for p, c in zip(parts, cids):
            out.append(f'<circle cx="{x(p):.1f}" cy="{y(median[c]):.1f}" r="3" fill="{colours[k]}"/>')
        out.append(f'<text x="{x(1) + 8}" y="{top + 20 + 18 * k}" fill="{colours[k]}">{title} {median[cids[-1]]:.2f} ms</text>')
        if all("was:" + c in median for c in cids):
            points = " ".join(f"{x(p):.1f},{y(median['was:' + c]):.1f}" for p, c in zip(parts, cids))
            out.append(f'<polyline points="{points}" fill="none" stroke="{colours[k]}" stroke-width="1.5" '
                       'stroke-dasharray="6 3"/>')
            out.append(f'<text x="{x(1) + 8}" y="{top + 100 + 18 * k}" fill="{colours[k]}">'
                       f'before: {median["was:" + cids[-1]]:.2f} ms</text>')
    if "was:floor" in median:
        out.append(f'<text x="{x(1) + 8}" y="{top + 180}">dashed: baseline</text>')
    out.append("</svg>\n")
    return "\n".join(out)


if __name__ == "__main__":
    main()
