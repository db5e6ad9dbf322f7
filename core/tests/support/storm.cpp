/*
 * Makes seeded pseudo-random work for boards: noise ROMs, addresses shaped like registers, mixed
 * accesses, machine code and player input. The values are drawn from Random, so adding, dropping
 * or moving one draw changes what the later ones give for the same seed. storm folds the answers
 * of the board into one hash, by which two runs can be compared.
 */
#include "support/storm.hpp"

#include <stdexcept>

#include "apu/output.hpp"

namespace trevane::test {
namespace {

using cartridge::Memory;

Memory noise(u64 size, u64 seed) {
    // One 4 MiB pool is filled once and then shared. A slice starts within its first MiB, so sizes
    // up to 3 MiB fit wherever the seed puts them.
    static const Memory pool(Random(0).bytes(4 * MiB));
    return pool.slice(seed * 4099 % MiB, size);
}

} // namespace

u16 cpu_address(Random& random) {
    const u16 page = (4 + random.below(12)) << 12;
    switch (random.below(12)) {
    case 0: return random.below(0x10000);
    case 1: return 0x8000 + random.below(0x8000);
    case 2: return 0x4020 + random.below(0x3FE0);
    case 3: return random.below(2) ? 0x2000 + random.below(8) : 0x4000 + random.below(0xA0);
    case 4: return 0x5000 | random.below(3) << 8 | random.below(random.below(2) ? 8 : 0x32);
    // One of the low four addresses in a 256-byte block, such as $9302.
    case 5: return page | random.below(16) << 8 | random.below(4);
    // The last 16 bytes of either of the page's top two 256-byte blocks: $8EF0 to $8EFF or $8FF0
    // to $8FFF.
    case 6: return page | (0xEF0 + (random.below(2) << 8)) | random.below(16);
    case 7: return page | random.below(4) << 10 | random.below(256);
    case 8: return page | random.below(16);
    // Sets a single address line below the page, such as $8010 for bit 4.
    case 9: return page | 1 << random.below(12);
    default: return page | random.below(4);
    }
}

Bytes Random::bytes(u64 count) {
    Bytes result(count);
    for (u64 at = 0; at < count; at += 8) {
        const u64 word = engine();
        // The last word is cut to what is left: for a count of 10, the second copy takes 2 bytes.
        std::memcpy(&result[at], &word, std::min<u64>(8, count - at));
    }
    return result;
}

cartridge::RomImage noisy_image(const Cart& cart) {
    Cart blank = cart;
    blank.prg = blank.chr = 0;
    cartridge::RomImage image = make_image(blank);
    image.prg = noise(cart.prg, cart.mapper);
    // The added 97 makes CHR start elsewhere in the pool than PRG.
    image.chr = noise(cart.chr, cart.mapper + 97);
    return image;
}

u64 storm(Rig& rig, u64 seed, int accesses) {
    Random random(seed);
    u64 hash = 0;
    const auto note = [&hash](u64 value) { hash = (std::rotl(hash, 5) ^ value) * 0x100000001B3; };

    for (; accesses > 0; --accesses) {
        // Out of 1000: 450 writes, 200 reads, 200 picture reads, 70 picture writes, 78 idle spells
        // and 2 resets.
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
        const double sound = rig->expansion_audio() ? rig->expansion() : 0;
        // Negated so that NaN, which fails every comparison, throws as well.
        if (!(std::abs(sound) <= apu::LOUDEST)) throw std::runtime_error("a sound that no state could hold");
        // Hashes the exact bits, so even the smallest rounding difference shows.
        note(std::bit_cast<u64>(sound));
    }
    return hash;
}

Bytes storm_code(u64 seed, u64 size) {
    constexpr u8 LDA = 0xAD, STA = 0x8D, INC = 0xEE, JMP = 0x4C, LDA_IMMEDIATE = 0xA9, CLI = 0x58;
    // The longest access is CLI, a two-byte LDA and a three-byte instruction. The reserve is a
    // three-byte JMP and three two-byte vectors.
    constexpr u64 LONGEST_ACCESS = 6, JUMP_AND_VECTORS = 9;
    Random random(seed);
    Bytes code;
    const auto word = [&code](u16 value) { code.insert(code.end(), {u8(value), u8(value >> 8)}); };

    std::vector<u16> entries;
    // `size` must be at least 15, or no entry is recorded for the jump and the vectors to use.
    while (code.size() + LONGEST_ACCESS + JUMP_AND_VECTORS <= size) {
        // Only starts of accesses are recorded, so a vector never lands inside an instruction.
        // With a size of 4 KiB, the first is $F000.
        entries.push_back(0x10000 - size + code.size());
        if (random.below(64) == 0) code.push_back(CLI);
        code.insert(code.end(),
                    {LDA_IMMEDIATE, random.byte(), std::array{STA, STA, STA, LDA, INC}[random.below(5)]});
        switch (random.below(4)) {
        case 0: word(0x2000 + random.below(8)); break;
        case 1: word(0x4000 + random.below(0x18)); break;
        default: word(cpu_address(random));
        }
    }
    code.push_back(JMP);
    word(entries[0]);

    // An interrupt never returns, since nothing would acknowledge it. Like a reset, it goes on somewhere else.
    code.resize(size - 6);
    while (code.size() < size) word(entries[random.below(entries.size())]);
    return code;
}

cartridge::RomImage storm_image(const Cart& cart, u64 seed) {
    cartridge::RomImage image = noisy_image(cart);
    image.prg = Memory(storm_code(seed, 4 * KiB)).repeated_within(cart.prg);
    return image;
}

host::HostInput busy_player(Random& random) {
    const auto coin = [&] { return random.below(2) == 1; };
    // Reaches from 150 below the middle to 149 above it: around 128, that is -22 to 277, past both
    // ends of a byte.
    const auto around = [&](i64 middle) { return middle - 150 + static_cast<i64>(random.below(300)); };
    host::HostInput input = {{}, {}, around(128), around(120), around(0), around(0), coin(), coin(), coin()};
    for (int pad = 0; pad < 4; ++pad)
        input.gamepads.push_back({.left = coin(), .right = coin(), .a = coin(), .l = coin()});
    for (const char* key : {"K_1", "K_a", "K_RETURN"})
        if (coin()) input.keys.insert(key);
    return input;
}

} // namespace trevane::test
