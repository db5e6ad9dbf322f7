/// The sprite lanes. The hardware counts down and shifts each of them on every dot. Here a line's sprite pixels
/// are composed once, and the lanes are shifted only when they stop, by as many pixels as they have put out.

#include <algorithm>

#include "ppu/ppu.hpp"

namespace trevane {
using namespace ppu;

void Ppu::arm_lanes(bool skipped) {
    leaking = 0;
    if (!std::exchange(zh, false)) return;
    for (u32 i = 0; i < lanes.size(); ++i) {
        Lane& lane = lanes[i];
        if (lane.start > time || lane.x_count == 0) continue;
        lane.start = time + std::exchange(lane.x_count, 0) * dot_ticks;
        if (skipped) leaking |= 1 << i;
    }
}

void Ppu::plan_sprites(u32 from_x) {
    sprite_line.fill(0);
    for (u32 i = 0; i < lanes.size(); ++i) {
        const Lane& lane = lanes[i];
        plan[i] = from_x + (lane.start > time ? u64(lane.start - time) / dot_ticks : 0);
        u32 pixels = interleave(lane.low, lane.high);
        if (pixels == 0 || plan[i] >= WIDTH) continue;

        const u8 traits = 0x10 | (lane.attributes & SPRITE_PALETTE) << 2 | (lane.attributes & SPRITE_BEHIND) |
                          (i == 0 && sprite0_line ? PIXEL_OF_SPRITE0 : 0);
        const auto put_out = [&](u32 at_x) {
            if (pixels >> 28 && !sprite_line[at_x]) sprite_line[at_x] = traits | pixels >> 28;
            pixels <<= 4;
        };
        put_out(bit(leaking, i) ? from_x : plan[i]);
        for (u32 at_x = plan[i] + 1; pixels && at_x < WIDTH; ++at_x) put_out(at_x);
    }
}

void Ppu::lanes_shifted(u32 at_x) {
    for (u32 i = 0; i < lanes.size(); ++i) {
        const u64 first_x = std::exchange(plan[i], WIDTH);
        if (first_x >= at_x) continue;
        const u32 shown = std::min<u64>(at_x - first_x, 8);
        lanes[i].low <<= shown;
        lanes[i].high <<= shown;
    }
}

} // namespace trevane
