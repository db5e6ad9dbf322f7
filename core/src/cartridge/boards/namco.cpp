#include "cartridge/boards/namco.hpp"

#include <algorithm>

namespace trevane::cartridge::namco {
namespace {

/// How a board wires the 108's six CHR bank lines.
enum class Kind {
    Mapper206, ///< Straight to the ROM.
    Mapper76,  ///< One line higher, which turns the four small banks into 2 KiB ones that cover everything.
    Mapper88,  ///< The two pattern tables come from the two halves of a 128 KiB ROM.
    Mapper95,  ///< The top line also picks the nametable page.
};

/// Mappers 76, 88, 95, 154 and 206: the 108, a select port and a data port for eight bank registers.
class Namco108 final : public Saved<Namco108> {
public:
    Namco108(const RomImage& image, Ticks cycle, Kind kind, bool single_screen = false)
        : Saved(image, cycle), kind(kind), single_screen(single_screen), unbanked(image.info.submapper == 1) {
        b.prg_ram_enabled = false;
        if (single_screen) b.set_mirroring(Mirroring::SingleLower);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return;
        if (single_screen) b.set_mirroring(cartridge::single_screen(bit(value, 6)));
        switch (address & 0xE001) {
        case 0x8000: bank_select = value & 7; break;
        case 0x8001: registers[bank_select] = value; return update();
        }
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if (kind == Kind::Mapper95) return bit(registers[bit(address, 11)], 5);
        return b.base_ciram_a10(address);
    }

    void record(auto& r) {
        r(b, fixed(kind));
        if (kind == Kind::Mapper88) r(fixed(single_screen));
        r(fixed(unbanked), below(8, bank_select), registers);
    }

private:
    void update() {
        if (unbanked) b.map_prg(0, 32, 0);
        else {
            b.map_prg(0, 8, registers[6] & 0x0F);
            b.map_prg(1, 8, registers[7] & 0x0F);
            b.map_last_prg(8, 2);
        }
        map_chr();
    }

    void map_chr() {
        const auto bank = [this](unsigned index) { return registers[index] & 0x3F; };
        if (kind == Kind::Mapper76) {
            for (unsigned i = 0; i < 4; ++i) b.map_chr(2 * i, 2, bank(2 + i));
            return;
        }
        const int upper_half = kind == Kind::Mapper88 ? 64 : 0;
        for (unsigned i = 0; i < 2; ++i) b.map_chr(2 * i, 2, bank(i) >> 1);
        for (unsigned i = 0; i < 4; ++i) b.map_chr(4 + i, 1, upper_half + bank(2 + i));
    }

    Kind kind;
    bool single_screen; ///< Mapper 154: a latch beside the chip takes D6 of every write to the ROM.
    bool unbanked;      ///< The board has 32 KiB of PRG, wired past the chip.
    u64 bank_select = 0;
    std::array<u8, 8> registers = {};
};

/// The bank registers that the 163, 175 and 340 have in common, one for each 2 KiB of addresses.
void write_bank_register(Banked& b, u16 address, u8 value) {
    const unsigned window = address >> 11 & 7;
    if (address >= 0x8000 && address < 0xC000) b.map_chr(window, 1, value);
    else if (address >= 0xE000 && address < 0xF800) b.map_prg(window - 4, 8, value & 0x3F);
}

/// Mapper 210: the 175, which has a RAM enable, and the 340, which controls the nametables instead.
class Namco175 final : public Saved<Namco175> {
public:
    Namco175(const RomImage& image, Ticks cycle)
        : Saved(image, cycle),
          controls_mirroring(image.info.submapper == 2 || (image.info.submapper != 1 && !b.battery)) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        using enum Mirroring;
        static constexpr std::array MIRRORINGS = {SingleLower, Vertical, SingleUpper, Horizontal};

        if (address < 0x8000) return b.base_cpu_write(address, value);
        write_bank_register(b, address, value);
        const u16 port = address & 0xF800;
        if (port == 0xC000 && !controls_mirroring) b.enable_prg_ram(bit(value, 0));
        if (port == 0xE000 && controls_mirroring) b.set_mirroring(MIRRORINGS[value >> 6]);
    }

    void record(auto& r) { r(b, fixed(controls_mirroring)); }

private:
    bool controls_mirroring;
};

/// How loud a 163 board mixes the chip's sound, in decibels; nothing where it leaves the output unconnected.
std::optional<double> mixing_level(u8 submapper) {
    switch (submapper) {
    case 0: return 18.0;
    case 3: return 12.0;
    case 4: return 16.5;
    case 5: return 18.75;
    default: return std::nullopt;
    }
}

/// Mapper 19: the 163, with ROM nametables, a cycle counter and up to eight wavetable channels. The waves and the
/// channels' registers share 128 bytes inside the chip, where some games also keep their saves.
class Namco163 final : public Saved<Namco163> {
public:
    Namco163(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), expansion_audio_(mixing_level(image.info.submapper).has_value()),
          gain(expansion_gain(mixing_level(image.info.submapper).value_or(0))) {
        b.map_last_prg(8);
    }

    bool counts_m2() const override { return true; }
    bool expansion_audio() const override { return expansion_audio_; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x6000) [[likely]]
            return b.base_cpu_read(address);
        switch (address & 0xF800) {
        case 0x4800: return chip_ram[step_chip_address()];
        case 0x5000: return counter & 0xFF;
        case 0x5800: return irq_enabled << 7 | counter >> 8;
        default: return std::nullopt;
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x4800) return;
        const unsigned quarter = address >> 11 & 3;
        switch (address & 0xF800) {
        case 0x4800: chip_ram[step_chip_address()] = value; break;
        case 0x5000:
            counter = with_low_byte(counter, value);
            irq_ = false;
            break;
        case 0x5800:
            counter = with_high_byte(counter, value & 0x7F);
            irq_enabled = bit(value, 7);
            irq_ = false;
            break;
        case 0x6000:
        case 0x6800:
        case 0x7000:
        case 0x7800:
            if ((protect & 0xF0) == WRITE_KEY && !bit(protect, quarter)) b.base_cpu_write(address, value);
            break;
        case 0xC000:
        case 0xC800:
        case 0xD000:
        case 0xD800:
            nametables[quarter] = value;
            nametable_offsets[quarter] = b.chr.wrap(value * KiB);
            break;
        case 0xE000:
            sound_enabled = !bit(value, 6);
            if (!sound_enabled) expansion_ = 0;
            return write_bank_register(b, address, value);
        case 0xF800: chip_address = protect = value; break;
        default: return write_bank_register(b, address, value);
        }
    }

    void m2(Ticks) override {
        if (irq_enabled && counter < COUNTER_END && ++counter == COUNTER_END) irq_ = true;
        if (--update != 0) [[likely]]
            return;
        update = CYCLES_PER_CHANNEL;
        if (sound_enabled) update_channel();
    }

    std::optional<bool> ciram_a10(u16 address) override {
        const u8 page = nametables[address >> 10 & 3];
        if (page < CIRAM_PAGES) return std::nullopt;
        return bit(page, 0);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000) return b.chr[b.chr_index(address)];
        return b.chr[nametable_offsets[address >> 10 & 3] + (address & 0x3FF)];
    }

    void ppu_write(u16, u8, Ticks) override {}

    bool irq() const override { return irq_; }
    double expansion() override { return expansion_; }

    std::optional<Bytes> battery_ram() const override {
        if (!b.battery) return std::nullopt;
        return b.prg_ram.followed_by(Memory(ByteSpan(chip_ram))).to_bytes();
    }

    void restore(ByteSpan data) override {
        if (data.size() != b.prg_ram.size() + chip_ram.size()) return;
        b.prg_ram.copy_from(data);
        std::ranges::copy(data.last(chip_ram.size()), chip_ram.begin());
    }

    void record(auto& r) {
        r(b, chip_ram, chip_address, protect, within(0, COUNTER_END, counter), irq_enabled, nametables,
          below(b.chr.size(), nametable_offsets), fixed(expansion_audio_), fixed(gain), sound_enabled,
          within(1, CYCLES_PER_CHANNEL, update), below(8, channel), irq_,
          within(level(0, 15), level(15, 15), expansion_));
    }

private:
    static constexpr u8 WRITE_KEY = 0x40;   ///< With it, the low four bits of `protect` guard 2 KiB of RAM each.
    static constexpr u8 CIRAM_PAGES = 0xE0; ///< Nametable pages from here on are the console's own.
    static constexpr u16 COUNTER_END = 0x7FFF;
    static constexpr u32 CYCLES_PER_CHANNEL = 15;

    /// A channel's eight bytes. Frequency and phase are interleaved, low byte first.
    enum ChannelByte { FREQUENCY = 0, PHASE = 1, LENGTH = 4, WAVE = 6, VOLUME = 7 };
    static constexpr unsigned CHANNELS = 0x40, CHANNEL_COUNT = 0x7F;

    /// Answers the address for this access, and moves on if bit 7 asks for that.
    unsigned step_chip_address() {
        const unsigned address = chip_address & 0x7F;
        if (bit(chip_address, 7)) chip_address = 0x80 | (address + 1);
        return address;
    }

    double level(int sample, int volume) const { return (sample - 8) * volume * gain; }

    /// The chip has one adder and one converter, which the channels get in turn from the last one down. They are
    /// never mixed: each is heard alone until the next one's turn.
    void update_channel() {
        const auto bytes = std::span(chip_ram).subspan(CHANNELS + 8 * channel).first<8>();
        const auto gather = [bytes](unsigned at) -> u32 {
            return bytes[at] | bytes[at + 2] << 8 | bytes[at + 4] << 16;
        };

        const u32 period = (256 - (bytes[LENGTH] & 0xFC)) << 16;
        u32 phase = gather(PHASE) + (gather(FREQUENCY) & 0x3FFFF);
        if (phase >= period) phase %= period;
        for (unsigned i = 0; i < 3; ++i) bytes[PHASE + 2 * i] = phase >> 8 * i;

        const u8 nibble = (phase >> 16) + bytes[WAVE];
        expansion_ = level(chip_ram[nibble / 2] >> 4 * (nibble % 2) & 0x0F, bytes[VOLUME] & 0x0F);

        const unsigned lowest = 7 - (chip_ram[CHANNEL_COUNT] >> 4 & 7);
        channel = channel > lowest ? channel - 1 : 7;
    }

    std::array<u8, 128> chip_ram = {};
    u8 chip_address = 0;
    u8 protect = 0;
    u16 counter = 0;
    bool irq_enabled = false;
    std::array<u8, 4> nametables = {0xE0, 0xE1, 0xE0, 0xE1};
    std::array<u64, 4> nametable_offsets = {};
    bool expansion_audio_;
    double gain;
    bool sound_enabled = true;
    u32 update = CYCLES_PER_CHANNEL;
    u64 channel = 7;
    bool irq_ = false;
    double expansion_ = 0;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 19: return make<Namco163>(image, cycle);
    case 76: return make<Namco108>(image, cycle, Kind::Mapper76);
    case 88:
    case 154: return make<Namco108>(image, cycle, Kind::Mapper88, mapper == 154);
    case 95: return make<Namco108>(image, cycle, Kind::Mapper95);
    case 206: return make<Namco108>(image, cycle, Kind::Mapper206);
    case 210: return make<Namco175>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::namco
