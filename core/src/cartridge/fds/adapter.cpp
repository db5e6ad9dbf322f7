/// The RAM adapter: memory map, registers, timer and watchdog.

#include "cartridge/fds/fds.hpp"

namespace trevane::cartridge::fds {

// The RAM adapter brings its own 32 KiB of program RAM and 8 KiB of writable CHR. Disk sides
// become raw tracks at once, so the drive never works on the image's own form.
Fds::Fds(const RomImage& image, Ticks cycle) : Saved(image, cycle), bios(image.prg) {
    b.prg_ram = Memory(32 * KiB);
    b.chr = Memory(8 * KiB);
    b.chr_writable = true;
    b.map_chr(0, 8, 0);
    b.set_mirroring(Mirroring::Vertical);

    for (Bytes& track : fds_disk::disk_sides(image.misc.view())) sides.emplace_back(std::move(track));
    // One flag per track, so this waits until the loop has settled how many sides there are.
    written.resize(sides.size());
    // `insert` is not needed, as `head` and `spin_up` still have the values that `park` would give
    // them.
    if (!sides.empty()) side = 0;
}

u8 Fds::peek(u16 address) const {
    if (address >= BIOS_START) return bios[address - BIOS_START];
    return address >= RAM_START ? b.prg_ram[address - RAM_START] : 0xFF;
}

CpuRead Fds::cpu_read(u16 address, Ticks) {
    if (address < 0x4030) return std::nullopt;
    if (address < RAM_START) [[unlikely]]
        return read_register(address);
    // A cycle spent on the RAM refreshes no row, which `clock_watchdog` learns from this flag.
    // BIOS reads leave it clear.
    if (address < BIOS_START) prg_ram_cycle = true;
    return peek(address);
}

void Fds::cpu_write(u16 address, u8 value, Ticks) {
    if (address < 0x4020 || address >= BIOS_START) return;
    if (address >= RAM_START) {
        prg_ram_cycle = true;
        b.prg_ram.write(address - RAM_START, value);
    } else if (address <= 0x4026) write_register(address, value);
    else sound.write(address, value);
}

CpuRead Fds::read_register(u16 address) {
    switch (address) {
    case 0x4030: {
        // Gathered before the two interrupts are acknowledged, so that this read still reports
        // them. `byte_flag` survives: with a byte and a timer interrupt pending and nothing else
        // set, this gives $81.
        const u8 status = byte_flag << 7 | end_of_head() << 6 | crc_error << 4 | (control & HORIZONTAL) |
                          watchdog_irq << 1 | timer_irq;
        timer_irq = watchdog_irq = false;
        update_irq();
        return partly_driven(status, 0x24);
    }
    case 0x4031:
        byte_flag = false;
        update_irq();
        return read_latch;
    case 0x4032: {
        const bool ready = scanning() && !end_of_head();
        return partly_driven(side ? write_protected << 2 | !ready << 1 : 0x07, 0xF8);
    }
    case 0x4033: {
        const bool battery_good = side && !(control & MOTOR_OFF);
        return battery_good << 7 | (external & 0x7F);
    }
    default: return sound.read(address);
    }
}

void Fds::write_register(u16 address, u8 value) {
    // In reset the reload value can still be set, but timer control, the write latch, $4025 and
    // $4026 ignore writes.
    if (!disk_io && (address == 0x4022 || address >= 0x4024)) return;
    switch (address) {
    case 0x4020: reload = with_low_byte(reload, value); break;
    case 0x4021: reload = with_high_byte(reload, value); break;
    case 0x4022:
        timer_repeat = bit(value, 0);
        timer_enabled = bit(value, 1);
        if (timer_enabled) counter = reload;
        else timer_irq = false;
        break;
    case 0x4023: write_io_enable(value); break;
    case 0x4024:
        write_latch = value;
        byte_flag = false;
        break;
    case 0x4025:
        control = value;
        apply_control();
        break;
    case 0x4026: external = value; break;
    }
    update_irq();
}

void Fds::write_io_enable(u8 value) {
    disk_io = bit(value, 0);
    sound_io = bit(value, 1);
    sound.set_enabled(sound_io);
    watchdog_enabled = bit(value, 7);
    if (!watchdog_enabled) watchdog_irq = false;
    if (disk_io) return;

    // `apply_control` must follow: it parks the head and, as the transfer bit is now clear, drops
    // `byte_flag` and the CRC state.
    control = MOTOR_OFF | READ_MODE;
    apply_control();
    timer_enabled = timer_irq = watchdog_irq = false;
    watchdog = WATCHDOG_FULL;
    refresh = 0;
    external = 0x7F;
}

void Fds::m2(Ticks) {
    if (timer_enabled) clock_timer();
    if (disk_io) clock_watchdog();
    // Cleared only after the watchdog has looked at it.
    prg_ram_cycle = false;
    if (sound.clock()) expansion_ = sound.sample() * gain;

    byte_ticks += b.cpu_cycle_ticks;
    if (byte_ticks >= BYTE_TIME) [[unlikely]] {
        // The remainder carries over, so rounding to whole cycles does not add up.
        byte_ticks -= BYTE_TIME;
        byte();
        update_irq();
    }
}

// Fires on the cycle that finds the counter at 0, so a period lasts `reload` + 1 cycles: a reload
// of 2 is seen as 2, 1, 0. Without repeat, the timer then switches itself off.
void Fds::clock_timer() {
    if (counter-- != 0) return;
    counter = reload;
    timer_enabled = timer_repeat;
    irq_ = timer_irq = true;
}

void Fds::clock_watchdog() {
    // The 128th idle cycle restarts the watchdog instead of counting it down. With no RAM access
    // at all, it falls from 3245 to 3118 and goes back up.
    if (!prg_ram_cycle && ++refresh == REFRESH_ROWS) {
        refresh = 0;
        watchdog = WATCHDOG_AFTER_REFRESH;
    } else if (--watchdog < 0) {
        watchdog = WATCHDOG_FULL;
        if (watchdog_enabled) irq_ = watchdog_irq = true;
    }
}

void Fds::update_irq() {
    irq_ = timer_irq || (watchdog_irq && watchdog_enabled) || (byte_flag && control & TRANSFER_IRQ);
}

} // namespace trevane::cartridge::fds
