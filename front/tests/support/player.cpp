#include "support/player.hpp"

#include <algorithm>
#include <cstdlib>

/// GCC 12's leak checker guesses the extent of an opened library's thread-local storage from its address, and for
/// one address in 256 guesses wrong and crashes. The core keeps no memory alive from there, so it need not look.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace trevane::test {

namespace fs = std::filesystem;

Bytes program(const std::string& name) { return headless::read_bytes(TREVANE_BUILD_DIR "/front/" + name + ".bin"); }

Player::Player() {
    // The core sets these from the system directory, and they would outlast the test.
    unsetenv("TREVANE_FDS_BIOS");
    unsetenv("TREVANE_NES20DB");
    fs::create_directories(system / "trevane");
    fs::create_directories(saves);
    front.system_directory = system;
    front.save_directory = saves;
}

void Player::start(const Bytes& image, const Bytes& save) {
    ASSERT_TRUE(front.load(image, home.path / "game.nes"));
    ASSERT_LE(save.size(), front.save_ram().size());
    std::ranges::copy(save, front.save_ram().begin());
}

void Player::install_disk_bios(const std::string& name) {
    const Bytes cartridge = program_file(program(name));
    headless::write_bytes(system / "disksys.rom", ByteSpan(cartridge).last(8 * KiB));
}

void Player::tap(abi::Device device, unsigned id) {
    for (const bool held : {true, false}) {
        front.input.set(device, id, held);
        front.run();
    }
}

Bytes demo::image(u8 timing, u8 expansion) {
    Bytes file = headless::read_bytes(TREVANE_BUILD_DIR "/demo.nes");
    file[12] = timing;
    file[15] = expansion;
    return file;
}

} // namespace trevane::test
