#include "cartridge/boards/multiasic.hpp"

#include <algorithm>

#include "cartridge/boards/multiasic/asic.hpp"
#include "state/context.hpp"

namespace trevane::cartridge::multiasic {
namespace {

/// A `Board` that hands the connector to the chip that its `in_charge` names, or with none answers from `b`.
///
/// The cartridge has one PRG RAM, although every `Banked` has room for one. The true one is that of `current`, and
/// a board carries it along whenever it puts another chip in charge.
template <class Board>
class Composite : public Saved<Board> {
public:
    using Saved<Board>::Saved;
    using Saved<Board>::b;

    bool counts_m2() const final { return true; }
    bool watches_ppu_address() const final { return true; }
    bool irq() const final { return irq_; }

    CpuRead cpu_read(u16 address, Ticks time) final {
        if (chip()) return chip()->cart().cpu_read(address, time);
        return b.base_cpu_read(address);
    }

    std::optional<bool> ciram_a10(u16 address) final {
        return chip() ? chip()->cart().ciram_a10(address) : b.base_ciram_a10(address);
    }

    std::optional<u8> ppu_read(u16 address, Ticks time) final {
        return chip() ? chip()->cart().ppu_read(address, time) : b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks time) final {
        if (chip()) chip()->cart().ppu_write(address, value, time);
        else b.base_ppu_write(address, value);
    }

    void m2(Ticks time) final {
        forward([=](auto& board) { board.m2(time); });
    }

    void ppu_address(u16 address, Ticks time) final {
        forward([=](auto& board) { board.ppu_address(address, time); });
    }

    std::optional<Bytes> battery_ram() const final { return current().base_battery_ram(); }
    void restore(ByteSpan data) final { current().prg_ram.copy_from(data); }

protected:
    Asic* chip() { return const_cast<Asic*>(this->self().in_charge()); }

    Banked& current() { return chip() ? chip()->b() : b; }
    const Banked& current() const {
        const Asic* asic = this->self().in_charge();
        return asic ? asic->b() : b;
    }

    void forward_write(u16 address, u8 value, Ticks time) {
        forward([=](auto& board) { board.cpu_write(address, value, time); });
    }

    bool irq_ = false; ///< With no chip in charge, the line stays as it was left.

private:
    void forward(const auto& operation) {
        if (!chip()) return;
        std::visit(
            [&](auto& board) {
                operation(board);
                irq_ = board.irq();
            },
            chip()->chip);
    }
};

/// Mapper 394: the HSK007, with an MMC3, a JY Company ASIC, and a plain layout that uses neither.
class Hsk007 final : public Composite<Hsk007> {
public:
    Hsk007(const RomImage& image, Ticks cycle)
        : Composite(image, cycle), submapper(image.info.submapper),
          asics{Asic{HostMmc3(image, cycle, {host(MMC3)})}, Asic{HostJy(image, cycle, {host(JY)})}} {
        select();
    }

    const Asic* in_charge() const { return active ? &asics[*active] : nullptr; }

    void cpu_write(u16 address, u8 value, Ticks time) override {
        switch (address & 0xF00F) {
        case 0x5009: mode_register = value; break;
        case 0x500B: outer = value; break;
        default: return forward_write(address, value, time);
        }
        sync();
        select();
    }

    void record(auto& r) { r(b, fixed(submapper), mode_register, outer, asics, below(2, active), irq_); }

private:
    static constexpr u64 MMC3 = 0, JY = 1;

    Host::Hsk007 host(u64 index) const { return {submapper, mode_register, outer, index == JY}; }

    void sync() {
        for (const u64 index : {MMC3, JY}) asics[index].set_host({host(index)});
    }

    void select() {
        const Memory prg_ram = current().prg_ram;
        if (bit(mode_register, 4)) active = JY;
        else if (bit(mode_register, 3)) active = MMC3;
        else active.reset();
        current().prg_ram = prg_ram;

        if (chip()) return chip()->refresh();
        b.map_whole((mode_register & 3) << 3 | (outer >> 1 & (bit(outer, 4) ? 3 : 7)),
                    host(MMC3).hsk007_high_chr() * 32);
    }

    u8 submapper;
    u8 mode_register = 0x0F;
    u8 outer = 0x90;
    std::array<Asic, 2> asics;
    std::optional<u64> active;
};

/// Mapper 446: the Mindkids SMD172B, whose FPGA becomes the chip that the menu names, and then locks the menu out.
class Mindkids446 final : public Composite<Mindkids446> {
public:
    Mindkids446(const RomImage& image, Ticks cycle)
        : Composite(image, cycle), submapper(image.info.submapper),
          blanks{Asic{mmc1::Mmc1::translated(seen_by_mmc1(image), cycle, host())},
                 Asic{HostH3001(image, cycle, host())}, Asic{HostMmc3(image, cycle, host())}} {
        b.replace_chr_with_ram(256 * KiB);
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        for (Asic& blank : blanks) lend_memories(blank);
    }

    const Asic* in_charge() const { return asic ? &*asic : nullptr; }

    void cpu_write(u16 address, u8 value, Ticks time) override {
        if (!locked && address >= 0x5000 && address <= 0x5006) write_register(address & 7, value);
        else if (asic) forward_write(address, value, time);
        else b.base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override { locked = false; }

    /// A chip brings a second copy of every RAM, and well under a KiB of registers.
    u64 record_headroom() const override { return b.chr.size() + b.prg_ram.size() + b.vram.size() + KiB; }

    void record(auto& r) {
        r(b, fixed(submapper), outer, mask, flags, protect, below(32, chr_outer), locked);
        record_asic(r);
        r(irq_);
    }

private:
    static constexpr u64 MMC1 = 0, H3001 = 1, MMC3 = 2;

    /// The MMC1 picks its board by the sizes of the memories, and is to take this for one of 256 KiB.
    static RomImage seen_by_mmc1(RomImage image) {
        image.prg = image.prg.slice(0, 256 * KiB);
        return image;
    }

    Host host() const { return {Host::Mindkids446{submapper, mask, outer, flags, chr_outer}}; }

    void write_register(unsigned index, u8 value) {
        switch (index) {
        case 0:
            locked = bit(value, 7);
            choose(value & 0x1F);
            break;
        case 1:
        case 2:
            outer = index == 1 ? with_low_byte(outer, value) : with_high_byte(outer, value);
            if (!asic) map_outer();
            break;
        case 3: mask = value; break;
        case 4:
            flags = value;
            if (!asic) b.set_mirroring(vertical_if(bit(flags, 0)));
            break;
        case 5:
            protect = value & 4;
            b.chr_writable = !protect;
            break;
        case 6:
            chr_outer = value & 0x1F;
            b.map_chr(0, 8, chr_outer);
            break;
        }
        if (!asic) return;
        asic->set_host(host());
        asic->b().chr_writable = !protect;
        asic->refresh();
    }

    void map_outer() {
        b.map_prg(0, 8, outer);
        b.map_prg(1, 8, outer + 1);
    }

    /// Each submapper is another program for the FPGA, with its own numbers for the chips.
    const Asic* blank_numbered(unsigned number) const {
        if (submapper == 0 && number == 1) return &blanks[MMC1];
        if (submapper == 3 && number == 1) return &blanks[H3001];
        if (submapper != 1 && submapper != 2) return nullptr;
        if (number >= 5 && number <= 7) return &blanks[MMC1];
        if (number == 1 || (submapper == 2 && (number == 9 || number == 13))) return &blanks[MMC3];
        return nullptr;
    }

    void choose(unsigned number) {
        const Asic* blank = blank_numbered(number);
        if (!blank) return;
        b.chr = current().chr;
        b.prg_ram = current().prg_ram;
        asic = *blank;
        lend_memories(*asic);
        asic->b().set_mirroring(vertical_if(bit(flags, 0)));
    }

    void lend_memories(Asic& to) const {
        to.b().prg = b.prg;
        to.b().chr = b.chr;
        to.b().prg_ram = b.prg_ram;
    }

    void record_asic(state::Writer& w) const { w(asic); }

    /// The state may hold another chip than the live one, so it is read into a blank of its kind.
    void record_asic(state::Reader& r) {
        std::optional<u32> kind;
        r(kind);
        asic.reset();
        if (!kind) return;
        const auto blank =
            std::ranges::find(blanks, *kind, [](const Asic& each) { return u32(each.chip.index()); });
        if (blank == blanks.end()) return r.require(false);
        asic = *blank;
        std::visit(r, asic->chip);
    }

    u8 submapper;
    u16 outer = 0;
    u8 mask = 0;
    u8 flags = 0;
    u8 protect = 0;
    u8 chr_outer = 0;
    bool locked = false;
    std::optional<Asic> asic;

    /// Not saved: the chips as they start. Copying one allocates nothing, however often a game asks for it.
    std::array<Asic, 3> blanks;
};

/// Mapper 351: the Techline XB, with an MMC3, an MMC1 and a VRC4. For games with CHR RAM, the CHR ROM moves to the
/// processor's side and continues the PRG ROM.
class Techline351 final : public Composite<Techline351> {
public:
    Techline351(const RomImage& image, Ticks cycle)
        : Composite(image, cycle), rom(image.chr), mmc3{HostMmc3(image, cycle, host())},
          mmc1{mmc1::Mmc1::translated(image, cycle, host())}, vrc4{HostVrc4(image, cycle, host())},
          joined(rom.empty() ? b.prg : b.prg.followed_by(rom)) {
        for (Asic* asic : asics()) asic->b().swaps_memories = true;
        select();
    }

    const Asic* in_charge() const { return selected == 3 ? &vrc4 : selected == 2 ? &mmc1 : &mmc3; }

    void cpu_write(u16 address, u8 value, Ticks time) override {
        if (in_5000_page(address) && (address & 3) != 3) {
            registers[address & 3] = value;
            select();
        } else if (address == DISK_CONTROL && bit(registers[2], 4))
            current().set_mirroring(horizontal_if(bit(value, 3)));
        else forward_write(address, value, time);
    }

    void m2_gap(Ticks) override {
        registers[0] = registers[2] = 0;
        select();
    }

    /// With CHR RAM, no memory of a chip is the image's any more, and all three save theirs in full.
    u64 record_headroom() const override { return 3 * (joined.size() + chr_ram.size() + 2 * sizeof(u64)); }

    void record(auto& r) {
        using namespace state::rom_bytes;
        r(b, Field{Rom::Chr, rom}, chr_ram, shared, registers, below(4, selected), mmc3, mmc1, vrc4, irq_);
        for (const Asic* asic : asics())
            r.require(asic->b().prg.size() == lent_prg().size() && asic->b().chr.size() == lent_chr().size());
    }

private:
    /// Games converted from disk still set the mirroring where the RAM adapter has it.
    static constexpr u16 DISK_CONTROL = 0x4025;

    Host host() const { return {Host::Techline351{registers}}; }
    std::array<Asic*, 3> asics() { return {&mmc3, &mmc1, &vrc4}; }
    const Memory& lent_prg() const { return shared ? joined : b.prg; }
    const Memory& lent_chr() const { return shared ? chr_ram : rom; }

    void select() {
        const Memory prg_ram = current().prg_ram;
        if (shared) chr_ram = current().chr;

        shared = bit(registers[2], 0) || rom.empty();
        for (Asic* asic : asics()) {
            asic->set_host(host());
            asic->b().prg = lent_prg();
            asic->b().chr = lent_chr();
            asic->b().chr_writable = shared;
        }

        selected = registers[0] & 3;
        current().prg_ram = prg_ram;
        chip()->refresh();
    }

    Memory rom;
    Memory chr_ram{8 * KiB};
    bool shared = false; ///< The chips see `chr_ram` and not `rom`.
    std::array<u8, 3> registers = {};
    u8 selected = 0;
    Asic mmc3;
    Asic mmc1;
    Asic vrc4;
    Memory joined; ///< Not saved: the PRG ROM, then the CHR ROM.
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 351: return make<Techline351>(image, cycle);
    case 394: return make<Hsk007>(image, cycle);
    case 446: return make<Mindkids446>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::multiasic
