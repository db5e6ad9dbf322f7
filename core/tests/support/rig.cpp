/*
 * Drives a cartridge board by hand, with its clock in `time`. A processor access or idle cycle
 * first moves the clock on by CYCLE, then does its work, then clocks M2 if the board counts it.
 * Picture accesses and bank probes happen at the current time without moving it. expect_banks
 * builds a fresh Rig for each case, stores its writes and reads the banks back through the stamps
 * in the ROMs.
 */
#include "support/rig.hpp"

#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>

#include "cartridge/build.hpp"
#include "cartridge/fds/fds.hpp"
#include "state/context.hpp"

namespace trevane::test {

cartridge::Built build_or_throw(const cartridge::RomImage& image, Ticks cycle) {
    if (image.info.mapper == 20) return cartridge::make<cartridge::fds::Fds>(image, cycle);
    Result<cartridge::Built> built = cartridge::build(image, cycle);
    if (!built) throw std::runtime_error(built.error());
    return std::move(*built);
}

Rig::Rig(const cartridge::RomImage& image) : Rig(build_or_throw(image, CYCLE)) {}

Rig::Rig(cartridge::Built built) : board(std::move(built)) {
    if (board->expansion_audio()) board->connect_audio();
}

void Rig::end_cycle() {
    if (board->counts_m2()) board->m2(time);
}

void Rig::write(u16 address, u8 value) {
    time += CYCLE;
    board->cpu_write(address, value, time);
    end_cycle();
}

u8 Rig::read(u16 address, u8 open_bus) {
    time += CYCLE;
    u8 value = open_bus;
    if (address >= 0x4020) {
        // The high byte of an answer marks the bits that the board leaves undriven, and open bus
        // fills those in: 0xF003 with an open bus of 0x40 reads as 0x43.
        if (const auto answer = board->cpu_read(address, time)) value = *answer | (*answer >> 8 & open_bus);
        // Comes after the merge, so the board is shown the same byte that the caller gets.
        if (board->latches_reads()) board->read_data(address, value, time);
    } else if (board->snoops_cpu_reads()) board->cpu_read(address, time);
    end_cycle();
    return value;
}

void Rig::store(const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        idle(3);
        write(w.address, w.value);
    }
}

void Rig::idle(u64 cycles) {
    for (; cycles > 0; --cycles) {
        time += CYCLE;
        end_cycle();
    }
}

i64 Rig::cycles_to_irq(i64 limit) {
    for (i64 cycles = 0; cycles <= limit; ++cycles) {
        // Looked at before idling, so a line that is already high answers 0.
        if (board->irq()) return cycles;
        idle(1);
    }
    return -1;
}

std::optional<u8> Rig::ppu_read(u16 address) {
    if (board->watches_ppu_address()) board->ppu_address(address, time);
    // Either page, 0 or 1, means that the console's own nametable memory responds, so the test is
    // for an answer and not for its value.
    if (address >= 0x2000 && board->ciram_a10(address)) return std::nullopt;
    return board->ppu_read(address, time);
}

void Rig::ppu_write(u16 address, u8 value) {
    if (board->watches_ppu_address()) board->ppu_address(address, time);
    if (address < 0x2000 || !board->ciram_a10(address)) board->ppu_write(address, value, time);
}

// The idles add up to 114 cycles, close to the 113 2/3 of an NTSC line.
void Rig::scanline() {
    ppu_read(0x0000);
    idle(90);
    ppu_read(0x1000);
    idle(24);
}

int Rig::lines_to_irq(int limit) {
    for (int lines = 0; lines <= limit; ++lines) {
        if (board->irq()) return lines;
        scanline();
    }
    return -1;
}

int Rig::prg_bank(u16 address) {
    const u16 stamp = (address & ~0x3FF) | STAMP;
    const auto low = board->cpu_read(stamp, time), high = board->cpu_read(stamp + 1, time);
    // Stamps count 1 KiB units, so a stamp of 43 lies in 8 KiB bank 5. The casts drop the marks
    // for undriven bits.
    return low && high ? (u8(*high) << 8 | u8(*low)) / 8 : -1;
}

int Rig::chr_bank(u16 address) {
    const u16 stamp = (address & ~0x3FF) | STAMP;
    const auto low = board->ppu_read(stamp, time), high = board->ppu_read(stamp + 1, time);
    return low && high ? *high << 8 | *low : -1;
}

std::string Rig::nametables() {
    std::string pages;
    for (u16 address = 0x2000; address < 0x3000; address += 0x400) {
        const std::optional<bool> page = board->ciram_a10(address);
        pages += !page ? '-' : *page ? '1' : '0';
    }
    return pages;
}

Bytes Rig::save_state() const {
    const state::LoadContext context(board->banked()->image);
    return board->save_state();
}

Result<> Rig::load_state(ByteSpan bytes) {
    const state::LoadContext context(board->banked()->image);
    return board->load_state(bytes);
}

void expect_banks(std::initializer_list<BankCase> cases) {
    for (const BankCase& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.cart.mapper) + ": " + c.name);
        Rig rig(c.cart);
        rig.store(c.writes);

        std::vector<int> prg, chr;
        // The list ends at the top window: four entries begin at i = 4, which is $8000, and five
        // at i = 3, which is $6000. An empty list probes nothing and so compares equal.
        for (u32 i = 8 - c.prg.size(); i < 8; ++i) prg.push_back(rig.prg_bank(i * 0x2000));
        for (u32 i = 0; i < c.chr.size(); ++i) chr.push_back(rig.chr_bank(i * 0x400));
        EXPECT_EQ(prg, c.prg);
        EXPECT_EQ(chr, c.chr);
        if (!c.nametables.empty()) {
            EXPECT_EQ(rig.nametables(), c.nametables);
        }
    }
}

std::vector<int> chr_8k(int bank) {
    std::vector<int> banks(8);
    std::iota(banks.begin(), banks.end(), bank * 8);
    return banks;
}

} // namespace trevane::test
