#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "types.hpp"

namespace trevane {

/// The video timing of a region.
struct Timing {
    static constexpr u32 DOTS_PER_LINE = 341;

    std::string_view region;
    std::string_view palette_file;
    double master_hz;
    Ticks cpu_divider;
    Ticks ppu_divider;
    Ticks write_phase; ///< How far into a processor cycle a picture-unit register access takes effect.
    u32 lines;
    u32 vblank_line;
    std::optional<std::pair<u32, u32>> oam_refresh; ///< First and last line of the forced sprite-memory refresh.
    bool blank_border;
    bool pal_oam; ///< Sprite memory is written the 2C07's way.
    bool skip_odd_dot;
    bool swap_emphasis; ///< The red and green emphasis bits trade places.
};

/// What memories and registers hold when the console is switched on.
struct PowerOn {
    std::array<u8, 32> palette = {0x09, 0x01, 0x00, 0x01, 0x00, 0x02, 0x02, 0x0D, 0x08, 0x10, 0x08,
                                  0x24, 0x00, 0x00, 0x04, 0x2C, 0x09, 0x01, 0x34, 0x03, 0x00, 0x04,
                                  0x00, 0x14, 0x08, 0x3A, 0x00, 0x02, 0x00, 0x20, 0x2C, 0x08};
    Ticks ppu_time = 0;
    u32 ppu_dot = 0;
    u32 dmc_start = 0;
    u8 ram_fill = 0x00;
    u8 a = 0, x = 0, y = 0;
    u8 ppu_status = 0x20;
    u8 apu_phase = 0;
};

/// Everything in which the console models differ.
struct Machine {
    std::string_view name; ///< Also identifies the model in save states.
    std::string_view cpu_chip;
    std::string_view ppu_chip;
    Timing timing;
    PowerOn power_on = {};
    std::vector<double> high_pass_hz = {90, 440};
    std::optional<double> low_pass_hz = 14000;
    double latch_decay_seconds = 0.6;
    u8 port0_open_bus = 0x00; ///< Bits of $4016 that float, beyond the top three.
    u8 port1_open_bus = 0x00;
    bool reset_resets_ppu = false;
    bool ppu_starts_in_reset = false;
    bool repeat_read_clocks = false; ///< A port is clocked even between two consecutive reads of it.
    bool expansion_audio = false;
    bool dmc_unexpected_reload = false;
    bool has_microphone = false;
    bool pal_apu = false;
    bool dma_on_opcode_reads = false; ///< DMA can halt the processor only on the first read of an instruction.
    bool dmc_late_stop = false;
    bool expansion_port = false;
    u8 ane_constant = 0xEE;
    u8 lxa_constant = 0xFF;

    static Machine famicom();
    static Machine nes_001();
    static Machine pal_nes();
    static Machine dendy();
};

} // namespace trevane
