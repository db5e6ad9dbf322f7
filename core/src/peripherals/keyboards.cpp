/*
 * Answers the console's scan of two keyboards. `set_out` moves through the rows and picks a half,
 * and `read` looks up the four keys at that place in a matrix. A row's index is its step in the
 * scan, so the order of the rows must not change.
 */
#include "peripherals/keyboards.hpp"

#include "ppu/ppu.hpp"

namespace trevane::peripherals {
namespace {

/// Two halves, each from D1 to D4.
using Row = const char* [2][4];

// Nine rows, though the counter takes ten steps; `scan` reports no key held on the tenth.
constexpr Row FAMILY_BASIC_MATRIX[] = {
    {{"F8", "RETURN", "[", "]"}, {"KANA", "RSHIFT", "YEN", "STOP"}},
    {{"F7", "@", ":", ";"}, {"_", "/", "-", "^"}},
    {{"F6", "O", "L", "K"}, {".", ",", "P", "0"}},
    {{"F5", "I", "U", "J"}, {"M", "N", "9", "8"}},
    {{"F4", "Y", "G", "H"}, {"B", "V", "7", "6"}},
    {{"F3", "T", "R", "D"}, {"F", "C", "5", "4"}},
    {{"F2", "W", "S", "A"}, {"X", "Z", "E", "3"}},
    {{"F1", "ESC", "Q", "CTR"}, {"LSHIFT", "GRPH", "1", "2"}},
    {{"CLR", "UP", "RIGHT", "LEFT"}, {"DOWN", "SPACE", "DEL", "INS"}},
};

// The empty row keeps the later ones at their numbers.
constexpr Row SUBOR_MATRIX[] = {
    {{"4", "G", "F", "C"}, {"F2", "E", "5", "V"}},
    {{"2", "D", "S", "END"}, {"F1", "W", "3", "X"}},
    {{"INSERT", "BACKSPACE", "PAGEDOWN", "RIGHT"}, {"F8", "PAGEUP", "DELETE", "HOME"}},
    {{"9", "I", "L", ","}, {"F5", "O", "0", "."}},
    {{"]", "ENTER", "UP", "LEFT"}, {"F7", "[", "\\", "DOWN"}},
    {{"Q", "CAPSLOCK", "Z", "TAB"}, {"ESC", "A", "1", "LCTRL"}},
    {{"7", "Y", "K", "M"}, {"F4", "U", "8", "J"}},
    {{"-", ";", "'", "/"}, {"F6", "P", "=", "LSHIFT"}},
    {{"T", "H", "N", "SPACE"}, {"F3", "R", "6", "B"}},
    {},
    {{"LALT", "KP4", "KP7", "F11"}, {"F12", "KP1", "KP2", "KP8"}},
    {{"KP-", "KP+", "KP*", "KP9"}, {"F10", "KP5", "KP/", "NUMLOCK"}},
    {{"`", "KP6", "PAUSE", "SPACE2"}, {"F9", "KP3", "KP.", "KP0"}},
};

u8 scan(const Keys& keys, std::span<const Row> matrix, u64 row, u64 half) {
    const u32 down = row < matrix.size() ? key_bits(keys, matrix[row][half]) : 0;
    // With no key held this is 0x1E. The second key alone gives 0x1E ^ 0x04 = 0x1A, so D2 is low.
    return D1_TO_D4 ^ down << 1;
}

} // namespace

void FamilyBasicKeyboard::set_out(u8 out, const Ppu& ppu) {
    if (recorder) recorder->output(out & OUT0, ppu.time);
    if (out & OUT0) row = 0;
    else if (column && !(out & OUT1)) row = (row + 1) % ROWS;
    column = bit(out, 1);
    enabled = out & OUT2;
}

u8 FamilyBasicKeyboard::read(unsigned port, const Ppu& ppu) {
    if (!enabled) return 0;
    if (port == 1) return scan(keys, FAMILY_BASIC_MATRIX, row, column);
    return recorder ? recorder->input(ppu.time) << 1 : 0;
}

void SuborKeyboard::set_out(u8 out, const Ppu&) {
    // While OUT2 is low a write changes nothing, and the scan keeps its place.
    if (!(out & OUT2)) return;
    if (out & OUT0) row = 0;
    else if (high && !(out & OUT1)) row = row < ROWS - 1 ? row + 1 : 0;
    high = bit(out, 1);
}

u8 SuborKeyboard::read(unsigned port, const Ppu&) { return port == 1 ? scan(keys, SUBOR_MATRIX, row, high) : 0; }

} // namespace trevane::peripherals
