// A disk image, which serves as the battery record of a written side as well.

#include "cartridge/fds/fds.hpp"
#include "fuzz.hpp"
#include "support/disks.hpp"
#include "text.hpp"

namespace trevane::fuzz {

using namespace cartridge::fds_disk;

// The same side in several forms: two sides without a header, one with checksums, a raw track, and
// one behind each of two headers. They are packed because `try_input` unpacks what it gets.
std::vector<Bytes> seeds() {
    const std::vector<Bytes> blocks = test::side_blocks(0, {{1, 2, 3}, {}, Bytes(40, 0x80)});
    const cartridge::Memory side(test::fds_form(blocks));

    Bytes qd;
    for (const Bytes& block : blocks) {
        qd.insert(qd.end(), block.begin(), block.end());
        // The checksum follows its block, low byte first.
        qd.insert(qd.end(), {u8(crc16(block)), u8(crc16(block) >> 8)});
    }
    qd.resize(QD_SIDE);

    const auto headed = [&](std::string_view header) {
        return cartridge::Memory(as_bytes(header)).followed_by(side);
    };
    using namespace std::literals;
    // The `sv` suffix keeps the zero bytes of the headers, where a plain literal would end at the
    // first.
    return {pack(side.followed_by(side).view()), pack(qd), pack(raw_side(side.view())),
            pack(headed("FDS\x1A\1\0\0\0\0\0\0\0\0\0\0\0"sv).view()), pack(headed("FDSW\1\0"sv).view())};
}

void try_input(ByteSpan input) {
    const Bytes file = unpack(input);
    demand(fds_side(file).size() == FDS_SIDE, "a track that a game wrote does not fit a side");

    cartridge::RomImage image = test::disk_image(1);
    // Bytes that are no disk image leave the standard disk in place and serve as a save alone.
    if (is_disk_image(file)) image.misc = cartridge::Memory(file);
    test::Rig rig(image);
    const AutoDisk switcher(*rig->fds());
    // Taken before the storm, since the bound must hold for whatever the game does afterwards.
    const u64 bound = rig.save_state().size() + rig->record_headroom();

    if (!rig->restore_battery(file)) demand(!rig->battery_ram(), "a refused save changed something");
    storm(rig, input.size(), 50);
    const Bytes record = rig.save_state();
    demand(record.size() <= bound, "a record outgrew its bound");
    demand(rig.load_state(record));
    // A save that the board gives out must be accepted again and lead to an equal one.
    if (const std::optional<Bytes> save = rig->battery_ram())
        demand(rig->restore_battery(*save) && rig->battery_ram() == save, "a save does not come back as it was");
}

} // namespace trevane::fuzz
