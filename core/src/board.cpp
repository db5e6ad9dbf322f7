/*
 * Plays out the processor's bus cycles: each read or write moves `t` on, clocks the APU, brings
 * the picture unit level and passes changed interrupt lines to the frame. Reads go through
 * `next_read`; after each cycle done in full, `note_calm` points it at `eventful_read` or at the
 * short read that the constructor picked for this cartridge. A short read hands over to the full
 * one when the address or the APU calls for more. Port strobes and clocks wait in the bus state
 * for a later cycle.
 */
#include "board.hpp"

#include "peripherals/joypad.hpp"

namespace trevane {

// The cartridge moves into `ppu`, so `ppu` has to be initialised before whatever asks `cart()`,
// and the flags before `when_calm`; the declaration order in the class sees to both. With a
// divider of 12 and a write phase of 8, `phase_offset` would be -4: register accesses land at `t`
// - 4.
Board::Board(const Machine& machine, cartridge::Built cartridge)
    : machine(machine), ppu(machine.timing, std::move(cartridge), machine.latch_decay_seconds, machine.power_on),
      apu(machine), analogue(Apu::DEFAULT_SAMPLE_RATE, machine.high_pass_hz, machine.low_pass_hz),
      cycle_ticks(machine.timing.cpu_divider), phase_offset(machine.timing.write_phase - cycle_ticks),
      snoops_cpu_reads(cart().snoops_cpu_reads()), latches_reads(cart().latches_reads()),
      counts_m2(cart().counts_m2()), audio_connected(machine.expansion_audio && cart().expansion_audio()),
      when_calm(ppu.cart.plain_cpu_reads() && !snoops_cpu_reads && !latches_reads && !counts_m2 && !audio_connected
                    ? call<&Board::plain_read>
                    : call<&Board::hooked_read>) {
    if (audio_connected) cart().connect_audio();
    for (auto& pad : ports.pads) pad = std::make_unique<joypad::StandardController>();
    ram.fill(machine.power_on.ram_fill);
}

void Board::power() {
    apu.power();
    ppu.resetting = machine.ppu_starts_in_reset;
}

void Board::reset() {
    apu.reset();
    if (machine.reset_resets_ppu) ppu.reset();
    cart().m2_gap(t);
}

void Board::set_sample_rate(i64 rate) {
    apu.set_sample_rate(rate);
    analogue = AnalogueStage(rate, machine.high_pass_hz, machine.low_pass_hz);
}

/// Nine cycles in ten read RAM or ROM while nothing else goes on. This is what remains of `eventful_read` then, if
/// the cartridge takes no notice of reads.
u8 Board::plain_read(u16 address, Frame& frame) {
    // Tested before anything changes, so that `eventful_read` can still run the cycle from its
    // start.
    if (!apu.quiet() || (address >= 0x2000 && address < 0x8000)) [[unlikely]]
        return eventful_read(address, frame);

    opcode_read = false;
    apu.clock_quietly();
    ppu.run_to(t += cycle_ticks);
    if (ppu.cart.has_irq()) pass_irq(cart().irq(), frame);
    pass_nmi(frame);
    return internal_bus = data_bus = address < 0x2000 ? ram[address & 0x7FF] : ppu.cart.banked().read_prg(address);
}

/// The same for a cartridge that does, which gets its whole cycle in one call.
u8 Board::hooked_read(u16 address, Frame& frame) {
    if (!apu.quiet() || (address >= 0x2000 && address < 0x6000) || AutoDisk::watches(false, address)) [[unlikely]]
        return eventful_read(address, frame);

    opcode_read = false;
    ppu.run_to(t += cycle_ticks);
    // RAM's byte goes on the bus first, because the cartridge is handed this board as its
    // `DataBus`.
    if (address < 0x2000) data_bus = ram[address & 0x7FF];
    const cartridge::Outputs outputs = cart().read_cycle(address, *this, t);
    pass_irq(outputs.irq, frame);
    pass_nmi(frame);
    // The cartridge's sound has to be in place before the APU is clocked, hence the other order
    // than in `plain_read`.
    if (audio_connected) apu.expansion = outputs.sound;
    apu.clock_quietly();
    return internal_bus = data_bus;
}

[[gnu::flatten]] u8 Board::eventful_read(u16 address, Frame& frame) {
    frame.stalled = dma_wanted() && stall(address, frame);
    opcode_read = false;
    begin_cycle(address, true);
    internal_bus = read(address);
    end_cycle(frame);
    show_to_auto_disk(false, address, internal_bus);
    note_calm(frame);
    return internal_bus;
}

[[gnu::flatten, gnu::noinline]] void Board::write_byte(u16 address, u8 value, Frame& frame) {
    apu.dmc_abort = false; // The processor can be halted only on a read.
    begin_cycle(address, false);
    const u8 previous = std::exchange(data_bus, value);
    internal_bus = value;
    // A register write lands before the cycle's end, so it must come before the picture unit is
    // run up to `t`.
    if ((address & 0xE000) == 0x2000) write_ppu(address, value, previous);
    ppu.run_to(t);
    if (address < 0x2000) ram[address & 0x7FF] = value;
    else if ((address & 0xFFE0) == 0x4000) write_io(address, value);
    ppu.cart.cpu_write(address, value, t);
    end_cycle(frame);
    show_to_auto_disk(true, address, value);
    note_calm(frame);
}

// The short reads do not test these conditions again, so whatever needs `stall` or `serve_ports`
// in the next cycle must show up here.
void Board::note_calm(const Frame& frame) {
    const bool calm = !frame.stalled && !dma_wanted() && !ports_waiting();
    next_read = calm ? when_calm : call<&Board::eventful_read>;
}

// Runs at the start of a cycle, before its own read. With `repeat_read_clocks` off, two reads of
// $4016 in a row clock port 0 once, in the first cycle after them that does not read $4016.
void Board::serve_ports(u16 address, bool is_read) {
    if (strobe && apu.put) {
        const u8 out = *std::exchange(strobe, std::nullopt);
        for (const auto& pad : ports.pads) pad->set_strobe(bit(out, 0), ppu);
        if (ports.expansion) ports.expansion->set_out(out, ppu);
    }

    // A device is clocked when its read line rises. On the NES that line stays low from one read to the next.
    if (pad_oe == NO_PORT || (is_read && address == 0x4016 + pad_oe && !machine.repeat_read_clocks)) return;
    const unsigned port = std::exchange(pad_oe, NO_PORT);
    ports.pads[port]->clock(ppu);
    if (ports.expansion) ports.expansion->clock(port, ppu);
}

u8 Board::read_ppu(u16 address) {
    ppu.run_to(t + phase_offset);
    const u8 value = ppu.read_register(address & 7);
    ppu.run_to(t);
    data_bus = ppu.end_read(address & 7, value);
    snoop(address);
    return data_bus;
}

// Some registers take effect earlier than others by `write_lead`. The last argument tells how far
// the picture unit's clock stands from the landing once it has run.
void Board::write_ppu(u16 address, u8 value, u8 previous) {
    const Ticks landing = t + phase_offset - ppu.write_lead(address & 7);
    ppu.run_to(landing);
    ppu.write_register(address & 7, value, true, previous, ppu.time - landing);
}

u8 Board::read_io(u16 address) {
    switch (address) {
    // Bit 5 is left from the processor's previous access, as `eventful_read` stores the new
    // `internal_bus` only after this returns.
    case 0x4015: return (internal_bus & 0x20) | apu.read_status(); // Inside the chip: the data bus never sees it.
    case 0x4016:
    case 0x4017: return read_port(address & 1, data_bus);
    default: return data_bus;
    }
}

// The top three bits at least come from the open bus: with 0x40 there and a pad that answers 1,
// the result is 0x41.
u8 Board::read_port(unsigned port, u8 open_bus) {
    const u8 floating = 0xE0 | (port == 0 ? machine.port0_open_bus : machine.port1_open_bus);
    pad_oe = port;
    data_bus = (open_bus & floating) | ports.pads[port]->read(ppu);
    if (ports.expansion) data_bus |= ports.expansion->read(port, ppu);
    if (port == 0 && machine.has_microphone && ports.microphone) data_bus |= 0x04;
    return data_bus;
}

void Board::write_io(u16 address, u8 value) {
    if (address == 0x4014) oam_dma_page = value;
    else if (address == 0x4016) strobe = value & 7;
    else apu.write(address, value);
}

} // namespace trevane
