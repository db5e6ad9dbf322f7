#pragma once

#include "cartridge/connector.hpp"

namespace trevane {

/// Changes disk sides for the player, going by what the game does on the bus.
///
/// A game that wants another side stops the motor and watches the drive until the disk has gone out and one has
/// come in. Only then does it have the BIOS compare the disk's header, which is the first time that it tells which
/// side it wants. So the switcher ejects, inserts the first side as a placeholder, and corrects that at the
/// comparison.
class AutoDisk {
public:
    explicit AutoDisk(const cartridge::fds::Fds& fds);

    /// Whether `observe` would act on an access.
    static constexpr bool watches(bool is_write, u16 address) {
        return is_write ? address == DRIVE_CONTROL : address == DRIVE_STATUS || address == BIOS_CHECK_HEADER;
    }

    /// After a processor access and its whole cycle. `ram` is the console's 2 KiB.
    void observe(ByteSpan ram, u64 frame, cartridge::Cartridge& cartridge, bool is_write, u16 address, u8 value);

    /// What changes in a switcher as it watches. The disk identifiers do not.
    struct Progress {
        bool ejected = false; ///< By the switcher; a drive that the player emptied stays empty.
        u64 eject_frame = 0;
        u64 last_frame = 0; ///< Of the last sign of disk activity.
        u32 polls = 0;      ///< Of a loaded, stopped drive since then.
    };

    std::vector<std::string> messages; ///< For the front end to take and show.
    Progress progress;

private:
    static constexpr u16 DRIVE_CONTROL = 0x4025, DRIVE_STATUS = 0x4032, BIOS_CHECK_HEADER = 0xE445;

    using DiskId = std::array<u8, 10>;

    static DiskId disk_id(const cartridge::Memory& track);

    void status_polled(cartridge::fds::Fds& fds, u64 frame);
    void header_checked(cartridge::fds::Fds& fds, ByteSpan ram);
    void insert(cartridge::fds::Fds& fds, std::optional<u64> side, const char* reason);
    void touched(u64 frame);

    std::vector<DiskId> ids;
};

} // namespace trevane
