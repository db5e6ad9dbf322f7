#pragma once

#include "cartridge/connector.hpp"

namespace trevane_libretro {

using namespace trevane;

/// The cartridge's battery memory as the front end sees it: a buffer that it fills before the first frame and
/// writes to disk whenever it likes, so its address and length last as long as the game.
///
/// A disk's battery memory is its record of written sides, which grows. The buffer has room for every side, and
/// zeros follow the part that is in use.
class SaveRam {
public:
    explicit SaveRam(const cartridge::Cartridge& cart);

    std::span<u8> bytes() { return buffer; }

    void hand_to(cartridge::Cartridge& cart) const;
    void refresh_from(const cartridge::Cartridge& cart);

private:
    ByteSpan in_use() const;

    Bytes buffer;
    bool disk;
};

} // namespace trevane_libretro
