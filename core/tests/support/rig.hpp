#pragma once

#include <initializer_list>
#include <string>

#include "cartridge/connector.hpp"
#include "support/images.hpp"

namespace trevane::test {

struct Write {
    u16 address;
    u8 value;
};

/// The board of an image, a disk's included.
cartridge::Built build_or_throw(const cartridge::RomImage& image, Ticks cycle);

/// A cartridge on the bench, driven through its connector as an NTSC console would drive it.
class Rig {
public:
    static constexpr Ticks CYCLE = 12;

    explicit Rig(const Cart& cart) : Rig(make_image(cart)) {}
    explicit Rig(const cartridge::RomImage& image);
    explicit Rig(cartridge::Built built);

    cartridge::Cartridge* operator->() { return board.get(); }

    /// One processor cycle each, M2 included.
    void write(u16 address, u8 value);
    u8 read(u16 address, u8 open_bus = 0);

    /// A store instruction for each: three idle cycles, then the write.
    void store(const std::vector<Write>& writes);

    void idle(u64 cycles);

    /// Idles until the interrupt line is high and answers the cycles that took, or -1 after `limit`.
    i64 cycles_to_irq(i64 limit = 200000);

    /// The picture unit's accesses, each announced on the address lines first.
    std::optional<u8> ppu_read(u16 address);
    void ppu_write(u16 address, u8 value);

    /// What a line counter sees of one line: A12 low for long enough, then high.
    void scanline();
    int lines_to_irq(int limit = 300);

    void reset() { board->m2_gap(time); }

    /// The 8 KiB bank that a processor address shows, and the 1 KiB bank that a pattern address shows, going by the
    /// stamps of `make_image`; -1 when nothing drives the bus.
    int prg_bank(u16 address);
    int chr_bank(u16 address);

    /// The pages of the four nametables, '-' where the cartridge supplies its own: "0101" is vertical mirroring.
    std::string nametables();

    /// With the load context set, as the console saves and loads.
    Bytes save_state() const;
    Result<> load_state(ByteSpan bytes);

    cartridge::Built board;
    Ticks time = 0;

private:
    void end_cycle();
};

/// Write, then look. What a case leaves empty is not compared.
struct BankCase {
    const char* name;
    Cart cart;
    std::vector<Write> writes;
    std::vector<int> prg = {}; ///< The four windows from $8000, or five from $6000.
    std::vector<int> chr = {}; ///< The eight windows.
    std::string nametables = {};
};

void expect_banks(std::initializer_list<BankCase> cases);

/// Eight 1 KiB banks in a row: what the windows show of the 8 KiB bank `bank`.
std::vector<int> chr_8k(int bank);

} // namespace trevane::test
