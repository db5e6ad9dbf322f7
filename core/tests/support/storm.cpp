#include "support/storm.hpp"

namespace trevane::test {
namespace {

using cartridge::Memory;

/// Uniform addresses would hardly ever meet a register, so most are shaped like the ones that boards decode.
u16 cpu_address(Random& random) {
    const u16 page = (4 + random.below(12)) << 12;
    switch (random.below(12)) {
    case 0: return random.below(0x10000);
    case 1: return 0x8000 + random.below(0x8000);
    case 2: return 0x4020 + random.below(0x3FE0);
    case 3: return random.below(2) ? 0x2000 + random.below(8) : 0x4000 + random.below(0xA0);
    case 4: return 0x5000 | random.below(3) << 8 | random.below(random.below(2) ? 8 : 0x32);
    case 5: return page | random.below(16) << 8 | random.below(4);
    case 6: return page | (0xEF0 + (random.below(2) << 8)) | random.below(16);
    case 7: return page | random.below(4) << 10 | random.below(256);
    case 8: return page | random.below(16);
    case 9: return page | 1 << random.below(12);
    default: return page | random.below(4);
    }
}

Memory noise(u64 size, u64 seed) {
    static const Memory pool(Random(0).bytes(4 * MiB));
    return pool.slice(seed * 4099 % MiB, size);
}

} // namespace

Bytes Random::bytes(u64 count) {
    Bytes result(count);
    for (u64 at = 0; at < count; at += 8) {
        const u64 word = engine();
        std::memcpy(&result[at], &word, std::min<u64>(8, count - at));
    }
    return result;
}

cartridge::RomImage noisy_image(const Cart& cart) {
    Cart blank = cart;
    blank.prg = blank.chr = 0;
    cartridge::RomImage image = make_image(blank);
    image.prg = noise(cart.prg, cart.mapper);
    image.chr = noise(cart.chr, cart.mapper + 97);
    return image;
}

u64 storm(Rig& rig, u64 seed, int accesses) {
    Random random(seed);
    u64 hash = 0;
    const auto note = [&hash](u64 value) { hash = (std::rotl(hash, 5) ^ value) * 0x100000001B3; };

    for (; accesses > 0; --accesses) {
        const u64 kind = random.below(1000);
        if (kind < 450) {
            const u16 address = cpu_address(random);
            const u8 value = random.byte();
            rig.write(address, random.below(3) ? value : value & 0x0F);
        } else if (kind < 650) {
            const u16 address = cpu_address(random);
            note(rig.read(address, random.byte()));
        } else if (kind < 850) {
            // Line detectors look for the same nametable address several times in a row.
            const u16 address = random.below(0x3000);
            for (int i = random.below(8) ? 1 : 3; i > 0; --i) note(rig.ppu_read(address).value_or(0x55));
            note(rig->ciram_a10(address | 0x2000).value_or(false));
        } else if (kind < 920) {
            const u16 address = random.below(0x3000);
            rig.ppu_write(address, random.byte());
        } else if (kind < 998) rig.idle(random.below(random.below(8) ? 6 : 300));
        else rig.reset();

        note(rig->irq());
        if (rig->expansion_audio()) note(std::bit_cast<u64>(rig->expansion()));
    }
    return hash;
}

} // namespace trevane::test
