#pragma once

#include "cartridge/banked.hpp"
#include "state/snapshot.hpp"

namespace trevane::cartridge {

namespace fds {
class Fds;
}

/// A cartridge's answer to a processor read: nothing when it leaves the bus alone, else the data in the low byte
/// and, in the high byte, the lines that it leaves floating.
using CpuRead = std::optional<u16>;

constexpr u16 partly_driven(u8 data, u8 floating) { return floating << 8 | data; }

/// The processor's data lines.
struct DataBus {
    void take(CpuRead answer) {
        if (!answer) undriven = true;
        else if (*answer <= 0xFF) data_bus = *answer;
        else data_bus = *answer | (*answer >> 8 & data_bus);
    }

    u8 data_bus = 0;       ///< The last value driven, which lingers there.
    bool undriven = false; ///< Set by a read that nothing answers; only a DMA read clears it.
};

/// What a cartridge puts out in a processor cycle, apart from data.
struct Outputs {
    double sound = 0; ///< At its start.
    bool irq = false; ///< At its end.
};

/// The console's nametable RAM. It is the cartridge that selects it, and one of its two pages.
using Ciram = std::array<u8, 2 * KiB>;

constexpr u32 ciram_index(u16 address, bool page) { return page << 10 | (address & 0x3FF); }

/// The operations that a board has left at their defaults, for which the console may go straight to its windows.
struct PlainOperations {
    bool cpu_read = false;
    bool cpu_write = false;
    bool ppu_read = false;
    bool ciram_a10 = false;
    bool irq = false;
};

/// The cartridge connector. The defaults are those of an empty slot.
class Cartridge : public state::Snapshot {
public:
    virtual const Banked* banked() const { return nullptr; }
    virtual Banked* banked() { return nullptr; }
    virtual const fds::Fds* fds() const { return nullptr; }
    virtual fds::Fds* fds() { return nullptr; }

    // Asked once, when the console is assembled: each switches on calls that most boards have no use for.
    virtual bool snoops_cpu_reads() const { return false; }    ///< `cpu_read` below $4020 too; answer ignored.
    virtual bool counts_m2() const { return false; }           ///< `m2`
    virtual bool latches_reads() const { return false; }       ///< `read_data`
    virtual bool watches_ppu_address() const { return false; } ///< `ppu_address`
    virtual bool expansion_audio() const { return false; }     ///< `connect_audio` and `expansion`

    virtual CpuRead cpu_read(u16 /*address*/, Ticks) { return std::nullopt; }

    /// Every write of the processor, whatever its address.
    virtual void cpu_write(u16 /*address*/, u8 /*value*/, Ticks) {}

    /// The byte that the processor finally received from a read at $4020 or above.
    virtual void read_data(u16 /*address*/, u8 /*data*/, Ticks) {}

    /// The connector has no reset line; a board notices the reset button by M2 standing still.
    virtual void m2_gap(Ticks) {}

    /// The end of a processor cycle.
    virtual void m2(Ticks) {}

    virtual void ppu_address(u16 /*address*/, Ticks) {}

    /// The page of the console's nametable RAM, or nothing when the cartridge supplies the nametable itself.
    virtual std::optional<bool> ciram_a10(u16 /*address*/) { return std::nullopt; }

    virtual std::optional<u8> ppu_read(u16 /*address*/, Ticks) { return std::nullopt; }
    virtual void ppu_write(u16 /*address*/, u8 /*value*/, Ticks) {}

    virtual bool irq() const { return false; }

    /// The cartridge's sound at the start of a cycle, in the units of the console's own mix. Nothing that the
    /// picture unit does may change it.
    virtual double expansion() { return 0.0; }
    virtual void connect_audio() {}

    /// The memory that outlasts the power. A board that keeps something other than its PRG RAM overrides
    /// `battery_ram` and `restore`; `restore_battery` checks the length for it.
    virtual std::optional<Bytes> battery_ram() const;
    virtual void restore(ByteSpan data);
    virtual bool restore_battery(ByteSpan data);

    /// Whether `ppu_address` does nothing while A12 stays as it is, so that the console may skip those calls.
    virtual bool watches_only_a12() const { return false; }

    virtual PlainOperations plain_operations() const { return {}; }

    /// How far the record can outgrow its length at power-on, beyond two copies of the ROM.
    virtual u64 record_headroom() const { return 0; }

    // The two commonest bus cycles, each as one call. They are made of the operations above; no board writes them.
    virtual Outputs read_cycle(u16 address, DataBus& bus, Ticks time) = 0;
    virtual u8 video_cycle(u16 address, const Ciram& ciram, Ticks time) = 0;
};

/// Compiles the whole cycles for a cartridge `T`, flattened, so that its operations cost no calls of their own.
template <class T>
class Connected : public state::Recorded<T, Cartridge> {
public:
    [[gnu::flatten]] Outputs read_cycle(u16 address, DataBus& bus, Ticks time) final {
        T& board = this->self();
        const double sound = board.expansion();
        if (address >= 0x4020) {
            bus.take(board.cpu_read(address, time));
            if (board.latches_reads()) board.read_data(address, bus.data_bus, time);
        } else if (board.snoops_cpu_reads()) board.cpu_read(address, time);
        if (board.counts_m2()) board.m2(time);
        return {sound, board.irq()};
    }

    /// Where nothing answers, the data lines still hold the low byte of the address.
    [[gnu::flatten]] u8 video_cycle(u16 address, const Ciram& ciram, Ticks time) final {
        T& board = this->self();
        // Were `page` const, GCC 12 would pack its two bytes together only to take them apart again.
        if (address >= 0x2000)
            if (auto page = board.ciram_a10(address)) return ciram[ciram_index(address, *page)];
        return board.ppu_read(address, time).value_or(address);
    }
};

/// An empty slot.
class Empty final : public Connected<Empty> {
public:
    void record(auto&) {}
};

/// The base of every board `T`: its bank windows `b`, and saving and loading from its field list `T::record`.
/// The defaults make a plain ROM and RAM cartridge.
template <class T>
class Saved : public Connected<T> {
public:
    Saved(const RomImage& image, Ticks cycle) : b(image, cycle) {}

    const Banked* banked() const final { return &b; }
    Banked* banked() final { return &b; }

    CpuRead cpu_read(u16 address, Ticks) override { return b.base_cpu_read(address); }
    void cpu_write(u16 address, u8 value, Ticks) override { b.base_cpu_write(address, value); }
    std::optional<bool> ciram_a10(u16 address) override { return b.base_ciram_a10(address); }
    std::optional<u8> ppu_read(u16 address, Ticks) override { return b.base_ppu_read(address); }
    void ppu_write(u16 address, u8 value, Ticks) override { b.base_ppu_write(address, value); }

    PlainOperations plain_operations() const final {
        return {
            .cpu_read = std::is_same_v<decltype(&T::cpu_read), decltype(&Saved::cpu_read)>,
            .cpu_write = std::is_same_v<decltype(&T::cpu_write), decltype(&Saved::cpu_write)>,
            .ppu_read = std::is_same_v<decltype(&T::ppu_read), decltype(&Saved::ppu_read)>,
            .ciram_a10 = std::is_same_v<decltype(&T::ciram_a10), decltype(&Saved::ciram_a10)>,
            .irq = std::is_same_v<decltype(&T::irq), decltype(&Cartridge::irq)>,
        };
    }

    /// The list of a board whose windows are all its state.
    void record(auto& r) { r(b); }

    Banked b;
};

/// What a family's `build(mapper, image, cycle)` answers: the board, or null for a mapper that it does not serve.
using Built = std::unique_ptr<Cartridge>;

template <class T, class... Arguments>
Built make(const Arguments&... arguments) {
    return Built(new T(arguments...));
}

/// The factor that puts a sound chip's full swing of 225 at `decibels` above the console's loudest pulse.
double expansion_gain(double decibels);

} // namespace trevane::cartridge
