/*
 * Packs the motion gathered in a Pointer into the bit strings that mice and a trackball send. A
 * strobe edge calls report(), which takes no more motion than its format can hold, leaves the rest
 * in the pointer and latches the fields into `serial`. Reads and clocks then take them from there
 * bit by bit.
 */
#include "peripherals/mice.hpp"

#include <algorithm>

namespace trevane::peripherals {

// With x at 100 and a limit of 63, one call returns 63 and leaves 37.
Pointer::Motion Pointer::take(int limit) {
    const auto take_from = [limit](i64& axis) {
        const int taken = std::clamp<i64>(axis, -limit, limit);
        axis -= taken;
        return taken;
    };
    return {take_from(x), take_from(y)};
}

u32 SnesMouse::magnitude(int motion) const {
    static constexpr std::array<std::array<u8, 8>, 2> CURVES = {{
        {0, 1, 2, 3, 8, 10, 12, 21},
        {0, 1, 4, 9, 12, 20, 24, 28},
    }};
    const int distance = std::abs(motion);
    // The curves end at 7, so longer steps count as 7: at sensitivity 2 a distance of 40 gives 28.
    return sensitivity == 0 ? distance : CURVES[sensitivity - 1][std::min(distance, 7)];
}

void SnesMouse::report() {
    constexpr BitRun SIGNATURE = msb_first(0b0001, 4);
    const auto [x, y] = pointer.take(63);
    if (y != 0) up = y < 0;
    if (x != 0) leftward = x < 0;
    serial.latch({msb_first(0, 8), pointer.secondary, pointer.primary, msb_first(sensitivity, 2), SIGNATURE,
                  up != 0, msb_first(magnitude(y), 7), leftward != 0, msb_first(magnitude(x), 7)});
}

void SuborMouse::report() {
    const auto [x, y] = pointer.take(127);
    const bool large = std::abs(x) > 1 || std::abs(y) > 1;
    const bool up = y < 0, left = x < 0;
    const bool down = y > 0, right = x > 0;
    serial.latch({pointer.primary, pointer.secondary, large, false, up, down, left, right,
                  msb_first(large ? std::abs(x) : 0, 8), msb_first(large ? std::abs(y) : 0, 8)});
}

void MacroWinnersMouse::start_packet() {
    const auto [x, y] = pointer.take(31);
    const int buttons = pointer.primary << 7 | pointer.secondary << 6;
    const int ax = std::abs(x), ay = std::abs(y);

    // Besides the buttons, each byte holds a nibble and its number in the packet, which is 0 for a lone byte.
    const auto byte = [this](int number, int nibble) {
        return mega_book ? number << 4 | nibble : nibble << 2 | number;
    };
    if (ax <= 1 && ay <= 1) {
        // Two bits of two's complement hold each axis, so -1 is sent as 3.
        pending = {buttons | byte(0, (x & 3) << 2 | (y & 3))};
    } else {
        // For x = -20 and y = 5 this is 1100, and the low nibbles 4 and 5 follow.
        const int signs_and_tops = (x < 0) << 3 | (ax >> 4) << 2 | (y < 0) << 1 | ay >> 4;
        pending = {buttons | byte(1, signs_and_tops), byte(2, ax & 15), byte(3, ay & 15)};
    }
}

void MacroWinnersMouse::report() {
    // New motion waits until the last packet is used up, so its three bytes describe one step.
    if (pending.empty()) start_packet();
    serial.latch({msb_first(pending.front(), 8)});
    pending.erase(pending.begin());
}

void YuxingMouse::report() {
    constexpr bool START = false, STOP = true;
    const auto [x, y] = pointer.take(127);
    // Three characters of seven bits, of which only the first has its top bit set.
    const u32 head = 0x40 | !pointer.primary << 5 | pointer.secondary << 4 | (x >> 6 & 3) << 2 | (y >> 6 & 3);
    // The head has bits 7 and 6 of each axis: -5 puts 11 there and 0x3B here.
    serial.latch({START, msb_first(head, 7), STOP, START, msb_first(y & 0x3F, 7), STOP, START,
                  msb_first(x & 0x3F, 7), STOP});
}

void HoriTrack::report() {
    constexpr BitRun SIGNATURE = msb_first(0b01'0000, 6);
    // A limit of 7 keeps each axis within a signed nibble, even when negated.
    auto [high, low] = pointer.take(7);
    if (rotation_l) std::swap(high, low);
    serial.latch(
        {lsb_first(pad.buttons, 8), msb_first(~-high, 4), msb_first(~low, 4), rotation_l, slow, SIGNATURE});
}

} // namespace trevane::peripherals
