/*
 * Runs the register side and the frame clock of two pulse channels and a DAC. Writes and frame
 * clocks end in `mix`, which refreshes the stored sample.
 */
#include "cartridge/boards/mmc5_sound.hpp"

namespace trevane::cartridge::mmc5_sound {

void Mmc5Pulse::write(unsigned register_, u8 value) {
    switch (register_) {
    case 0:
        duty = value >> 6;
        envelope.write(value);
        break;
    case 2: period = with_low_byte(period, value); break;
    case 3:
        period = with_high_byte(period, value & 7);
        // A disabled channel keeps length 0, so it stays silent.
        if (enabled) length = apu::LENGTHS[value >> 3];
        step = 0;
        envelope.start = true;
        break;
    }
}

void Mmc5Pulse::set_enabled(bool on) {
    enabled = on;
    if (!on) length = 0;
}

void Mmc5Pulse::clock_frame() {
    envelope.quarter();
    // The looping flag also halts the length.
    if (active() && !halt()) --length;
}

void Mmc5Sound::write(u16 address, u8 value) {
    // Bit 2 picks the channel: $5006 is register 2 of pulse 1.
    if (address < 0x5008) pulses[bit(address, 2)].write(address & 3, value);
    else if (address == 0x5010) {
        pcm_read = bit(value, 0);
        pcm_irq_enabled = bit(value, 7);
    } else if (address == 0x5011) {
        if (!pcm_read) dac(value);
    } else if (address == 0x5015) {
        pulses[0].set_enabled(bit(value, 0));
        pulses[1].set_enabled(bit(value, 1));
    }
    mix();
}

u8 Mmc5Sound::read(u16 address) {
    if (address == 0x5015) return pulses[1].active() << 1 | pulses[0].active();
    // Taken before the flag clears, since reading acknowledges the interrupt.
    const u8 status = irq() << 7;
    pcm_irq = false;
    return status;
}

void Mmc5Sound::dac(u8 value) {
    pcm_irq = value == 0;
    // Zero leaves the old level standing.
    if (pcm_irq) return;
    pcm = value;
    mix();
}

void Mmc5Sound::clock_frame() {
    frame_countdown = FRAME_CYCLES;
    for (Mmc5Pulse& pulse : pulses) pulse.clock_frame();
    mix();
}

} // namespace trevane::cartridge::mmc5_sound
