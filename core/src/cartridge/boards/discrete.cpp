#include "cartridge/boards/discrete.hpp"

namespace trevane::cartridge::discrete {
namespace {

/// Mapper 0: the ROMs are wired straight to the connector.
class Nrom final : public Saved<Nrom> {
public:
    Nrom(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg(0, 32, 0);
        b.map_chr(0, 8, 0);
    }
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 0: return make<Nrom>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::discrete
