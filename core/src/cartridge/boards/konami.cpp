#include "cartridge/boards/konami.hpp"

#include "cartridge/boards/konami/vrc24.hpp"

namespace trevane::cartridge::konami {

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 21:
    case 22:
    case 23:
    case 25: return vrc_wiring(mapper, image.info.submapper) ? make<Vrc24Board>(image, cycle) : nullptr;
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::konami
