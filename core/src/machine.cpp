/*
 * Describes four consoles as plain data. Three timing tables hold what depends on the video
 * standard, and each factory function returns a fresh `Machine` with one of them copied in. Fields
 * that a function does not name keep the defaults of their declaration, and the named ones must
 * stay in declaration order to compile.
 */
#include "machine.hpp"

namespace trevane {
namespace {

// The dividers count master clocks: 21.477 MHz / 12 gives a 1.79 MHz processor, with 12 / 4 = 3
// dots to each of its cycles.
constexpr Timing NTSC = {
    .region = "NTSC",
    .palette_file = "2C02G_U_wiki.pal",
    .master_hz = 236250000.0 / 11,
    .cpu_divider = 12,
    .ppu_divider = 4,
    .write_phase = 8,
    .lines = 262,
    .vblank_line = 241,
    .oam_refresh = std::nullopt,
    .blank_border = false,
    .pal_oam = false,
    .skip_odd_dot = true,
    .swap_emphasis = false,
};

// Here 16 / 5 gives 3.2 dots per processor cycle, so the two chips realign only every five cycles.
constexpr Timing PAL = {
    .region = "PAL",
    .palette_file = "2C07_wiki.pal",
    .master_hz = 26601712.0,
    .cpu_divider = 16,
    .ppu_divider = 5,
    .write_phase = 9,
    .lines = 312,
    .vblank_line = 241,
    .oam_refresh = {{265, 310}},
    .blank_border = true,
    .pal_oam = true,
    .skip_odd_dot = false,
    .swap_emphasis = true,
};

constexpr Timing DENDY = {
    .region = "Dendy",
    .palette_file = "2C07_wiki.pal",
    .master_hz = 26601712.0,
    .cpu_divider = 15,
    .ppu_divider = 5,
    .write_phase = 8,
    .lines = 312,
    .vblank_line = 291,
    .oam_refresh = std::nullopt,
    .blank_border = true,
    .pal_oam = true,
    .skip_odd_dot = false,
    .swap_emphasis = true,
};

} // namespace

Machine Machine::famicom() {
    return {
        .name = "Famicom HVC-001",
        .cpu_chip = "RP2A03G",
        .ppu_chip = "RP2C02G",
        .timing = NTSC,
        .high_pass_hz = {37},
        .low_pass_hz = std::nullopt,
        .port0_open_bus = 0x18,
        .repeat_read_clocks = true,
        .expansion_audio = true,
        .has_microphone = true,
        .expansion_port = true,
    };
}

Machine Machine::nes_001() {
    return {
        .name = "NES-001",
        .cpu_chip = "RP2A03G",
        .ppu_chip = "RP2C02G",
        .timing = NTSC,
        .reset_resets_ppu = true,
        .ppu_starts_in_reset = true,
    };
}

// `dma_on_opcode_reads` makes `Board::stall` put off a waiting DMA until the processor reads an
// opcode.
Machine Machine::pal_nes() {
    return {
        .name = "PAL NES",
        .cpu_chip = "RP2A07",
        .ppu_chip = "RP2C07",
        .timing = PAL,
        .reset_resets_ppu = true,
        .ppu_starts_in_reset = true,
        .pal_apu = true,
        .dma_on_opcode_reads = true,
    };
}

Machine Machine::dendy() {
    return {
        .name = "Dendy",
        .cpu_chip = "UA6527P",
        .ppu_chip = "UA6538",
        .timing = DENDY,
        .repeat_read_clocks = true,
        .dmc_unexpected_reload = true,
        .dmc_late_stop = true,
    };
}

} // namespace trevane
