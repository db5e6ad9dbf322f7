#!/usr/bin/env python3
"""Plays the demo cartridge in RetroArch, without a display.

usage: retroarch_test.py BUILD_DIRECTORY
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[2] / "tools"
BUILD = Path(sys.argv.pop(1)).resolve()
DEMO = BUILD / "demo.nes"


def read_png(path):
    """The rows of an 8-bit RGB picture."""
    data = path.read_bytes()
    width, height, depth, kind = struct.unpack_from(">IIBB", data, 16)
    assert (depth, kind) == (8, 2)
    packed, at = b"", 8
    while at < len(data):
        length, name = struct.unpack_from(">I4s", data, at)
        if name == b"IDAT":
            packed += data[at + 8 : at + 8 + length]
        at += 12 + length

    stream, stride = zlib.decompress(packed), 1 + 3 * width
    rows = [bytes(3 + 3 * width)]  # A row above and a pixel to the left, for the filters to look at.
    for start in range(0, height * stride, stride):
        row = bytearray(3) + stream[start + 1 : start + stride]
        for x in range(3, len(row)):
            left, up, corner = row[x - 3], rows[-1][x], rows[-1][x - 3]
            paeth = min(left, up, corner, key=lambda near: abs(left + up - corner - near))
            row[x] = (row[x] + (0, left, up, (left + up) // 2, paeth)[stream[start]]) % 256
        rows.append(row)
    return [bytes(row[3:]) for row in rows[1:]]


class RetroArch(unittest.TestCase):
    def setUp(self):
        self.home = Path(self.enterContext(tempfile.TemporaryDirectory()))
        subprocess.run([TOOLS / "palettes.py", self.home], check=True)

    def play(self, frames, **settings):
        """Starts RetroArch, plays and quits. The answer is the last picture."""
        for driver in ("video", "audio", "input", "menu", "midi"):
            settings[f"{driver}_driver"] = "null"
        for switch in ("video_gpu_screenshot", "config_save_on_exit", "core_info_cache_enable", "gamemode_enable"):
            settings[switch] = "false"
        for folder in ("system", "savefile", "savestate"):
            settings[f"{folder}_directory"] = self.home
        settings["libretro_directory"] = settings["libretro_info_path"] = BUILD
        config, picture = self.home / "retroarch.cfg", self.home / "retroarch.png"
        config.write_text("".join(f'{key} = "{value}"\n' for key, value in settings.items()))
        picture.unlink(missing_ok=True)

        command = [TOOLS / "retroarch", "--config", config, "--libretro", BUILD / "trevane_libretro.so", DEMO]
        command += [f"--max-frames={frames}", "--max-frames-ss", f"--max-frames-ss-path={picture}"]
        subprocess.run(command, check=True, env=os.environ | {"HOME": self.home, "XDG_CONFIG_HOME": self.home})
        return read_png(picture)

    def headless(self, frames):
        command = [BUILD / "trevane_headless", "--system", self.home, "--frames", str(frames), DEMO, self.home / "own"]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        return read_png(self.home / "own.png")

    def starts(self):
        """How often the demo has started, by the count in its battery RAM."""
        return (self.home / "demo.srm").read_bytes()[0]

    def frames(self):
        """The frames that it has drawn since the last start."""
        return int.from_bytes((self.home / "demo.srm").read_bytes()[1:3], "little")

    def test_the_picture_is_right(self):
        picture = self.play(60)
        self.assertEqual((len(picture[0]), len(picture)), (3 * 256, 240))
        red, green, blue = picture[0][:3]
        self.assertTrue(red < green < blue, "the sky is blue")
        red, green, blue = picture[-2][:3]
        self.assertTrue(red >= green >= blue, "the bricks are brown")
        self.assertTrue(picture == self.headless(60))

    def test_battery_ram_returns(self):
        for count in (1, 2):
            self.play(20)
            self.assertEqual(self.starts(), count)

    def test_a_state_resumes(self):
        self.play(40, savestate_auto_save="true")
        uncounted = 40 - self.frames()
        # RetroArch reads a state in small pieces while the game runs, so only the demo knows how far it has come.
        resumed = self.play(300, savestate_auto_load="true", threaded_data_runloop_enable="false")
        self.assertEqual(self.starts(), 1)
        self.assertTrue(resumed == self.headless(uncounted + self.frames()))

    def test_run_ahead_shows_the_future_and_keeps_the_save(self):
        self.play(20)
        ahead = self.play(40, run_ahead_enabled="true", run_ahead_frames=2, run_ahead_secondary_instance="false")
        self.assertEqual(self.starts(), 2)
        self.assertTrue(ahead == self.headless(42))


if __name__ == "__main__":
    unittest.main()
