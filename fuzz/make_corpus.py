#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets.

Usage: make_corpus.py OUTPUT_DIR
Creates OUTPUT_DIR/tga (TGA files, valid and malformed) and OUTPUT_DIR/emitter (byte strings
for the emitter target). Deterministic: the same files every run.
"""
import os
import random
import shutil
import struct
import sys


def header(width, height, bits, descriptor=0, image_type=2, id_length=0, map_type=0,
           map_first=0, map_length=0, map_bits=0, x_origin=0, y_origin=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, map_first, map_length,
                       map_bits, x_origin, y_origin, width, height, bits, descriptor)


def pixels(width, height, bits):
    count = width * height * (bits // 8)
    return bytes((i * 37 + 11) & 0xFF for i in range(count))


def tga_seeds():
    seeds = {}
    # Valid images, with the descriptor's origin and alpha bits, and bytes after the pixels.
    for width, height, bits in [(1, 1, 24), (2, 2, 24), (4, 2, 24), (5, 5, 24), (1, 1, 32),
                                (2, 2, 32), (3, 3, 32), (7, 1, 24), (1, 7, 32)]:
        seeds[f"valid-{width}x{height}-{bits}"] = header(width, height, bits) + pixels(
            width, height, bits)
    seeds["valid-top-left-origin"] = header(3, 2, 32, descriptor=0x28) + pixels(3, 2, 32)
    seeds["valid-descriptor-ff"] = header(2, 3, 24, descriptor=0xFF) + pixels(2, 3, 24)
    seeds["valid-trailing-bytes"] = header(2, 2, 24) + pixels(2, 2, 24) + b"TRUEVISION-XFILE.\0"

    # Other image types, each with a plausible body.
    rle_body = bytes([0x83, 1, 2, 3, 0x00, 4, 5, 6])
    seeds["type-0-no-image"] = header(2, 2, 24, image_type=0)
    seeds["type-1-colour-mapped"] = (header(2, 2, 8, image_type=1, map_type=1, map_length=4,
                                            map_bits=24) + pixels(4, 1, 24) + bytes([0, 1, 2, 3]))
    seeds["type-9-rle-colour-mapped"] = (header(2, 2, 8, image_type=9, map_type=1, map_length=2,
                                                map_bits=16) + bytes(4) + bytes([0x83, 1]))
    seeds["type-3-grey"] = header(2, 2, 8, image_type=3) + bytes([0, 64, 128, 255])
    seeds["type-10-rle-true-colour"] = header(2, 2, 24, image_type=10) + rle_body
    seeds["type-11-rle-grey"] = header(2, 2, 8, image_type=11) + bytes([0x83, 7])
    seeds["type-32-huffman"] = header(2, 2, 24, image_type=32) + pixels(2, 2, 24)

    # Fields the loader requires to be zero.
    seeds["id-field"] = header(2, 2, 24, id_length=5) + b"hello" + pixels(2, 2, 24)
    seeds["id-field-255"] = header(1, 1, 24, id_length=255) + pixels(1, 1, 24)
    seeds["map-type-1-on-true-colour"] = (header(2, 2, 24, map_type=1, map_length=2, map_bits=24) +
                                          pixels(2, 1, 24) + pixels(2, 2, 24))
    seeds["map-first-entry"] = header(2, 2, 24, map_first=3) + pixels(2, 2, 24)
    seeds["map-length-huge"] = header(2, 2, 24, map_length=65535, map_bits=32) + pixels(2, 2, 24)
    seeds["map-entry-bits"] = header(2, 2, 24, map_bits=15) + pixels(2, 2, 24)
    seeds["x-origin"] = header(2, 2, 24, x_origin=1) + pixels(2, 2, 24)
    seeds["y-origin"] = header(2, 2, 24, y_origin=65535) + pixels(2, 2, 24)

    # Zero and huge dimensions; the huge ones claim far more than the file holds.
    seeds["width-0"] = header(0, 4, 24) + pixels(4, 4, 24)
    seeds["height-0"] = header(4, 0, 32)
    seeds["size-0x0"] = header(0, 0, 24)
    for bits in (24, 32):
        seeds[f"huge-65535x65535-{bits}"] = header(65535, 65535, bits)
        seeds[f"huge-65535x1-{bits}"] = header(65535, 1, bits) + pixels(64, 1, bits)
        seeds[f"huge-1x65535-{bits}"] = header(1, 65535, bits) + pixels(1, 64, bits)
    seeds["wide-16385x1-24"] = header(16385, 1, 24) + pixels(16385, 1, 24)

    # Depths other than 24 and 32.
    for bits in (0, 1, 8, 15, 16, 23, 25, 31, 33, 48, 64, 255):
        seeds[f"depth-{bits}"] = header(2, 2, bits) + pixels(2, 2, max(bits, 8) // 8 * 8)

    # A valid file cut short at every length: each stage of the header, then inside the pixels.
    whole = header(3, 2, 32) + pixels(3, 2, 32)
    for length in range(len(whole)):
        seeds[f"cut-{length:02d}-of-{len(whole)}"] = whole[:length]
    whole24 = header(5, 5, 24) + pixels(5, 5, 24)
    for length in (18, 19, 20, 33, 34, 92):
        seeds[f"cut24-{length:02d}-of-{len(whole24)}"] = whole24[:length]
    return seeds


def emitter_seeds():
    # The target reads its values from the input; a few fixed random strings of different
    # lengths start it on varied configurations and operation sequences.
    generator = random.Random(0x6C696E74)
    seeds = {"empty": b""}
    for index, length in enumerate((8, 32, 64, 128, 256, 512, 1024, 2048)):
        seeds[f"random-{index}-{length}"] = bytes(generator.randrange(256) for _ in range(length))
    return seeds


def write(directory, seeds):
    if os.path.isdir(directory):
        shutil.rmtree(directory)
    os.makedirs(directory)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(os.path.join(sys.argv[1], "tga"), tga_seeds())
    write(os.path.join(sys.argv[1], "emitter"), emitter_seeds())


if __name__ == "__main__":
    main()
