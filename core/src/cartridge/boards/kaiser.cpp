/*
 * Picks the board class for a mapper number and builds it from the ROM image and the given cycle.
 * The classes come from three headers, split into boards that just latch banks, boards that show
 * ROM below $8000 and boards that count cycles, and this one switch leads to them all. A number
 * without a case gives nullptr, so a caller has to check the result.
 */
#include "cartridge/boards/kaiser.hpp"

#include "cartridge/boards/kaiser/latch_boards.hpp"
#include "cartridge/boards/kaiser/rom_window_boards.hpp"
#include "cartridge/boards/kaiser/timer_boards.hpp"

namespace trevane::cartridge::kaiser {

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 40: return make<Ntdec2722>(image, cycle);
    case 42: return make<Kaiser42>(image, cycle);
    case 43: return make<TonyI43>(image, cycle);
    case 50: return make<N32Mapper50>(image, cycle);
    // Shares its class with mapper 142, but goes through the factory, since the plain constructor
    // leaves out the extra registers and RAM.
    case 56: return make<Ks7032>(Ks7032::kaiser_smb3(image, cycle));
    case 103: return make<DokiDoki103>(image, cycle);
    case 106: return make<Smb3Bootleg106>(image, cycle);
    case 120: return make<Lh15>(image, cycle);
    case 125: return make<Whirlwind125>(image, cycle);
    case 142: return make<Ks7032>(image, cycle);
    case 302: return make<Ks7057>(image, cycle);
    case 303: return make<Kaiser303>(image, cycle);
    case 304: return make<Board09034A>(image, cycle);
    case 305: return make<Kaiser305>(image, cycle);
    case 306: return make<Kaiser306>(image, cycle);
    case 307: return make<Kaiser307>(image, cycle);
    case 309: return make<Whirlwind309>(image, cycle);
    case 312: return make<Ks7013B>(image, cycle);
    case 326: return make<Contra326>(image, cycle);
    case 346: return make<Ks7012>(image, cycle);
    case 521: return make<Board521>(image, cycle);
    case 522: return make<Kaiser522>(image, cycle);
    case 525: return make<Ks7021A>(image, cycle);
    case 526: return make<Board526>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::kaiser
