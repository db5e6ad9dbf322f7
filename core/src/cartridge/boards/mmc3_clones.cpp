/*
 * Turns a mapper number into a newly made board object. The switch maps each supported number to
 * one class, and that class receives the ROM image and the current cycle. Several numbers can
 * share a class when their boards differ only in detail; such a class also gets the number itself,
 * so that it can tell them apart.
 */
#include "cartridge/boards/mmc3_clones.hpp"

#include "cartridge/boards/mmc3_clones/chr_ram.hpp"
#include "cartridge/boards/mmc3_clones/flash_prg.hpp"
#include "cartridge/boards/mmc3_clones/multicarts.hpp"
#include "cartridge/boards/mmc3_clones/outer_registers.hpp"
#include "cartridge/boards/mmc3_clones/protection.hpp"
#include "cartridge/boards/mmc3_clones/rewired.hpp"
#include "cartridge/boards/mmc3_clones/scrambled.hpp"

namespace trevane::cartridge::mmc3_clones {

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 12: return make<Sl5020b>(image, cycle);
    case 45: return make<Ga23c>(image, cycle);
    case 52: return make<Outer52>(image, cycle);
    case 114:
    case 123:
    case 182:
    case 187:
    case 215:
    case 258: return make<SuperGame>(image, cycle, mapper);
    case 121: return make<A9711>(image, cycle);
    case 126:
    case 422:
    // The number still matters after construction: Ing003c compares it at run time, crossing two
    // CHR lines for 126 and inverting the counter's latch value for 534, while 422 takes neither
    // path.
    case 534: return make<Ing003c>(image, cycle, mapper);
    case 134: return make<T4a54a>(image, cycle);
    case 165: return make<Latched165>(image, cycle);
    case 189:
    case 196: return make<Prg32Override>(image, cycle, mapper);
    case 197: return make<Rewired197>(image, cycle);
    case 205: return make<Jc016>(image, cycle);
    case 208: return make<Gouder208>(image, cycle);
    case 219: return make<A9461>(image, cycle);
    case 238: return make<ContraFighter238>(image, cycle);
    case 245: return make<F003>(image, cycle);
    case 250: return make<Nitra250>(image, cycle);
    case 254: return make<XorRam254>(image, cycle);
    case 260: return make<Hpxx260>(image, cycle);
    case 262: return make<SachenShero>(image, cycle);
    case 263: return make<Rex263>(image, cycle);
    case 292: return make<Bmw8544>(image, cycle);
    case 313: return make<ResetTxRom>(image, cycle);
    case 334: return make<Multicart334>(image, cycle);
    case 399: return make<Batmap399>(image, cycle);
    case 406: return make<Haradius406>(image, cycle);
    case 412: return make<Henggedianzi412>(image, cycle);
    case 451: return make<Haratyler451>(image, cycle);
    case 512: return make<Zhongguo512>(image, cycle);
    case 513: return make<Board513>(image, cycle);
    case 516: return make<Cocoma516>(image, cycle);
    case 594: return make<Rinco594>(image, cycle);
    // A number without a case is not an error here. The result is empty, so a caller has to test
    // it before use.
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::mmc3_clones
