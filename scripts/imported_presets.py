#!/usr/bin/env python3
"""Writes the imported presets' source files, imports them and renders their pictures.

The sources are .pex and particle .plist files of our own, in the styles such files are made
in (fire, smoke, a sun, a spiral), each embedding its sprite (a soft round PNG drawn here) as
gzip-compressed base64, as such files do. They go into effects/imported/; glintkit-import then
writes each one's effect file and sprite beside it, and glintkit-render pictures of them into
docs/importing/ (frame 240 of each) and, two by two, docs/import.png.

Usage: scripts/imported_presets.py BUILD-DIR
"""
import base64
import gzip
import math
import os
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(ROOT, "effects", "imported")
PICTURES = os.path.join(ROOT, "docs", "importing")


def soft_dot_png(size, hardness):
    """A white disc whose opacity falls from the centre to nothing at its edge, as a PNG."""
    rows = b""
    for y in range(size):
        row = b"\0"
        for x in range(size):
            r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            alpha = max(0.0, 1.0 - r) ** hardness
            row += bytes([255, 255, 255, round(255 * alpha)])
        rows += row

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def embedded(png):
    return base64.b64encode(gzip.compress(png, 9, mtime=0)).decode("ascii")


def pex(quantities, texture, data):
    """A .pex file: one element per quantity, its values as attributes."""
    lines = ['<?xml version="1.0"?>', "<particleEmitterConfig>"]
    for name, values in quantities:
        if isinstance(values, dict):
            attributes = " ".join(f'{k}="{v}"' for k, v in values.items())
        else:
            attributes = f'value="{values}"'
        lines.append(f"  <{name} {attributes}/>")
    lines.append(f'  <texture name="{texture}" data="{data}"/>')
    lines.append("</particleEmitterConfig>")
    return "\n".join(lines) + "\n"


def plist(quantities, texture, data):
    """A particle .plist file: the same quantities as keys of one dict."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for name, values in quantities:
        items = ([(name + k, v) for k, v in values.items()]
                 if isinstance(values, dict) else [(name, values)])
        for key, value in items:
            kind = "integer" if isinstance(value, int) else "real"
            lines.append(f"  <key>{key}</key><{kind}>{value}</{kind}>")
    lines.append(f"  <key>textureFileName</key><string>{texture}</string>")
    lines.append(f"  <key>textureImageData</key><string>{data}</string>")
    lines += ["</dict>", "</plist>"]
    return "\n".join(lines) + "\n"


def colour(r, g, b, a):
    return {"red": r, "green": g, "blue": b, "alpha": a}


def plist_colour(r, g, b, a):
    return {"Red": r, "Green": g, "Blue": b, "Alpha": a}


def point(x, y):
    return {"x": x, "y": y}


# Flames rising from a bed of embers, added onto the picture, drawn in to a point and growing
# smaller as they cool.
FIRE = [
    ("maxParticles", 420), ("particleLifeSpan", 1.1), ("particleLifespanVariance", 0.35),
    ("sourcePosition", point(320, 70)), ("sourcePositionVariance", point(30, 3)),
    ("angle", 90), ("angleVariance", 6), ("speed", 150), ("speedVariance", 45),
    ("gravity", point(0, 40)), ("tangentialAcceleration", 0), ("radialAcceleration", -60),
    ("startColor", colour(1, 0.5, 0.1, 0.7)), ("startColorVariance", colour(0, 0.1, 0, 0)),
    ("finishColor", colour(0.8, 0.08, 0.02, 0)),
    ("startParticleSize", 44), ("startParticleSizeVariance", 0), ("finishParticleSize", 6),
    ("duration", -1), ("emitterType", 0), ("blendFuncSource", 770), ("blendFuncDestination", 1),
]

# Grey puffs drifting up and to the right, growing, turning and fading.
SMOKE = [
    ("maxParticles", 140), ("particleLifeSpan", 3.6), ("particleLifespanVariance", 0.6),
    ("sourcePositionx", 240), ("sourcePositiony", 70),
    ("sourcePositionVariancex", 25), ("sourcePositionVariancey", 0),
    ("angle", 90), ("angleVariance", 12), ("speed", 70), ("speedVariance", 15),
    ("gravityx", 16), ("gravityy", -4),
    ("startColor", plist_colour(0.6, 0.6, 0.62, 0.7)),
    ("finishColor", plist_colour(0.35, 0.35, 0.37, 0)),
    ("startParticleSize", 40), ("finishParticleSize", 180),
    ("rotationStart", 0), ("rotationStartVariance", 180),
    ("rotationEnd", 120), ("rotationEndVariance", 0),
    ("duration", -1), ("emitterType", 0), ("blendFuncSource", 770),
    ("blendFuncDestination", 771),
]

# A glowing disc whose light streams out all round and swirls as it goes.
SUN = [
    ("maxParticles", 700), ("particleLifeSpan", 1.6), ("particleLifespanVariance", 0.5),
    ("sourcePosition", point(320, 240)), ("sourcePositionVariance", point(0, 0)),
    ("angle", 0), ("angleVariance", 180), ("speed", 75), ("speedVariance", 35),
    ("gravity", point(0, 0)), ("radialAcceleration", 10), ("tangentialAcceleration", 40),
    ("startColor", colour(1, 0.8, 0.3, 0.35)), ("finishColor", colour(1, 0.3, 0.02, 0)),
    ("startParticleSize", 90), ("finishParticleSize", 20),
    ("duration", -1), ("emitterType", 0), ("blendFuncSource", 770), ("blendFuncDestination", 1),
]

# The radial type: particles circle the centre, drawn in from the rim to it, so the stream of
# them traces a spiral.
SPIRAL = [
    ("maxParticles", 360), ("particleLifeSpan", 3), ("particleLifespanVariance", 0),
    ("sourcePositionx", 320), ("sourcePositiony", 240),
    ("angle", 0), ("angleVariance", 0), ("speed", 0),
    ("emitterType", 1), ("maxRadius", 210), ("maxRadiusVariance", 4), ("minRadius", 0),
    ("rotatePerSecond", 150), ("rotatePerSecondVariance", 0),
    ("startColor", plist_colour(0.3, 0.8, 1, 1)), ("finishColor", plist_colour(1, 0.2, 0.9, 0.2)),
    ("startParticleSize", 22), ("finishParticleSize", 6),
    ("duration", -1), ("blendFuncSource", 770), ("blendFuncDestination", 1),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    os.makedirs(SOURCES, exist_ok=True)
    os.makedirs(PICTURES, exist_ok=True)
    soft = embedded(soft_dot_png(32, 1.6))
    softer = embedded(soft_dot_png(64, 2.2))
    files = {
        "fire.pex": pex(FIRE, "flame.png", soft),
        "smoke.plist": plist(SMOKE, "puff.png", softer),
        "sun.pex": pex(SUN, "glow.png", softer),
        "spiral.plist": plist(SPIRAL, "spark.png", soft),
    }
    for name, text in files.items():
        with open(os.path.join(SOURCES, name), "w", encoding="utf-8") as out:
            out.write(text)
    importer = os.path.join(build, "tools", "glintkit-import", "glintkit-import")
    render = os.path.join(build, "tools", "glintkit-render", "glintkit-render")
    for name in files:
        stem = os.path.splitext(name)[0]
        source = os.path.join(SOURCES, name)
        subprocess.run([importer, source, "-o", os.path.join(SOURCES, stem + ".json")],
                       check=True)
        subprocess.run([render, source, "-o", os.path.join(PICTURES, stem + ".png"),
                        "--frames", "240"], check=True)
    # The README's picture: the four at half size, two by two (ImageMagick).
    pictures = [os.path.join(PICTURES, stem + ".png") for stem in ("fire", "smoke", "sun", "spiral")]
    subprocess.run(["convert", "(", pictures[0], pictures[1], "+append", ")",
                    "(", pictures[2], pictures[3], "+append", ")", "-append", "-resize", "50%",
                    os.path.join(ROOT, "docs", "import.png")], check=True)


if __name__ == "__main__":
    main()
