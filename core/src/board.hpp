#pragma once

#include "apu/apu.hpp"
#include "fds_auto.hpp"
#include "lantrel/frame.hpp"
#include "machine.hpp"
#include "peripherals/device.hpp"
#include "ppu/ppu.hpp"

namespace trevane {

/// What the board itself remembers from one cycle to the next.
struct BusState : cartridge::DataBus {
    static constexpr i32 NO_PORT = -1;

    void record(auto& r) {
        // Far short of wrapping, and still thousands of years.
        constexpr Ticks END_OF_TIME = Ticks{1} << 62;
        r(below(END_OF_TIME, t), data_bus, internal_bus, undriven, within(NO_PORT, 1, pad_oe), oam_dma_page,
          opcode_read, below(8, strobe), irq, nmi);
    }

    Ticks t = 0;          ///< The end of the current or last cycle.
    u8 internal_bus = 0;  ///< The last value that the processor read or wrote.
    i32 pad_oe = NO_PORT; ///< The port that was read and is still to be clocked.
    std::optional<u8> oam_dma_page;
    bool opcode_read = false; ///< The next read is the first of a processor step.
    std::optional<u8> strobe; ///< OUT0 to OUT2 as written; they reach the ports on the next put cycle.
    bool irq = false;
    bool nmi = false;
};

/// The console around the processor, and its bus: each call is one cycle, in which everything else keeps pace.
class Board : private BusState {
public:
    using Frame = lantrel::Frame;
    using Ram = std::array<u8, 2 * KiB>;

    Board(const Machine& machine, cartridge::Built cartridge);

    void power();
    void reset();

    /// Before each processor step.
    void begin_step() { opcode_read |= machine.dma_on_opcode_reads; }

    u8 read_byte(u16 address, Frame& frame) { return next_read(*this, address, frame); }
    /// The same, never shortened: what every short read cycle must match.
    u8 read_in_full(u16 address, Frame& frame) { return eventful_read(address, frame); }
    void write_byte(u16 address, u8 value, Frame& frame);

    void set_sample_rate(i64 rate);
    std::vector<double> take_samples() { return analogue.process(apu.take_samples()); }

    cartridge::Cartridge& cart() const { return *ppu.cart; }
    Ticks time() const { return t; }

    /// A board record that has been read and checked whole, so that taking it over cannot fail.
    struct Decoded;

    // These need a `state::LoadContext`.
    Bytes save_state() const;
    Result<Decoded> decode_state(ByteSpan bytes) const;
    void adopt(Decoded& decoded);

    const Machine machine;
    Ppu ppu;
    Apu apu;
    peripherals::Ports ports;
    Ram ram;
    std::optional<AutoDisk> auto_disk; ///< The player's helper, not the console's: no state holds it.

private:
    /// A member function as a plain one, whose pointer is the cheaper to call through.
    template <auto member>
    [[gnu::flatten]] static u8 call(Board& board, u16 address, Frame& frame) {
        return (board.*member)(address, frame);
    }
    using ReadCycle = u8 (*)(Board&, u16 address, Frame&);

    u8 plain_read(u16 address, Frame& frame);
    u8 hooked_read(u16 address, Frame& frame);
    [[gnu::noinline]] u8 eventful_read(u16 address, Frame& frame);
    void note_calm(const Frame& frame);
    bool dma_wanted() const { return apu.dmc_abort || apu.dmc_request || oam_dma_page; }
    bool ports_waiting() const { return strobe || pad_oe != NO_PORT; }

    void begin_cycle(u16 address, bool is_read);
    void end_cycle(Frame& frame);
    void pass_irq(bool from_cartridge, Frame& frame);
    void pass_nmi(Frame& frame);
    [[gnu::noinline]] void serve_ports(u16 address, bool is_read);
    void show_to_auto_disk(bool is_write, u16 address, u8 value) {
        if (auto_disk && AutoDisk::watches(is_write, address)) [[unlikely]]
            auto_disk->observe(ram, ppu.frame, cart(), is_write, address, value);
    }

    u8 read(u16 address);
    u8 read_cartridge(u16 address);
    [[gnu::noinline]] u8 read_ppu(u16 address);
    [[gnu::noinline]] u8 read_io(u16 address);
    u8 read_port(unsigned port, u8 open_bus);
    void snoop(u16 address) {
        if (snoops_cpu_reads) cart().cpu_read(address, t);
    }
    [[gnu::noinline]] void write_ppu(u16 address, u8 value, u8 previous);
    [[gnu::noinline]] void write_io(u16 address, u8 value);

    // In dma.cpp. `halted` is the address of the read on which the processor waits.
    [[gnu::noinline]] bool stall(u16 halted, Frame& frame);
    void run_dma(u16 halted, Frame& frame);
    void halt_cycle(u16 halted, Frame& frame);
    u8 dma_read_cycle(u16 address, u16 halted, Frame& frame);
    u8 dma_read(u16 address, u16 halted);
    void sprite_write_cycle(u8 value, Frame& frame);

    /// The parts behind interfaces, in the order of their records.
    std::vector<state::Snapshot*> attached() const;

    AnalogueStage analogue;
    const Ticks cycle_ticks;
    const Ticks phase_offset; ///< From the end of a cycle back to where a picture-unit register access lands.
    const bool snoops_cpu_reads;
    const bool latches_reads;
    const bool counts_m2;
    const bool audio_connected;

    // Not saved: `eventful_read` is right for every cycle, and each cycle tells whether the next can do with less.
    const ReadCycle when_calm;
    ReadCycle next_read = call<&Board::eventful_read>;
};

struct Board::Decoded {
    Ram ram;
    Ppu ppu;
    Apu apu;
    AnalogueStage analogue;
    std::vector<std::unique_ptr<state::Snapshot>> attached;
    bool microphone;
    BusState bus;
};

inline void Board::begin_cycle(u16 address, bool is_read) {
    t += cycle_ticks;
    if (audio_connected) apu.expansion = cart().expansion();
    apu.clock();
    if (ports_waiting()) [[unlikely]]
        serve_ports(address, is_read);
}

inline void Board::end_cycle(Frame& frame) {
    if (counts_m2) cart().m2(t);
    pass_irq(ppu.cart.irq(), frame);
    pass_nmi(frame);
}

inline void Board::pass_irq(bool from_cartridge, Frame& frame) {
    if ((apu.irq | from_cartridge) == irq) [[likely]]
        return;
    irq = !irq;
    if (irq) frame.request_maskable_interrupt();
    else frame.clear_maskable_interrupt();
}

inline void Board::pass_nmi(Frame& frame) {
    if (ppu.nmi == nmi) [[likely]]
        return;
    nmi = ppu.nmi;
    if (nmi) frame.request_non_maskable_interrupt();
}

inline u8 Board::read(u16 address) {
    if ((address & 0xE000) == 0x2000) [[unlikely]]
        return read_ppu(address);
    ppu.run_to(t);
    if (address >= 0x4020) return read_cartridge(address);
    snoop(address);
    if (address >= 0x4000) [[unlikely]]
        return read_io(address);
    return data_bus = ram[address & 0x7FF];
}

inline u8 Board::read_cartridge(u16 address) {
    take(ppu.cart.cpu_read(address, t));
    if (latches_reads) cart().read_data(address, data_bus, t);
    return data_bus;
}

} // namespace trevane
