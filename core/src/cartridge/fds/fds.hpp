#pragma once

#include "cartridge/fds/disk.hpp"
#include "cartridge/fds/sound.hpp"

namespace trevane::cartridge::fds {

/// The Disk System: the RAM adapter in the cartridge slot, and the drive behind it.
class Fds final : public Saved<Fds> {
public:
    /// The record of written sides: a signature and a count, then each side as its index and its fds form.
    static constexpr u64 BATTERY_HEADER = 5;
    static constexpr u64 BATTERY_ENTRY = 1 + fds_disk::FDS_SIDE;
    static constexpr u64 BATTERY_MAX_ENTRIES = 255;

    /// The image's PRG is the BIOS, and its `misc` the disk file.
    Fds(const RomImage& image, Ticks cycle);

    const Fds* fds() const override { return this; }
    Fds* fds() override { return this; }
    bool snoops_cpu_reads() const override { return true; }
    bool counts_m2() const override { return true; }
    bool expansion_audio() const override { return true; }

    CpuRead cpu_read(u16 address, Ticks) override;
    void cpu_write(u16 address, u8 value, Ticks) override;
    void m2(Ticks) override;
    bool irq() const override { return irq_; }
    double expansion() override { return expansion_; }

    /// The sides written so far, so its length changes; nothing while there are none.
    std::optional<Bytes> battery_ram() const override;
    bool restore_battery(ByteSpan data) override;

    u64 record_headroom() const override;

    /// Puts one of `sides` into the drive, or leaves it empty.
    void insert(std::optional<u64> index);
    static std::string side_name(std::optional<u64> index);

    /// Whether a value of $4025 runs the drive.
    static constexpr bool starts_motor(u8 value) { return (value & (SCAN | MOTOR_OFF)) == SCAN; }
    bool motor_on() const { return starts_motor(control); }

    /// RAM or BIOS as the processor would see it, without the effects of a read; $FF elsewhere.
    u8 peek(u16 address) const;

    void record(auto& r) {
        r(b, fixed(bios), sound);
        record_tracks(r);
        r(fixed_shape(written), below(sides.size(), side), write_protected, reload, counter, timer_enabled,
          timer_repeat, timer_irq, disk_io, sound_io, watchdog_enabled, below(REFRESH_ROWS, refresh),
          within(0, WATCHDOG_FULL, watchdog), watchdog_irq, prg_ram_cycle, control, write_latch, read_latch,
          external, byte_flag, crc, crc_error, synced, crc_sent, below(BYTE_TIME, byte_ticks),
          below(fds_disk::LONGEST_TRACK, head), within(0, SPIN_UP, spin_up), irq_, within(0, 1, expansion_),
          fixed(gain), fixed(revolution));
        r.require(head || spin_up > 0);
    }

    std::vector<Memory> sides; ///< Raw tracks.
    std::optional<u64> side;   ///< The one in the drive. Change it through `insert`.

private:
    // The bits of $4025.
    static constexpr u8 SCAN = 0x01, MOTOR_OFF = 0x02, READ_MODE = 0x04, HORIZONTAL = 0x08, CRC_CONTROL = 0x10,
                        TRANSFER = 0x40, TRANSFER_IRQ = 0x80;

    static constexpr u16 RAM_START = 0x6000, BIOS_START = 0xE000;
    static constexpr u8 REFRESH_ROWS = 128;
    static constexpr i64 WATCHDOG_FULL = 4095, WATCHDOG_AFTER_REFRESH = 3245;
    static constexpr Ticks BYTE_TIME = 1792;
    static constexpr i64 SPIN_UP = 335; ///< In byte times.

    struct Flag {
        bool set = false;
        void record(auto& r) { r(set); }
    };

    [[gnu::noinline]] CpuRead read_register(u16 address);
    void write_register(u16 address, u8 value);
    void write_io_enable(u8 value);
    void clock_timer();
    void clock_watchdog();
    void update_irq();

    void apply_control();
    void park();
    bool scanning() const { return head && motor_on(); }
    bool end_of_head() const { return head && side && *head >= sides[*side].size(); }
    [[gnu::noinline]] void byte();
    std::optional<u64> move_head();
    void read_transfer(u8 data);
    u8 write_transfer();

    void record_tracks(state::Writer& w) const;
    void record_tracks(state::Reader& r);

    Memory bios;
    fds_sound::FdsSound sound;
    std::vector<Flag> written; ///< For each side.
    bool write_protected = false;

    // The timer.
    u16 reload = 0;
    u16 counter = 0;
    bool timer_enabled = false;
    bool timer_repeat = false;
    bool timer_irq = false;

    bool disk_io = false; ///< While clear, the adapter is held in reset.
    bool sound_io = false;

    // The RAM is dynamic. Cycles that leave it alone refresh a row each, and a watchdog barks if too few do.
    bool watchdog_enabled = false;
    u8 refresh = 0;
    i64 watchdog = WATCHDOG_FULL;
    bool watchdog_irq = false;
    bool prg_ram_cycle = false;

    // The drive and the serial link to it.
    u8 control = MOTOR_OFF | READ_MODE;
    u8 write_latch = 0;
    u8 read_latch = 0;
    u8 external = 0x7F;
    bool byte_flag = false; ///< A byte has passed and the processor has not answered yet.
    u16 crc = 0;
    bool crc_error = false;
    bool synced = false; ///< Reading has passed the mark at the end of the gap.
    u32 crc_sent = 0;
    Ticks byte_ticks = 0;
    std::optional<u64> head; ///< Absent until the drive has spun up.
    i64 spin_up = SPIN_UP;
    u64 revolution = 83896; ///< Byte times for a pass over a track, unless that is longer.

    bool irq_ = false;
    double expansion_ = 0;
    double gain = 0.005438043200568655;
};

} // namespace trevane::cartridge::fds
