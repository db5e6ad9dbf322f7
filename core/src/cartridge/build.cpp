/*
 * Turns a cartridge image into the board that stands for it. `build` passes the image's mapper
 * number to the build function of one family after another in `FAMILIES` and takes the first board
 * that comes back; a family declines a number by answering null. No state is kept between calls. A
 * new family has to be both included and listed here before its mappers can be built.
 */
#include "cartridge/build.hpp"

#include "cartridge/boards/bandai.hpp"
#include "cartridge/boards/chinese.hpp"
#include "cartridge/boards/conversions.hpp"
#include "cartridge/boards/cony.hpp"
#include "cartridge/boards/discrete.hpp"
#include "cartridge/boards/homebrew.hpp"
#include "cartridge/boards/irem.hpp"
#include "cartridge/boards/jaleco.hpp"
#include "cartridge/boards/jycompany.hpp"
#include "cartridge/boards/kaiser.hpp"
#include "cartridge/boards/konami.hpp"
#include "cartridge/boards/mmc1.hpp"
#include "cartridge/boards/mmc2.hpp"
#include "cartridge/boards/mmc3.hpp"
#include "cartridge/boards/mmc3_clones.hpp"
#include "cartridge/boards/mmc5.hpp"
#include "cartridge/boards/multiasic.hpp"
#include "cartridge/boards/multicart.hpp"
#include "cartridge/boards/namco.hpp"
#include "cartridge/boards/nanjing.hpp"
#include "cartridge/boards/pic16c54.hpp"
#include "cartridge/boards/sachen.hpp"
#include "cartridge/boards/sunsoft.hpp"
#include "cartridge/boards/taito.hpp"
#include "cartridge/boards/tengen.hpp"
#include "cartridge/boards/txc.hpp"
#include "cartridge/boards/unlicensed.hpp"
#include "cartridge/boards/vrc5.hpp"
#include "cartridge/boards/waixing.hpp"

namespace trevane::cartridge {
namespace {

/// No two families serve the same mapper number.
// clang-format off
constexpr std::array FAMILIES = {
    bandai::build,
    chinese::build,
    conversions::build,
    cony::build,
    discrete::build,
    homebrew::build,
    irem::build,
    jaleco::build,
    jycompany::build,
    kaiser::build,
    konami::build,
    mmc1::build,
    mmc2::build,
    mmc3::build,
    mmc3_clones::build,
    mmc5::build,
    namco::build,
    multiasic::build,
    multicart::build,
    nanjing::build,
    pic16c54::build,
    sachen::build,
    sunsoft::build,
    taito::build,
    tengen::build,
    txc::build,
    unlicensed::build,
    vrc5::build,
    waixing::build,
};
// clang-format on

} // namespace

Result<Built> build(const RomImage& image, Ticks cycle) {
    // The list's order has no effect on the result as long as the families' mapper numbers stay
    // disjoint; should two overlap, the earlier entry would win. The board that is found moves out
    // to the caller, which then owns it.
    for (const auto family : FAMILIES)
        if (Built board = family(image.info.mapper, image, cycle)) return board;
    // Reached only when every family has answered null, so the failure names the number that none
    // of them took.
    return fail("mapper " + std::to_string(image.info.mapper) + " is not implemented yet");
}

} // namespace trevane::cartridge
