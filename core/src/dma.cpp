// The two DMA engines: the copy of a page to sprite memory, and the sample fetch of the delta-modulation channel.
// Both halt the processor on a read, read on get cycles and write on put cycles.

#include "board.hpp"

namespace trevane {
namespace {

/// The 2A03's own registers.
bool is_io(u16 address) { return (address & 0xFFE0) == 0x4000; }

} // namespace

bool Board::stall(u16 halted, Frame& frame) {
    const bool aborted_fetch = std::exchange(apu.dmc_abort, false);
    if (aborted_fetch) {
        frame.note_stall();
        halt_cycle(halted, frame);
    }

    const bool wanted = oam_dma_page || apu.dmc_request;
    if (!wanted || (machine.dma_on_opcode_reads && !opcode_read)) return aborted_fetch;
    if (!aborted_fetch) frame.note_stall();
    run_dma(halted, frame);
    return true;
}

void Board::run_dma(u16 halted, Frame& frame) {
    const std::optional<u8> page = std::exchange(oam_dma_page, std::nullopt);
    unsigned index = page ? 0 : 256;
    std::optional<u8> held;

    // A sample fetch goes first, but only after a halt cycle and a dummy cycle of its own.
    bool sample_wanted = apu.dmc_request;
    int waited = sample_wanted;
    halt_cycle(halted, frame);
    sample_wanted |= apu.dmc_request;

    while (index < 256 || held || sample_wanted) {
        const bool get_cycle = apu.put; // `put` still tells of the cycle before.
        if (get_cycle && sample_wanted && waited > 1) {
            apu.dmc_fill(dma_read_cycle(apu.dmc_address(), halted, frame));
            sample_wanted = false;
        } else if (get_cycle && index < 256 && !held) held = dma_read_cycle(*page << 8 | index++, halted, frame);
        else if (!get_cycle && held) sprite_write_cycle(*std::exchange(held, std::nullopt), frame);
        else halt_cycle(halted, frame);

        waited = sample_wanted ? waited + 1 : 0;
        sample_wanted |= apu.dmc_request;
    }
}

/// A halted processor repeats its read, with all the side effects.
void Board::halt_cycle(u16 halted, Frame& frame) {
    begin_cycle(halted, true);
    internal_bus = read(halted);
    end_cycle(frame);
    frame.note_stall();
}

u8 Board::dma_read_cycle(u16 address, u16 halted, Frame& frame) {
    begin_cycle(is_io(halted) ? 0x4000 | (address & 0x1F) : address, true);
    const u8 value = dma_read(address, halted);
    end_cycle(frame);
    frame.note_stall();
    return value;
}

/// The 2A03 selects its registers by the processor's address, but tells them apart by the low five lines of the
/// bus. So DMA cannot read them unless the processor is halted on one, and then every DMA read hits one as well.
u8 Board::dma_read(u16 address, u16 halted) {
    undriven = is_io(address);
    const u8 value = undriven ? data_bus : read(address);
    if (!is_io(halted)) {
        ppu.run_to(t);
        return value;
    }

    switch (address & 0x1F) {
    case 0x15: return (value & 0x20) | apu.read_status();
    case 0x16:
    case 0x17: {
        const u8 port = read_port(address & 1, value);
        return undriven ? port : value; // A memory that answers outdrives the port.
    }
    default: return value;
    }
}

void Board::sprite_write_cycle(u8 value, Frame& frame) {
    begin_cycle(0x2004, false);
    data_bus = value;
    ppu.run_to(t + phase_offset);
    ppu.oam_dma_write(value);
    ppu.run_to(t);
    ppu.cart.cpu_write(0x2004, value, t);
    end_cycle(frame);
    frame.note_stall();
}

} // namespace trevane
