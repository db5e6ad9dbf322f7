#!/usr/bin/env python3
"""Computes the core's two palette files from the console's composite signal. Existing files are left alone.

usage: palettes.py SYSTEM_DIRECTORY

The picture unit makes a colour by switching between two voltages at the subcarrier's frequency, in one of twelve
phases. A television takes the mean as brightness, and the fundamental as hue and saturation.
"""

import cmath
import math
import sys
from pathlib import Path

# Volts into 75 ohms for the four brightnesses, as (low, high): plain, and attenuated by an emphasis bit.
PLAIN = [(0.228, 0.616), (0.312, 0.840), (0.552, 1.100), (0.880, 1.100)]
ATTENUATED = [(0.192, 0.500), (0.256, 0.676), (0.448, 0.896), (0.712, 0.896)]
BLACK, WHITE = 0.312, 1.100

# Emphasis of red, green and blue attenuates the signal while the opposite hue is high.
ATTENUATED_HUES = (12, 4, 8)

# For each file: the hue of the colour burst, the angle at which a television puts it, and the degrees by which the
# chip's slow edges turn a hue with each step of brightness. PAL's alternating lines cancel that error.
SIGNALS = {"2C02G_U_wiki.pal": (8, 180, -5), "2C07_wiki.pal": (7, 135, 0)}

# The console's burst is stronger than a broadcast's, so a television turns the colour down.
SATURATION = 0.8


def signal(index, phase):
    """The level of a 9-bit colour during one twelfth of the subcarrier: 0 is black and 1 is white."""
    hue, brightness, emphasis = index & 15, index >> 4 & 3, index >> 6
    if hue >= 14:
        return 0

    def is_high(hue):
        return (phase - hue) % 12 < 6

    attenuated = any(emphasis >> bit & 1 and is_high(opposite) for bit, opposite in enumerate(ATTENUATED_HUES))
    low, high = (ATTENUATED if attenuated else PLAIN)[brightness]
    volts = high if hue == 0 or (hue < 13 and is_high(hue)) else low
    return (volts - BLACK) / (WHITE - BLACK)


def rgb(index, burst_hue, burst_degrees, drift):
    levels = [signal(index, phase) for phase in range(12)]
    turn = burst_degrees + drift * (index >> 4 & 3)
    # A hue is high for six phases from its own number, so its peak comes two and a half phases later.
    angles = [math.radians(turn + 30 * (phase - 2.5 - burst_hue)) for phase in range(12)]
    chroma = SATURATION * sum(map(cmath.rect, levels, angles)) / 6
    y, u, v = sum(levels) / 12, chroma.real, chroma.imag
    components = (y + 1.140 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u)
    return bytes(round(255 * min(max(component, 0), 1)) for component in components)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1], "trevane")
    folder.mkdir(parents=True, exist_ok=True)
    for name, properties in SIGNALS.items():
        if not (folder / name).exists():
            (folder / name).write_bytes(b"".join(rgb(index, *properties) for index in range(512)))


if __name__ == "__main__":
    main()
