#pragma once

#include <gtest/gtest.h>

#include "ppu/ppu.hpp"
#include "support/storm.hpp"

namespace trevane::test {

/// One call that the picture unit made to its cartridge.
struct VideoCall {
    char kind; ///< 'a' for an address, 'r' for a read.
    u16 address;
    Ticks time;

    bool operator==(const VideoCall&) const = default;
};

/// The kinds of cartridge that the picture unit treats differently.
enum class Video { Plain, Watching, CountingLines, Intercepting };

/// A picture unit out of reset, with 8 KiB of CHR RAM and vertical mirroring.
class VideoBench {
    struct Plain final : cartridge::Saved<Plain> {
        using Saved::Saved;
    };

    template <class T>
    struct Logging : cartridge::Saved<T> {
        Logging(const cartridge::RomImage& image, std::vector<VideoCall>* calls)
            : cartridge::Saved<T>(image, 12), calls(calls) {}

        bool watches_ppu_address() const override { return true; }
        void ppu_address(u16 address, Ticks time) override { calls->push_back({'a', address, time}); }

        std::vector<VideoCall>* calls;
    };

    struct Watching final : Logging<Watching> {
        using Logging::Logging;
    };

    struct CountingLines final : Logging<CountingLines> {
        using Logging::Logging;

        bool watches_only_a12() const override { return true; }
        void ppu_address(u16 address, Ticks time) override {
            if (std::exchange(a12, bit(address, 12)) != bit(address, 12)) Logging::ppu_address(address, time);
        }

        bool a12 = false;
    };

    /// Leaves the fourth nametable unconnected.
    struct Intercepting final : Logging<Intercepting> {
        using Logging::Logging;

        std::optional<bool> ciram_a10(u16 address) override {
            return (address & 0xC00) == 0xC00 ? std::nullopt : b.base_ciram_a10(address);
        }
        std::optional<u8> ppu_read(u16 address, Ticks time) override {
            calls->push_back({'r', address, time});
            return b.base_ppu_read(address);
        }
    };

    cartridge::Built make_cartridge(Video video) {
        const auto image = make_image({.prg = 16 * KiB, .chr = 0, .chr_ram = 8 * KiB, .mirroring = 'V'});
        auto built = video == Video::Plain           ? cartridge::make<Plain>(image, 12)
                     : video == Video::CountingLines ? cartridge::make<CountingLines>(image, &calls)
                     : video == Video::Watching      ? cartridge::make<Watching>(image, &calls)
                                                     : cartridge::make<Intercepting>(image, &calls);
        built->banked()->map_chr(0, 8, 0);
        return built;
    }

public:
    explicit VideoBench(const Machine& machine = Machine::famicom(), Video video = Video::Plain)
        : ppu(machine.timing, make_cartridge(video), machine.latch_decay_seconds) {
        ppu.resetting = false;
    }

    void run(i64 dots) {
        if (!stepping) return ppu.run_to(ppu.time + dots * ppu.timing.ppu_divider);
        while (dots-- > 0) ppu.step();
    }

    /// Runs until that dot has next been processed.
    void go_to(u32 line, u32 dot) {
        do run(ppu.dot < 330 && ppu.line != line ? 330 - ppu.dot : 1);
        while (ppu.line != line || ppu.dot != dot);
    }

    // These two take no time.
    u8 read(unsigned number) { return ppu.read_register(number); }
    void write(unsigned number, u8 value) { ppu.write_register(number, value, true, value, 0); }

    // These wait until the access has taken effect.
    void seek(u16 address) {
        write(6, address >> 8);
        write(6, address);
        run(6);
    }
    u8 read_data() {
        const u8 value = read(7);
        run(6);
        return value;
    }
    void store(u16 address, const Bytes& bytes) {
        seek(address);
        for (const u8 byte : bytes) {
            write(7, byte);
            run(6);
        }
    }
    u8 peek(u16 address) {
        seek(address);
        read_data();
        return read_data();
    }
    u8 peek_oam(u8 address) {
        write(3, address);
        run(6);
        return read(4);
    }

    /// Fills all of OAM; sprites that are not given are off the screen.
    void set_sprites(Bytes oam) {
        oam.resize(256, 0xFF);
        write(3, 0);
        run(6);
        for (const u8 byte : oam) ppu.oam_dma_write(byte);
    }

    /// Switches rendering on during the next vertical blank.
    void show(u8 mask, u8 ctrl = 0, u8 scroll_x = 0, u8 scroll_y = 0) {
        go_to(ppu.timing.lines - 2, 338);
        write(0, ctrl);
        write(5, scroll_x);
        write(5, scroll_y);
        write(1, mask);
    }

    u16 pixel(u32 x, u32 y) const { return ppu.picture[y * Ppu::WIDTH + x]; }

    bool stepping = false; ///< Every dot is a plain step, never a stride.
    std::vector<VideoCall> calls;
    Ppu ppu;
};

} // namespace trevane::test
