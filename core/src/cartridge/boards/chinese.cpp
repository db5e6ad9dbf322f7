/*
 * Turns a mapper number into a board object: `build` picks the class in a switch and passes it the
 * image and the cycle through `make`. Numbers that share a class are told apart either by a
 * constructor flag or by the class reading the image again.
 */
#include "cartridge/boards/chinese.hpp"

#include "cartridge/boards/chinese/huang116.hpp"
#include "cartridge/boards/chinese/irq_boards.hpp"
#include "cartridge/boards/chinese/latch_boards.hpp"
#include "cartridge/boards/chinese/read_decoding_boards.hpp"
#include "cartridge/boards/chinese/register_boards.hpp"

namespace trevane::cartridge::chinese {

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 14: return make<Huang116>(image, cycle, true);
    case 27: return make<MiHunChe27>(image, cycle);
    case 107: return make<MagicDragon107>(image, cycle);
    case 108: return make<FdsConversion108>(image, cycle);
    case 112: return make<Asder112>(image, cycle);
    case 116: return make<Huang116>(image, cycle, false);
    case 117: return make<FutureMedia117>(image, cycle);
    case 156: return make<Daou156>(image, cycle);
    // Both numbers build the same class, which looks at `image.info.mapper` itself, so `mapper`
    // must agree with the image.
    case 177:
    case 241: return make<Hengge>(image, cycle);
    case 178:
    case 551: return make<Education178>(image, cycle);
    case 190: return make<Zemina190>(image, cycle);
    case 193: return make<Tc112>(image, cycle);
    case 240: return make<Latch240>(image, cycle);
    case 244: return make<Decathlon244>(image, cycle);
    case 246: return make<Fengshenbang246>(image, cycle);
    case 328: return make<Rt01>(image, cycle);
    case 330: return make<Sangokushi330>(image, cycle);
    case 417: return make<FineStudio417>(image, cycle);
    case 515: return make<Noraebang515>(image, cycle);
    case 518: return make<Dance2000>(image, cycle);
    // Null is the answer for a number without a case here; a new board needs its own line above.
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::chinese
