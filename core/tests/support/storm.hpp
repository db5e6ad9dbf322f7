#pragma once

#include <random>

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

/// `make_image` with ROMs full of noise, so that every bank reads differently.
cartridge::RomImage noisy_image(const Cart& cart);

/// Throws seeded accesses of every kind at the board, and answers a hash of all that it answered.
u64 storm(Rig& rig, u64 seed, int accesses);

} // namespace trevane::test
