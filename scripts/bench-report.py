#!/usr/bin/python3
"""Reports of glintkit's benchmarks, for scripts/bench.sh.

Usage: bench-report.py core results.json --markdown out.md --plot out.png [--callgrind counts.json]
                            [--scale scale.jsonl --scale-instructions instructions.json]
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


def load_scale(path):
    """The runs of `scripts/bench.sh scale`: {(mode, particles, threads, path): median seconds},
    with ("switches", particles, threads, path) keys for the involuntary context switches per
    run and ("load", when) keys for the load average before and after."""
    runs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                r = json.loads(line)
                if r["mode"] == "load":
                    runs[("load", r["when"])] = r["load_average"]
                    continue
                runs[(r["mode"], r["particles"], r["threads"], r["path"])] = r["median_seconds"]
                if "involuntary_switches_per_run" in r:
                    runs[("switches", r["particles"], r["threads"], r["path"])] = \
                        r["involuntary_switches_per_run"]
    return runs


FRAME_RATE = 60


def per_frame_at_60(seconds, particles):
    """Particles one frame could hold at 60 frames per second, at this frame's rate."""
    return particles / seconds / FRAME_RATE


def scale_table(runs, instructions_path):
    """The scale section: frame times, ratios, the memory floor, builds and instructions."""
    counts = sorted({key[1] for key in runs if key[0] == "frame"})
    load = ""
    if ("load", "before") in runs and ("load", "after") in runs:
        load = (f"; load average {runs[('load', 'before')]} before and "
                f"{runs[('load', 'after')]} after, on {os.cpu_count()} CPUs")
    lines = ["**At scale** (`scripts/bench.sh scale`, in one run: the demonstration's emitter "
             "with every particle in play, 60 frames of warm-up so that respawns come at the "
             "steady rate, then the median of the timed frames; GenerateParticleQuads, and "
             "GenerateParticleQuadsThreaded on the library's pool; *before*: the same driver "
             "built against the library before the computed reseed and the threaded frames; "
             "the floor: a copy of the bytes the frame reads and writes, 64 per record and 112 "
             f"per quad, on as many threads{load})", ""]
    header = "| | " + " | ".join(f"N = {c:,}" for c in counts) + " |"
    rule = "|---" * (len(counts) + 1) + "|"
    lines += [header, rule]

    def ms(key):
        value = runs.get(key)
        return "–" if value is None else f"{value * 1e3:.2f} ms"

    rows = [("frame, before", ("frame", 1, "before")),
            ("frame, one thread, computed reseed", ("frame", 1, "computed")),
            ("frame, one thread, reference reseed", ("frame", 1, "reference"))]
    rows += [(f"frame, {t} threads", ("frame", t, "computed")) for t in (2, 4, 8)]
    rows += [("memory floor, one thread", ("copy", 1, "-")),
             ("memory floor, 8 threads", ("copy", 8, "-"))]
    for label, (mode, threads, path) in rows:
        lines.append(f"| {label} | " +
                     " | ".join(ms((mode, c, threads, path)) for c in counts) + " |")

    def ratio(top, bottom):
        cells = []
        for c in counts:
            a, b = runs.get((top[0], c, top[1], top[2])), runs.get((bottom[0], c, bottom[1],
                                                                     bottom[2]))
            cells.append("–" if a is None or not b else f"{a / b:.3f}")
        return cells

    for label, top, bottom in (
            ("one thread / before", ("frame", 1, "computed"), ("frame", 1, "before")),
            ("8 threads / before", ("frame", 8, "computed"), ("frame", 1, "before")),
            ("8 threads / one thread", ("frame", 8, "computed"), ("frame", 1, "computed")),
            ("one thread / memory floor on one thread", ("frame", 1, "computed"),
             ("copy", 1, "-")),
            ("8 threads / memory floor on 8 threads", ("frame", 8, "computed"),
             ("copy", 8, "-"))):
        lines.append(f"| {label} | " + " | ".join(ratio(top, bottom)) + " |")
    cells = []
    for c in counts:
        one, eight = runs.get(("frame", c, 1, "computed")), runs.get(("frame", c, 8, "computed"))
        cells.append("–" if one is None or not eight else f"{one / eight / 8:.3f}")
    lines.append("| speed-up per thread on 8 threads (one thread / 8 threads / 8) | " +
                 " | ".join(cells) + " |")
    for threads in (1, 8):
        cells = []
        for c in counts:
            value = runs.get(("switches", c, threads, "computed"))
            cells.append("–" if value is None else f"{value:.1f}")
        lines.append(f"| times the process was preempted per frame, {threads} "
                     f"thread{'s' if threads > 1 else ''} | " + " | ".join(cells) + " |")
    lines.append("")

    build = {path: runs.get(("build", 1000000, 1, path))
             for path in ("before", "computed", "reference")}
    if build["computed"]:
        lines += ["**Build of 1,000,000 particles** (InitParticle, median of 5)", "",
                  "| | time | / before |", "|---|---|---|"]
        for path, label in (("before", "before"), ("computed", "computed reseed"),
                            ("reference", "reference reseed")):
            if build[path]:
                share = f"{build[path] / build['before']:.3f}" if build["before"] else "–"
                lines.append(f"| {label} | {build[path] * 1e3:,.0f} ms | {share} |")
        lines.append("")

    if instructions_path:
        with open(instructions_path, encoding="utf-8") as f:
            counted = json.load(f)
        ir = counted["instructions"]
        frames = counted["frames"]
        lines += [f"**Instructions per particle and frame at scale** (callgrind, {frames} "
                  "frames on one thread after the warm-up)", "", header + " ",
                  rule]
        for path, label in (("before", "before"), ("computed", "computed reseed"),
                            ("reference", "reference reseed")):
            cells = [f"{ir[f'{path}/{c}'] / c / frames:.1f}" if f"{path}/{c}" in ir else "–"
                     for c in counts]
            lines.append(f"| {label} | " + " | ".join(cells) + " |")
        cells = []
        for c in counts:
            a, b = ir.get(f"computed/{c}"), ir.get(f"before/{c}")
            cells.append("–" if a is None or not b else f"{a / b:.3f}")
        lines.append("| computed / before | " + " | ".join(cells) + " |")
        lines.append("")

    lines += ["**Particles per frame at 60 frames per second** (each frame's rate at N, as "
              "particles a 16.7 ms frame holds)", "", header, rule]
    for label, threads, path in (("before", 1, "before"), ("one thread", 1, "computed"),
                                 ("8 threads", 8, "computed")):
        cells = []
        for c in counts:
            value = runs.get(("frame", c, threads, path))
            cells.append("–" if value is None else f"{per_frame_at_60(value, c):,.0f}")
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    lines.append("")
    return "\n".join(lines)


def plot_scale(runs, axes):
    counts = sorted({key[1] for key in runs if key[0] == "frame"})
    series = [("before", 1, "before")] + [("one thread", 1, "computed")] + [
        (f"{t} threads", t, "computed") for t in (2, 4, 8)]
    width = 0.8 / len(series)
    for i, (label, threads, path) in enumerate(series):
        values = [runs.get(("frame", c, threads, path)) for c in counts]
        positions = [k + (i - (len(series) - 1) / 2) * width for k in range(len(counts))]
        heights = [per_frame_at_60(v, c) if v else 0 for v, c in zip(values, counts)]
        axes.bar(positions, heights, width, label=label)
    axes.set_xticks(range(len(counts)))
    axes.set_xticklabels([f"N = {c:,}" for c in counts])
    axes.set_ylabel("particles per frame at 60 fps")
    axes.set_title("GenerateParticleQuads at scale, sequential against threaded")
    axes.grid(True, axis="y", alpha=0.3)
    axes.legend(fontsize="small")


def plot(results, path, scale=None):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    counts = counts_of(results)
    if scale:
        figure, (axes, scale_axes) = plt.subplots(2, 1, figsize=(10, 9), dpi=100)
        plot_scale(scale, scale_axes)
    else:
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
    scale = load_scale(args.scale) if args.scale else None
    if scale:
        text += "\n" + scale_table(scale, args.scale_instructions)
    with open(args.markdown, "w", encoding="utf-8") as f:
        f.write("# Benchmarks\n\n" + text)
    plot(results, args.plot, scale)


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
    core_parser.add_argument("--scale", help="frames and builds at scale from bench.sh scale")
    core_parser.add_argument("--scale-instructions", help="their instruction counts")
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
