/*
 * Reads the robot's commands from flashes of the screen. Each call of see() reduces one picture to
 * a bit, bright or dark, and shifts it into a history of thirteen. When the fixed bits match, the
 * four between them are looked up as a command, so see() needs each frame once and in order.
 */
#include "peripherals/rob.hpp"

#include "peripherals/screen.hpp"

namespace trevane::peripherals {
namespace {

constexpr double DARK_LUMA = 60;

/// A command is 0 0 0 1 0 1 w 1 x 1 y 1 z, where wxyz is its code.
constexpr u32 FRAME_BITS = 0x1FFF;
constexpr u32 FRAMING_MASK = 0b111111'0101010;
constexpr u32 FRAMING = 0b000101'0101010;

const char* command(u32 code) {
    switch (code) {
    case 1: return "reset";
    case 2: return "down 1";
    case 4: return "left";
    case 5: return "up 2";
    case 6: return "close arms";
    case 8: return "right";
    case 9: return "LED on";
    case 10: return "open arms";
    case 12: return "up 1";
    case 13: return "down 2";
    default: return nullptr;
    }
}

} // namespace

Rob::Rob(const video::Palette& palette) {
    for (u64 colour = 0; colour < palette.size(); ++colour) bright[colour] = luma(palette[colour]) > DARK_LUMA;
}

/// Whether most of the middle of the screen is bright.
bool Rob::flashes(std::span<const u16> picture) const {
    // The grid has 10 rows of 16 samples, so at least 81 of 160 must be bright; a tie is dark.
    int balance = 0;
    for (int y = 80; y < 160; y += 8)
        for (int x = 64; x < 192; x += 8) balance += bright[colour_at(picture, x, y)] ? 1 : -1;
    return balance > 0;
}

std::optional<std::string> Rob::see(std::span<const u16> picture) {
    history = (history << 1 | flashes(picture)) & FRAME_BITS;
    if ((history & FRAMING_MASK) != FRAMING) return std::nullopt;

    // Code 6, 0110, arrives as 0 0 0 1 0 1 0 1 1 1 1 1 0 and gives "close arms".
    const char* text =
        command(bit(history, 6) << 3 | bit(history, 4) << 2 | bit(history, 2) << 1 | bit(history, 0));
    if (!text) return std::nullopt;
    // Cleared so that no frame of this command can count towards the next.
    history = 0;
    return text;
}

} // namespace trevane::peripherals
