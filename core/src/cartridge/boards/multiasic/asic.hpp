#pragma once

#include "cartridge/boards/irem.hpp"
#include "cartridge/boards/jycompany.hpp"
#include "cartridge/boards/konami/vrc24.hpp"
#include "cartridge/boards/mmc1.hpp"
#include "cartridge/boards/mmc3/core.hpp"
#include "cartridge/outer_banks.hpp"

/// The hosted chips. Each is a whole board, with windows and memories of its own, whose bank lines pass through a
/// `Host`. Each has a `set_host`, which takes effect when `update` next places the windows.
namespace trevane::cartridge::multiasic {

class HostMmc3 final : public mmc3::Mmc3Like<HostMmc3> {
public:
    HostMmc3(const RomImage& image, Ticks cycle, const Host& host) : Mmc3Like(image, cycle), host(host) {
        update();
    }

    void set_host(const Host& registers) { host = registers; }
    void map_prg(unsigned window, i64 bank) { translate_prg(b, host, window, 8, bank); }
    void map_chr(unsigned first, unsigned count, i64 bank) { translate_chr(b, host, first, count, bank); }
    void record(auto& r) { r(b, m, host); }

private:
    Host host;
};

/// The host's CHR block takes the place of the ASIC's own.
class HostJy final : public jycompany::JyLike<HostJy> {
public:
    HostJy(const RomImage& image, Ticks cycle, const Host& host) : JyLike(image, cycle), host(host) { update(); }

    void set_host(const Host& registers) { host = registers; }
    void map_prg(unsigned window, i64 bank) { translate_prg(b, host, window, 8, bank); }
    void map_chr_outer(unsigned first, unsigned count, i64 bank) { translate_chr(b, host, first, count, bank); }
    void record(auto& r) { r(b, jy, host); }

private:
    Host host;
};

/// The H3001 keeps most banks only in its windows, so those of PRG are noted here for when the host changes.
class HostH3001 final : public irem::H3001Like<HostH3001> {
public:
    HostH3001(const RomImage& image, Ticks cycle, const Host& host) : H3001Like(image, cycle), host(host) {
        h3001_init();
    }

    void set_host(const Host& registers) { host = registers; }

    void map_prg(unsigned window, i64 bank) {
        prg_banks[window] = bank;
        translate_prg(b, host, window, 8, bank);
    }

    void map_chr(unsigned window, i64 bank) { translate_chr(b, host, window, 1, bank); }

    void update() {
        for (unsigned window = 0; window < 4; ++window)
            if (const std::optional<u64> bank = prg_banks[window]) map_prg(window, *bank);
    }

    void record(auto& r) { r(b, h, host, prg_banks); }

private:
    Host host;
    std::array<std::optional<u64>, 4> prg_banks;
};

/// A VRC4 on A2 and A3, which A11 exchanges to suit games of either wiring.
class HostVrc4 final : public konami::Vrc24Like<HostVrc4> {
public:
    HostVrc4(const RomImage& image, Ticks cycle, const Host& host)
        : Vrc24Like(konami::rewired(image, 21, 1), cycle), host(host) {
        update_prg();
    }

    void set_host(const Host& registers) { host = registers; }
    void map_prg(unsigned window, unsigned size_kib, i64 bank) { translate_prg(b, host, window, size_kib, bank); }
    void map_chr(unsigned first, unsigned count, i64 bank) { translate_chr(b, host, first, count, bank); }

    unsigned register_(u16 address) const {
        const unsigned lines = address >> 2 & 3;
        return bit(address, 11) ? reversed_bits(lines, 2) : lines;
    }

    void update() {
        update_prg();
        for (unsigned window = 0; window < 8; ++window) map_chr(window, 1, v.chr_registers[window]);
    }

    void record(auto& r) { r(b, v, host); }

private:
    Host host;
};

/// One hosted chip of any kind.
struct Asic {
    Cartridge& cart() {
        return std::visit([](Cartridge& board) -> Cartridge& { return board; }, chip);
    }
    const Banked& b() const {
        return std::visit([](const auto& board) -> const Banked& { return board.b; }, chip);
    }
    Banked& b() { return *cart().banked(); }

    void set_host(const Host& host) {
        std::visit([&host](auto& board) { board.set_host(host); }, chip);
    }

    /// Places the windows anew, after a change of host or of memories.
    void refresh() {
        std::visit([](auto& board) { board.update(); }, chip);
    }

    void record(auto& r) { r(fixed_shape(chip)); }

    std::variant<HostMmc3, mmc1::Mmc1, HostJy, HostH3001, HostVrc4> chip;
};

} // namespace trevane::cartridge::multiasic
