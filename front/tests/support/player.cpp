#include "support/player.hpp"

#include <algorithm>
#include <cstdlib>

namespace trevane::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // The name is not UTF-8, so that every test also shows that paths keep their bytes.
    std::string name = fs::temp_directory_path() / "trevane-\xE9-XXXXXX";
    if (!mkdtemp(name.data())) stop("cannot make a scratch folder");
    path = name;
}

ScratchFolder::~ScratchFolder() { fs::remove_all(path); }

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
