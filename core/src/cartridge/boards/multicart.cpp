/*
 * Turns a mapper number into a multicart board. One switch picks the class, and `make` receives
 * the image and the start cycle to build it from. Some numbers share a class, with a flag where
 * the class has to tell them apart.
 */
#include "cartridge/boards/multicart.hpp"

#include "cartridge/boards/mmc1.hpp"
#include "cartridge/boards/multicart/address_latches.hpp"
#include "cartridge/boards/multicart/data_latches.hpp"
#include "cartridge/boards/multicart/pads_and_locks.hpp"
#include "cartridge/boards/multicart/register_files.hpp"
#include "cartridge/boards/multicart/sb5013.hpp"
#include "cartridge/boards/multicart/snooping.hpp"

namespace trevane::cartridge::multicart {

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 15: return make<K1029>(image, cycle);
    case 57: return make<Gk57>(image, cycle);
    case 58:
    // Both numbers behave alike, so the board isn't told which one it serves.
    case 213: return make<AddressLatch58>(image, cycle);
    case 59: return make<AddressLatch59>(image, cycle);
    case 60: return make<ResetMulticart60>(image, cycle);
    // The submapper travels inside `image`, and the constructor reads it there to choose the CHR
    // width.
    case 61: return make<Latch61>(image, cycle);
    case 62: return make<Super700>(image, cycle);
    case 63: return make<Powerful63>(image, cycle);
    case 81: return make<Ntdec81>(image, cycle);
    case 122: return make<Jy043>(image, cycle);
    case 212: return make<AddressLatch212>(image, cycle);
    case 221: return make<N625092>(image, cycle);
    case 225:
    case 255: return make<AddressLatch225>(image, cycle);
    case 226: return make<Latch226>(image, cycle);
    case 227:
    case 242:
    // The flag is true for 227 alone; 242 and 301 pass false.
    case 301: return make<AddressLatch242>(image, cycle, mapper == 227);
    case 229: return make<Latch229>(image, cycle);
    case 234: return make<Maxi15>(image, cycle);
    case 235: return make<GoldenGame235>(image, cycle);
    case 285: return make<A65as>(image, cycle);
    case 286: return make<Bs5>(image, cycle);
    case 289: return make<Champion289>(image, cycle);
    case 290: return make<Asder290>(image, cycle);
    case 299: return make<Latch299>(image, cycle);
    case 314: return make<NoRepeat314>(image, cycle);
    case 319: return make<Hp898f>(image, cycle);
    case 332: return make<Ws332>(image, cycle);
    case 359:
    case 540: return make<Sb5013>(image, cycle, mapper == 540);
    // A named factory of `Mmc1` sets up this variant, and `make` takes the finished board instead
    // of the image and cycle.
    case 374: return make<mmc1::Mmc1>(mmc1::Mmc1::reset_multicart(image, cycle));
    case 380: return make<Latch380>(image, cycle);
    case 389: return make<Caltron389>(image, cycle);
    case 396: return make<Yy850437c>(image, cycle);
    case 400: return make<RetroUsb400>(image, cycle);
    case 409: return make<DpcmCart409>(image, cycle);
    case 471: return make<ImpactSoft471>(image, cycle);
    case 493: return make<Maxivision493>(image, cycle);
    case 519: return make<Latch519>(image, cycle);
    // This latch ignores addresses below $C000, so its constructor latches $C000 rather than 0 to
    // place the first windows.
    case 541: return make<LittleCom541>(image, cycle);
    // A number without a case here yields a null board.
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::multicart
