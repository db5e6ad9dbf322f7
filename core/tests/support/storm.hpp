#pragma once

#include <random>

#include "peripherals/host_input.hpp"
#include "support/rig.hpp"

namespace trevane::test {

/// The same sequence on every platform, which the standard distributions do not promise.
class Random {
public:
    explicit Random(u64 seed) : engine(seed) {}

    u64 below(u64 limit) { return engine() % limit; }
    u8 byte() { return engine(); }
    Bytes bytes(u64 count);

private:
    std::mt19937_64 engine;
};

/// Uniform addresses would hardly ever meet a register, so most are shaped like the ones that boards decode.
u16 cpu_address(Random& random);

/// `make_image` with ROMs full of noise, so that every bank reads differently.
cartridge::RomImage noisy_image(const Cart& cart);

/// Throws seeded accesses of every kind at the board, and answers a hash of all that it answered.
u64 storm(Rig& rig, u64 seed, int accesses);

/// The same as game code, which also works both chips, DMA and the ports. It fills `size` bytes, vectors included,
/// and runs at the top of the address space.
Bytes storm_code(u64 seed, u64 size);

/// `make_image` with such code in every 4 KiB of PRG, so that it runs on through most bank switches.
cartridge::RomImage storm_image(const Cart& cart, u64 seed);

host::HostInput busy_player(Random& random);

} // namespace trevane::test
