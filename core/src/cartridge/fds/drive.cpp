/// The drive. It cannot seek: the head follows one spiral track from end to end, a byte at a time.

#include <algorithm>

#include "cartridge/fds/fds.hpp"

namespace trevane::cartridge::fds {

void Fds::insert(std::optional<u64> index) {
    if (index && *index >= sides.size()) stop("a disk side that the image does not have");
    side = index;
    park();
}

std::string Fds::side_name(std::optional<u64> index) {
    if (!index) return "no disk";
    return "disk " + std::to_string(*index / 2 + 1) + " side " + "AB"[*index % 2];
}

void Fds::park() {
    head.reset();
    spin_up = SPIN_UP;
}

void Fds::apply_control() {
    b.set_mirroring(horizontal_if(control & HORIZONTAL));
    if (!motor_on() || !side) park();
    if (!(control & TRANSFER)) {
        synced = byte_flag = crc_error = false;
        crc = 0;
    }
    if (!(control & CRC_CONTROL)) crc_sent = 0;
}

/// One byte time.
void Fds::byte() {
    const std::optional<u64> position = move_head();
    const bool recorded = position && *position < sides[*side].size();
    if (control & READ_MODE) {
        if (position) read_transfer(recorded ? sides[*side][*position] : 0);
        return;
    }
    // The adapter shifts its bits out whether or not there is anything to take them.
    const u8 data = write_transfer();
    if (!recorded || write_protected) return;
    sides[*side].write(*position, data);
    written[*side].set = true;
}

/// Answers the place on the track that the head passed over, if it is on one.
std::optional<u64> Fds::move_head() {
    if (!motor_on() || !side) park();
    else if (head)
        return std::exchange(*head, *head + 1 < std::max(sides[*side].size(), revolution) ? *head + 1 : 0);
    else if (--spin_up == 0) head = 0;
    return std::nullopt;
}

void Fds::read_transfer(u8 data) {
    if (!(control & TRANSFER)) return;
    if (synced) {
        read_latch = data;
        byte_flag = true;
        crc = fds_disk::crc_step(crc, data);
        if (control & CRC_CONTROL) crc_error = crc != 0; // A block followed by its own CRC leaves no remainder.
    } else if (data != 0) {
        synced = true;
        crc = fds_disk::crc_step(0, data);
    }
}

u8 Fds::write_transfer() {
    if (!(control & TRANSFER)) return 0;
    byte_flag = true;
    if (control & CRC_CONTROL) {
        const u32 sent = crc_sent++;
        return sent < 2 ? crc >> 8 * sent : 0;
    }
    crc = fds_disk::crc_step(crc, write_latch);
    return write_latch;
}

} // namespace trevane::cartridge::fds
