#!/usr/bin/python3
"""Reports of glintkit's benchmarks, for scripts/bench.sh.

Usage: bench-report.py core results.json --markdown out.md --plot out.png [--callgrind counts.json]
       bench-report.py objects build-dir [--particles N] [--frames F] [--timings bench.json]
                               [--markdown out.md]

core: turns the JSON output of glintkit_bench into a markdown table and a plot. Every figure is
the median over the repetitions when the run repeated its cases, otherwise the mean of the runs
of each case.

objects: counts the instructions of a few frames of each drawing path with callgrind, split by
the object they run in, and writes a markdown table of instructions per particle and frame. The
frames are those of build-dir/bench/glintkit_frames (only the frames are instrumented). Objects:
glintkit's libraries, the driving program, the C and C++ runtime, and everything else, which is
the GL driver (Mesa, its JIT-compiled shaders, the GL dispatch libraries, libepoxy).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

# A case of glintkit_bench: variant/particle count/real_time.
CASE = re.compile(r"^(?P<variant>[A-Za-z0-9]+)/(?P<count>\d+)/real_time$")
COUNTERS = ("per_particle", "new_bytes_per_particle", "heap_bytes_per_particle")


def case_values(path):
    """{(variant, count): {counter: value}} of a Google Benchmark JSON file: the median
    aggregate where the run repeated its cases, otherwise the mean of the case's runs."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    runs = defaultdict(list)
    for entry in data["benchmarks"]:
        match = CASE.match(entry.get("run_name", entry["name"]))
        if not match:
            continue
        key = (match["variant"], int(match["count"]))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[key] = {name: entry[name] for name in COUNTERS if name in entry}
        else:
            runs[key].append(entry)
    values = {}
    for key, entries in runs.items():
        values[key] = {name: statistics.mean(e[name] for e in entries)
                       for name in COUNTERS if name in entries[0]}
    values.update(medians)
    return values, data.get("context", {})


# ---------------------------------------------------------------------------------------------
# core: the core's frames, per particle
# ---------------------------------------------------------------------------------------------

# Variant names as the benchmark registers them, with the labels the report uses.
VARIANTS = [
    ("GenerateParticle", "GenerateParticle"),
    ("Floor", "floor: DrawParticle's GL calls, bare loop"),
    ("GenerateBatchedParticle", "GenerateBatchedParticle"),
    ("UpdateParticle", "UpdateParticle over the pool"),
    ("UpdateParticleWithoutRespawn", "UpdateParticle, no respawn in the run"),
    ("PoolBuild", "pool build: InitParticle + DeleteParticle"),
]


def load(path):
    """Returns {variant: {count: {counter: value}}} and the run's context."""
    values, context = case_values(path)
    results = defaultdict(dict)
    for (variant, count), per_case in values.items():
        results[variant][count] = per_case
    return results, context

def ns(results, variant, count):
    value = results.get(variant, {}).get(count, {}).get("per_particle")
    return None if value is None else value * 1e9


def cell(value, digits=1):
    if value is None:
        return "–"
    if value >= 100:
        return f"{value:,.0f}"
    return f"{value:.{digits}f}"


def counts_of(results):
    return sorted({count for per_count in results.values() for count in per_count})


def markdown(results, context):
    counts = counts_of(results)
    header = "| | " + " | ".join(f"N = {c:,}" for c in counts) + " |"
    rule = "|---" * (len(counts) + 1) + "|"
    lines = []
    renderer = context.get("gl_renderer", "unknown")
    cpus = context.get("num_cpus", "?")
    mhz = context.get("mhz_per_cpu", "?")
    lines.append(f"Measured with Mesa's software renderer ({renderer}) in a headless EGL "
                 f"context, {cpus} CPUs at {mhz} MHz, {context.get('date', '')}, by "
                 "`scripts/bench.sh core`. Every figure is the median of the repetitions, real time; "
                 "wall times on a shared machine drift by several per cent between runs, the "
                 "instruction counts at the end do not.")
    lines.append("")
    lines.append("The scene: the demonstration's emitter configuration with all N particles in "
                 "play, put back on positions scattered over the 640 x 480 window before every "
                 "frame (outside the timing), the demonstration's GL state and a 16 x 16 "
                 "sprite. The floor issues exactly DrawParticle's GL calls from a bare loop "
                 "for the same particles, updated outside the timing. The update runs "
                 "UpdateParticle over the pool without GL, once with the demonstration's lives "
                 "(so about one particle in 55 respawns per frame, each respawn reseeding the C "
                 "library's generator) and once with lives too long to run out.")
    lines.append("")
    lines.append("**Nanoseconds per particle** (one frame per iteration; the GL variants end "
                 "with glFinish)")
    lines.append("")
    lines.append(header)
    lines.append(rule)
    for variant, label in VARIANTS:
        if variant in results:
            row = [cell(ns(results, variant, c)) for c in counts]
            lines.append(f"| {label} | " + " | ".join(row) + " |")
    lines.append("")
    lines.append("**Ratios in the same run**")
    lines.append("")
    lines.append(header)
    lines.append(rule)
    for name, top, bottom in (("GenerateParticle / floor", "GenerateParticle", "Floor"),
                              ("GenerateParticle / GenerateBatchedParticle",
                               "GenerateParticle", "GenerateBatchedParticle")):
        row = []
        for c in counts:
            a, b = ns(results, top, c), ns(results, bottom, c)
            row.append("–" if a is None or not b else f"{a / b:.3f}")
        lines.append(f"| {name} | " + " | ".join(row) + " |")
    lines.append("")
    lines.append("**Heap bytes per particle**: asked of operator new per particle and "
                 "iteration while timed (0: the frame allocates nothing), and held by malloc "
                 "for a built pool")
    lines.append("")
    lines.append(header)
    lines.append(rule)
    for variant, label in VARIANTS:
        per_count = results.get(variant)
        if not per_count:
            continue
        row = [cell(per_count.get(c, {}).get("new_bytes_per_particle")) for c in counts]
        lines.append(f"| {label}, operator new | " + " | ".join(row) + " |")
        if any("heap_bytes_per_particle" in per_count.get(c, {}) for c in counts):
            row = [cell(per_count.get(c, {}).get("heap_bytes_per_particle")) for c in counts]
            lines.append(f"| {label}, held by malloc | " + " | ".join(row) + " |")
    lines.append("")
    return "\n".join(lines)


def instruction_table(path):
    """The callgrind counts of `scripts/bench.sh callgrind` as a markdown section."""
    with open(path, encoding="utf-8") as f:
        counts = json.load(f)
    per = counts["particles"] * counts["frames"]
    ir = counts["instructions"]
    labels = {"generate": "GenerateParticle", "floor": "floor",
              "batched": "GenerateBatchedParticle", "update": "UpdateParticle over the pool"}
    lines = [f"**Instructions per particle and frame** (callgrind, N = {counts['particles']:,}, "
             f"{counts['frames']} frames, all threads; `scripts/bench.sh callgrind`)", "",
             "| | instructions | |", "|---|---|---|"]
    for key, label in labels.items():
        if key in ir:
            lines.append(f"| {label} | {ir[key] / per:,.0f} | |")
    if "generate" in ir and "floor" in ir:
        lines.append(f"| GenerateParticle / floor | | {ir['generate'] / ir['floor']:.4f} |")
    if "generate" in ir and "batched" in ir:
        lines.append(f"| GenerateParticle / GenerateBatchedParticle | | "
                     f"{ir['generate'] / ir['batched']:.2f} |")
    lines.append("")
    return "\n".join(lines)


def plot(results, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    counts = counts_of(results)
    figure, axes = plt.subplots(figsize=(10, 5), dpi=100)
    for variant, label in VARIANTS:
        points = [(c, ns(results, variant, c)) for c in counts]
        points = [(c, v) for c, v in points if v is not None]
        if points:
            axes.plot([c for c, _ in points], [v for _, v in points], marker="o", label=label)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("particles (N)")
    axes.set_ylabel("ns per particle")
    axes.set_title("glintkit on Mesa's software renderer")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize="small", loc="upper left", bbox_to_anchor=(1.02, 1.0))
    figure.tight_layout()
    figure.savefig(path)


def core(args):
    results, context = load(args.results)
    if not results:
        sys.exit(f"{args.results}: no benchmark results")
    text = markdown(results, context)
    if args.callgrind:
        text += "\n" + instruction_table(args.callgrind)
    with open(args.markdown, "w", encoding="utf-8") as f:
        f.write("# Benchmarks\n\n" + text)
    plot(results, args.plot)


# ---------------------------------------------------------------------------------------------
# objects: the drawing paths of the frame's quads, by object
# ---------------------------------------------------------------------------------------------

OBJECT_VARIANTS = [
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


def timings(path):
    """Median ns per particle and frame of each timed variant and count, from one run."""
    values, _ = case_values(path)
    medians = {key: v["per_particle"] * 1e9 for key, v in values.items() if "per_particle" in v}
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


def objects(args):
    print(f"callgrind: {len(OBJECT_VARIANTS)} variants, {args.particles} particles, {args.frames} "
          "frames each", file=sys.stderr)
    with ThreadPoolExecutor(max_workers=int(os.environ.get("GLINTKIT_JOBS", "4"))) as pool:
        results = dict(zip([v for v, _ in OBJECT_VARIANTS],
                           pool.map(lambda v: count(args.build, v[0], args.particles,
                                                    args.frames), OBJECT_VARIANTS)))
    per = args.particles * args.frames
    lines = [
        f"Instructions per particle and frame (callgrind, {args.particles:,} particles, "
        f"{args.frames} frames, all in play; only the frames are counted):",
        "",
        "| | glintkit | program | C/C++ runtime | outside the driver | GL driver "
        "| bytes to GL |",
        "|---|---|---|---|---|---|---|",
    ]
    for variant, label in OBJECT_VARIANTS:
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    core_parser = commands.add_parser("core", help="the core's benchmark report and plot")
    core_parser.add_argument("results")
    core_parser.add_argument("--markdown", required=True)
    core_parser.add_argument("--plot", required=True)
    core_parser.add_argument("--callgrind", help="instruction counts of bench.sh callgrind")
    core_parser.set_defaults(run=core)
    objects_parser = commands.add_parser("objects", help="the drawing paths' instructions")
    objects_parser.add_argument("build")
    objects_parser.add_argument("--particles", type=int, default=10000)
    objects_parser.add_argument("--frames", type=int, default=3)
    objects_parser.add_argument("--timings")
    objects_parser.add_argument("--markdown")
    objects_parser.set_defaults(run=objects)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
