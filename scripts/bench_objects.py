#!/usr/bin/python3
"""Counts the instructions of a few frames of each drawing path with callgrind, split by the
object they run in, and writes a markdown table of instructions per particle and frame.

Usage: bench_objects.py build-dir [--particles N] [--frames F] [--timings bench.json]
                        [--markdown out.md]

The frames are those of build-dir/bench/glintkit_frames (only the frames are instrumented).
Objects: glintkit's libraries, the driving program, the C and C++ runtime, and everything else,
which is the GL driver (Mesa, its JIT-compiled shaders, the GL dispatch libraries, libepoxy).
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

VARIANTS = [
    ("update", "UpdateParticle over the pool (the benchmarks' loop), no GL"),
    ("quads-no-room", "GenerateParticleQuads with no room: update and emission only"),
    ("quads", "GenerateParticleQuads with room for every quad"),
    ("batched", "GenerateBatchedParticle, fixed-function (compatibility context)"),
    ("gl3", "GenerateGl3Particle, core profile (3.3 core context)"),
]
# Bytes handed to GL per particle: four ParticleVertex corners of 28 bytes.
BYTES = {"batched": 4 * 28, "gl3": 4 * 28}
LINE = re.compile(r"^\s*([\d,]+)\s+\(.*?\)\s+.*\[(?P<object>[^\]]*)\]\s*$")


def kind(path):
    name = os.path.basename(path)
    if name.startswith("libglintkit"):
        return "glintkit"
    if name == "glintkit_frames":
        return "program"
    if re.match(r"lib(c|m|stdc\+\+|gcc_s)[.-]", name) or name.startswith("ld-linux"):
        return "runtime"
    return "driver"


def count(build, variant, particles, frames):
    out = os.path.join(build, "callgrind", f"objects-{variant}.out")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(build, "bench-cache"))
    subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                    f"--callgrind-out-file={out}",
                    os.path.join(build, "bench", "glintkit_frames"), variant, str(particles),
                    str(frames)], check=True, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    annotated = subprocess.run(["callgrind_annotate", "--threshold=100", "--inclusive=no", out],
                               check=True, capture_output=True, text=True).stdout
    totals = defaultdict(int)
    for line in annotated.splitlines():
        match = LINE.match(line)
        if match:
            totals[kind(match["object"])] += int(match.group(1).replace(",", ""))
    return totals


TIMED = [
    ("GenerateBatchedParticle", "GenerateBatchedParticle, fixed-function"),
    ("GenerateGl3Particle", "GenerateGl3Particle, core profile"),
    ("GenerateParticleQuads", "GenerateParticleQuads, no GL"),
    ("GenerateParticleQuadsNoRoom", "GenerateParticleQuads with no room, no GL"),
]
CASE = re.compile(r"^(?P<variant>[A-Za-z0-9]+)/(?P<count>\d+)/real_time$")


def timings(path):
    """Median ns per particle and frame of each timed variant and count, from one run."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    for entry in data["benchmarks"]:
        match = CASE.match(entry.get("run_name", entry["name"]))
        if not match or entry.get("aggregate_name", "median") != "median":
            continue
        if entry.get("run_type") == "aggregate" or (match["variant"], int(match["count"])) \
                not in medians:
            medians[(match["variant"], int(match["count"]))] = entry["per_particle"] * 1e9
    counts = sorted({count for _, count in medians})
    lines = ["Nanoseconds per particle and frame, medians of one run (cases interleaved):", "",
             "| | " + " | ".join(f"N = {c:,}" for c in counts) + " |",
             "|---|" + "---|" * len(counts)]
    for variant, label in TIMED:
        cells = [f"{medians[(variant, c)]:,.1f}" if (variant, c) in medians else "" for c in counts]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    ratios = []
    for c in counts:
        core, fixed = medians.get(("GenerateGl3Particle", c)), \
            medians.get(("GenerateBatchedParticle", c))
        ratios.append(f"{core / fixed:.2f}" if core and fixed else "")
    lines.append("| core profile / fixed-function | " + " | ".join(ratios) + " |")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--particles", type=int, default=10000)
    parser.add_argument("--frames", type=int, default=3)
    parser.add_argument("--timings")
    parser.add_argument("--markdown")
    args = parser.parse_args()

    print(f"callgrind: {len(VARIANTS)} variants, {args.particles} particles, {args.frames} "
          "frames each", file=sys.stderr)
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = dict(zip([v for v, _ in VARIANTS],
                           pool.map(lambda v: count(args.build, v[0], args.particles,
                                                    args.frames), VARIANTS)))
    per = args.particles * args.frames
    lines = [
        f"Instructions per particle and frame (callgrind, {args.particles:,} particles, "
        f"{args.frames} frames, all in play; only the frames are counted):",
        "",
        "| | glintkit | program | C/C++ runtime | outside the driver | GL driver "
        "| bytes to GL |",
        "|---|---|---|---|---|---|---|",
    ]
    for variant, label in VARIANTS:
        t = results[variant]
        outside = t["glintkit"] + t["program"]
        lines.append(
            f"| {label} | {t['glintkit'] / per:.1f} | {t['program'] / per:.1f} | "
            f"{t['runtime'] / per:.1f} | {outside / per:.1f} | {t['driver'] / per:,.0f} | "
            f"{BYTES.get(variant, 0)} |")
    quads = results["quads"]["glintkit"] - results["quads-no-room"]["glintkit"]
    lines += ["", f"Writing the quads costs {quads / per:.1f} instructions per particle over "
              "the same frame without them.",
              "",
              "Outside the driver counts glintkit's libraries and the driving program. The C/C++ "
              "runtime of the GL rows is\nalmost all memcpy called from the driver's compiled "
              "vertex fetch. Bytes to GL: four ParticleVertex corners\nof 28 bytes per particle, "
              "read by the driver from client arrays (fixed-function) or uploaded into the\n"
              "streamed buffer (core profile)."]
    if args.timings:
        lines = timings(args.timings) + [""] + lines
    text = "\n".join(lines) + "\n"
    print(text)
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
