/*
 * Decodes the processor's writes into banks, interrupt control and FM registers, and runs the
 * synthesizer in batches. `m2` only counts cycles until a sample is due, and `run_fm` then spends
 * them and stores the result for `expansion` to return. Whatever changes the synthesizer or
 * silences it must call `run_fm` first, or cycles already past would be played with the new state.
 */
#pragma once

#include "cartridge/boards/konami/vrc_irq.hpp"
#include "cartridge/connector.hpp"
#include "ym2413/opll.hpp"

namespace trevane::cartridge::konami {

/// Mapper 85: the VRC7, with six channels of FM sound.
class Vrc7 final : public Saved<Vrc7> {
public:
    Vrc7(const RomImage& image, Ticks cycle) : Saved(image, cycle), select(vrc7_select(image.info.submapper)) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        // True if any selected line is high; submapper 0 selects both A3 and A4, and so suits
        // either board.
        const bool odd = address & select;
        switch (address & 0xF000) {
        case 0x8000: return b.map_prg(odd, 8, value & 0x3F);
        case 0x9000:
            // A5 picks the port of the synthesizer. On submapper 1 A4 is not a select line, so
            // $9010 falls through both tests and does nothing.
            if (odd || bit(address, 5)) {
                run_fm();
                fm.write(bit(address, 5), value);
            } else if (!bit(address, 4)) b.map_prg(2, 8, value & 0x3F);
            break;
        case 0xE000:
            if (odd) vrc_irq.latch = value;
            else write_control(value);
            break;
        case 0xF000: return odd ? vrc_irq.acknowledge() : vrc_irq.control(value);
        // $A000 to $D000 hold two windows each: $B000 with the select line high is window 3.
        default: return b.map_chr(2 * ((address >> 12) - 0xA) + odd, 1, value);
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        vrc_irq.m2();
        if (++fm_pending == CYCLES_PER_SAMPLE) run_fm();
    }
    bool irq() const override { return vrc_irq.irq; }

    bool expansion_audio() const override { return true; }
    double expansion() override { return expansion_; }

    void record(auto& r) {
        r(b, vrc_irq, fixed(select), fm, below(CYCLES_PER_SAMPLE, fm_pending),
          within(-OPLL::SAMPLE_PEAK, OPLL::SAMPLE_PEAK, fm_sum), sound_silenced, expansion_);
        // `hold` sets both values together, which keeps this true.
        r.require(expansion_ == fm_sum * GAIN);
    }

private:
    using OPLL = ym2413::opll::OPLL;

    static constexpr u32 FM_CLOCKS_PER_CYCLE = 2;
    static constexpr u32 CYCLES_PER_SAMPLE = OPLL::CLOCKS_PER_SAMPLE / FM_CLOCKS_PER_CYCLE;
    static constexpr double GAIN = 0.0011702956743776891;

    /// The second register of each pair is at A3 on one board and at A4 on the other.
    static u16 vrc7_select(u8 submapper) { return submapper == 1 ? 0x08 : submapper == 2 ? 0x10 : 0x18; }

    void write_control(u8 value) {
        b.enable_prg_ram(bit(value, 7));
        b.set_mirroring(two_bit_mirroring(value));
        // Settles the pending cycles under the old setting. On leaving silence they are dropped,
        // since the flag is still set.
        run_fm();
        // Only the change into silence resets the synthesizer, and the held sample is zeroed
        // because `run_fm` will no longer replace it.
        if (bit(value, 6) && !sound_silenced) {
            fm.reset();
            hold(0);
        }
        sound_silenced = bit(value, 6);
    }

    /// The synthesizer lags by up to a sample, and catches up before anything is done to it.
    [[gnu::noinline]] void run_fm() {
        // The count is cleared even in silence, which keeps it below a full sample.
        const u32 cycles = std::exchange(fm_pending, 0);
        if (sound_silenced) return;
        fm.run(cycles * FM_CLOCKS_PER_CYCLE);
        fm.take_outputs([this](i32 melody, i32) { hold(melody); });
    }

    void hold(i32 sample) {
        fm_sum = sample;
        expansion_ = sample * GAIN;
    }

    VrcIrq vrc_irq;
    u16 select;
    OPLL fm{ym2413::variants::DS1001};
    u32 fm_pending = 0;
    i32 fm_sum = 0;
    bool sound_silenced = false;
    double expansion_ = 0;
};

} // namespace trevane::cartridge::konami
