#pragma once

#include <gtest/gtest.h>

#include "headless/media.hpp"
#include "support/images.hpp"
#include "support/scratch.hpp"

namespace trevane::test {

namespace abi = headless::abi;

// A header's timings and default expansion devices.
inline constexpr u8 PAL = 1, DENDY = 3;
inline constexpr u8 FOUR_SCORE = 0x02, TURBO_FILE = 0x21, KEYBOARD = 0x23;

inline constexpr unsigned F9 = 290, F10 = 291;

/// Code for `program_file`: one of the `programs` folder, or an endless loop.
Bytes program(const std::string& name);
inline const Bytes IDLE = {0x18, 0x90, 0xFE};

/// A player at the built library, with empty system and save directories of their own.
class Player : public testing::Test {
protected:
    Player();

    /// Loads `image` as "game.nes" and, as a front end does, puts `save` into the save RAM before the first frame.
    void start(const Bytes& image, const Bytes& save = {});

    /// Puts a program, "disk_bios" or another, into the system directory as the BIOS.
    void install_disk_bios(const std::string& name = "disk_bios");

    Bytes save_ram() const { return {front.save_ram().begin(), front.save_ram().end()}; }

    /// Holds a key or button for one frame, and lets go for one.
    void tap(abi::Device device, unsigned id);

    ScratchFolder home; // First, so that it is still there when the core writes its side files.
    const std::filesystem::path system = home.path / "system";
    const std::filesystem::path saves = home.path / "saves";
    headless::Frontend front;
};

namespace demo {

/// The demo cartridge, with the header's timing and default expansion device.
Bytes image(u8 timing = 0, u8 expansion = 0);

/// What it keeps in its battery RAM.
enum : unsigned { STARTS, FRAMES, BUTTONS = 3 };

} // namespace demo

} // namespace trevane::test
