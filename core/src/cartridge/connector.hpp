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

/// The operations that a board has left at their defaults, for which the console may go straight to its windows.
struct PlainOperations {
    bool cpu_read = false;
    bool cpu_write = false;
    bool ppu_read = false;
    bool ciram_a10 = false;
    bool irq = false;
};

/// The cartridge connector. The defaults make a plain ROM and RAM cartridge over `banked()`.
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

    virtual CpuRead cpu_read(u16 address, Ticks time);

    /// Every write of the processor, whatever its address.
    virtual void cpu_write(u16 address, u8 value, Ticks time);

    /// The byte that the processor finally received from a read at $4020 or above.
    virtual void read_data(u16 /*address*/, u8 /*data*/, Ticks) {}

    /// The connector has no reset line; a board notices the reset button by M2 standing still.
    virtual void m2_gap(Ticks) {}

    /// The end of a processor cycle.
    virtual void m2(Ticks) {}

    virtual void ppu_address(u16 /*address*/, Ticks) {}

    /// The page of the console's nametable RAM, or nothing when the cartridge supplies the nametable itself.
    virtual std::optional<bool> ciram_a10(u16 address);

    virtual std::optional<u8> ppu_read(u16 address, Ticks time);
    virtual void ppu_write(u16 address, u8 value, Ticks time);

    virtual bool irq() const { return false; }

    /// The cartridge's sound at the start of a cycle, in the units of the console's own mix.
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
};

/// An empty slot.
class Empty final : public state::Recorded<Empty, Cartridge> {
public:
    void record(auto&) {}
};

/// The base of every board `T`: its bank windows `b`, and saving and loading from its field list `T::record`.
template <class T>
class Saved : public state::Recorded<T, Cartridge> {
public:
    Saved(const RomImage& image, Ticks cycle) : b(image, cycle) {}

    const Banked* banked() const final { return &b; }
    Banked* banked() final { return &b; }

    PlainOperations plain_operations() const final {
        return {
            .cpu_read = std::is_same_v<decltype(&T::cpu_read), decltype(&Cartridge::cpu_read)>,
            .cpu_write = std::is_same_v<decltype(&T::cpu_write), decltype(&Cartridge::cpu_write)>,
            .ppu_read = std::is_same_v<decltype(&T::ppu_read), decltype(&Cartridge::ppu_read)>,
            .ciram_a10 = std::is_same_v<decltype(&T::ciram_a10), decltype(&Cartridge::ciram_a10)>,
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
