#!/usr/bin/python3
"""Turns the JSON output of glintkit_bench into a markdown table and a plot.

Usage: bench_report.py results.json --markdown out.md --plot out.png [--callgrind counts.json]

Every figure is the median over the repetitions when the run repeated its cases, otherwise the
mean of the runs of each case.
"""
import argparse
import json
import re
import statistics
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# Variant names as the benchmark registers them, with the labels the report uses.
VARIANTS = [
    ("GenerateParticle", "GenerateParticle"),
    ("Floor", "floor: DrawParticle's GL calls, bare loop"),
    ("GenerateBatchedParticle", "GenerateBatchedParticle"),
    ("UpdateParticle", "UpdateParticle over the pool"),
    ("UpdateParticleWithoutRespawn", "UpdateParticle, no respawn in the run"),
    ("PoolBuild", "pool build: InitParticle + DeleteParticle"),
]
CASE = re.compile(r"^(?P<variant>[A-Za-z]+)/(?P<count>\d+)/real_time$")


def load(path):
    """Returns {variant: {count: {counter: value}}} and the run's context."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = defaultdict(dict)
    runs = defaultdict(lambda: defaultdict(list))
    for entry in data["benchmarks"]:
        match = CASE.match(entry.get("run_name", entry["name"]))
        if not match:
            continue
        key = (match["variant"], int(match["count"]))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[key] = entry
        else:
            runs[key]["entries"].append(entry)
    results = defaultdict(dict)
    for key in set(medians) | set(runs):
        variant, count = key
        if key in medians:
            entry = medians[key]
            values = {name: entry[name] for name in ("per_particle", "new_bytes_per_particle",
                                                     "heap_bytes_per_particle") if name in entry}
        else:
            entries = runs[key]["entries"]
            values = {}
            for name in ("per_particle", "new_bytes_per_particle", "heap_bytes_per_particle"):
                if name in entries[0]:
                    values[name] = statistics.mean(e[name] for e in entries)
        results[variant][count] = values
    return results, data.get("context", {})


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
                 "`scripts/bench.sh`. Every figure is the median of the repetitions, real time; "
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
    """The callgrind counts of bench_callgrind.sh as a markdown section."""
    with open(path, encoding="utf-8") as f:
        counts = json.load(f)
    per = counts["particles"] * counts["frames"]
    ir = counts["instructions"]
    labels = {"generate": "GenerateParticle", "floor": "floor",
              "batched": "GenerateBatchedParticle", "update": "UpdateParticle over the pool"}
    lines = [f"**Instructions per particle and frame** (callgrind, N = {counts['particles']:,}, "
             f"{counts['frames']} frames, all threads; `scripts/bench_callgrind.sh`)", "",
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results")
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--callgrind", help="instruction counts from bench_callgrind.sh")
    args = parser.parse_args()
    results, context = load(args.results)
    if not results:
        sys.exit(f"{args.results}: no benchmark results")
    text = markdown(results, context)
    if args.callgrind:
        text += "\n" + instruction_table(args.callgrind)
    with open(args.markdown, "w", encoding="utf-8") as f:
        f.write("# Benchmarks\n\n" + text)
    plot(results, args.plot)


if __name__ == "__main__":
    main()
