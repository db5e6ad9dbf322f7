/*
 * Connects the libretro entry points to the one running `Core`. The setters store callbacks in
 * `CALLBACKS`, `load_game` builds a `Core` and puts it in `CORE`, `retro_run` advances it by a
 * frame, and `retro_unload_game` saves its side files and drops it. The environment callback
 * should arrive before a game loads, since the pixel format, the button labels and the system
 * directory all go through it.
 */
#include <cstdlib>

#include "core.hpp"
#include "disk.hpp"
#include "input.hpp"

namespace trevane_libretro {

namespace {

constexpr u32 NTSC_LINES = 262;

/// The loader finds the BIOS and the database through the process's environment, where the user's choice comes
/// first.
void offer_file(const char* variable, const Path& path) {
    std::error_code ignored;
    // Without overwriting, a value that is already set wins. A path that cannot be examined counts
    // as no regular file, and the variable stays as it was.
    if (std::filesystem::is_regular_file(path, ignored)) setenv(variable, path.c_str(), /*overwrite=*/false);
}

bool load_game(ByteSpan image, const std::optional<Path>& path) {
    const abi::Environment environment = CALLBACKS.copy().environment;
    // With no environment callback the request is skipped, not failed; a callback that refuses the
    // format ends the load.
    if (environment && !tell(environment, abi::SET_PIXEL_FORMAT, &abi::PIXEL_FORMAT_XRGB8888)) return false;
    input::describe(environment);

    // This has to come before the `System` is built, as the loader reads these variables.
    if (const std::optional<Path> system_directory = directory(environment, abi::GET_SYSTEM_DIRECTORY)) {
        offer_file("TREVANE_FDS_BIOS", *system_directory / "disksys.rom");
        offer_file("TREVANE_NES20DB", *system_directory / "trevane" / "nes20db.xml");
    }

    const Result<Machine> machine = System::machine_for(image);
    // A failure here or just below returns before `CORE` is touched, so the game that was running
    // stays loaded.
    if (!machine) return false;
    Result<std::unique_ptr<System>> system = System::from_rom(image, *machine, std::nullopt);
    if (!system) return false;

    // The new game may share a side file with the one that it replaces.
    with_core([](Core& running) { running.save_side_files(); });
    auto core = std::make_unique<Core>(std::move(*system), environment, path);
    *disk::CHOSEN.lock() = 0;
    *CORE.lock() = std::move(core);
    return true;
}

Timing current_timing() {
    const auto core = CORE.lock();
    // With no game loaded, the answer is the Famicom's timing.
    return *core ? (*core)->system->board().machine.timing : Machine::famicom().timing;
}

std::span<u8> memory(unsigned id) {
    if (id != abi::MEMORY_SAVE_RAM) return {};
    return with_core([](Core& core) { return core.save_ram.bytes(); });
}

} // namespace

unsigned abi::retro_api_version() noexcept { return API_VERSION; }

void abi::retro_get_system_info(SystemInfo* info) noexcept {
    *info = {"trevane", "0.1.0", "nes|fds|qd", /*need_fullpath=*/false, /*block_extract=*/false};
}

void abi::retro_get_system_av_info(AvInfo* info) noexcept {
    const Timing timing = current_timing();
    // Master-clock ticks in one frame; the clock divided by them is the refresh rate. For example,
    // a divider of 4, 262 lines and 341 dots make 357,368 ticks, which at 21.477 MHz is about 60.1
    // frames a second.
    const double ticks_per_frame = timing.ppu_divider * timing.lines * Timing::DOTS_PER_LINE;
    info->geometry = {Ppu::WIDTH, Ppu::HEIGHT, Ppu::WIDTH, Ppu::HEIGHT, 4.0f / 3.0f};
    info->timing = {timing.master_hz / ticks_per_frame, SAMPLE_RATE};
}

unsigned abi::retro_get_region() noexcept {
    return current_timing().lines == NTSC_LINES ? REGION_NTSC : REGION_PAL;
}

void abi::retro_set_environment(Environment callback) noexcept {
    CALLBACKS.lock()->environment = callback;
    declare_options(callback);
    // The extended interface adds side labels; a front end that refuses it is offered the basic
    // part of the same record.
    if (!tell(callback, SET_DISK_CONTROL_EXT_INTERFACE, &disk::CONTROL))
        tell(callback, SET_DISK_CONTROL_INTERFACE, &disk::CONTROL.basic);
}

void abi::retro_set_video_refresh(VideoRefresh callback) noexcept { CALLBACKS.lock()->video_refresh = callback; }

void abi::retro_set_audio_sample_batch(AudioSampleBatch callback) noexcept {
    CALLBACKS.lock()->audio_sample_batch = callback;
}

void abi::retro_set_input_poll(InputPoll callback) noexcept { CALLBACKS.lock()->input_poll = callback; }

void abi::retro_set_input_state(InputState callback) noexcept { CALLBACKS.lock()->input_state = callback; }

bool abi::retro_load_game(const Game* game) noexcept try {
    if (!game || !game->data) return false;
    const ByteSpan image(static_cast<const u8*>(game->data), game->size);
    return load_game(image, game->path ? std::optional<Path>(game->path) : std::nullopt);
} catch (const std::bad_alloc&) {
    // Running out of memory counts as a failed load. An exception that escaped would end the
    // process, since the function is `noexcept`.
    return false;
}

void abi::retro_unload_game() noexcept {
    // Saving comes first, for the next statement destroys the `Core` and what its devices hold.
    with_core([](Core& core) { core.save_side_files(); });
    *CORE.lock() = nullptr;
}

void abi::retro_deinit() noexcept { retro_unload_game(); }

void abi::retro_run() noexcept {
    const Callbacks callbacks = CALLBACKS.copy();
    std::optional<bool> auto_disk;
    // The front end is asked before the core is taken. An empty `auto_disk` means that no option
    // changed, and the switcher's setting is left alone.
    if (options_changed(callbacks.environment)) auto_disk = auto_disk_option(callbacks.environment);
    with_core([&](Core& core) {
        if (auto_disk) apply_auto_disk(*core.system, *auto_disk);
        core.run_frame(callbacks);
    });
}

void abi::retro_reset() noexcept {
    with_core([](Core& core) { core.system->reset(); });
}

std::size_t abi::retro_serialize_size() noexcept {
    return with_core([](Core& core) { return core.serialize_size(); });
}

bool abi::retro_serialize(void* buffer, std::size_t size) noexcept {
    return buffer && with_core([&](Core& core) { return core.serialize({static_cast<u8*>(buffer), size}); });
}

bool abi::retro_unserialize(const void* buffer, std::size_t size) noexcept {
    return buffer &&
           with_core([&](Core& core) { return core.unserialize({static_cast<const u8*>(buffer), size}); });
}

void* abi::retro_get_memory_data(unsigned id) noexcept {
    const std::span<u8> bytes = memory(id);
    return bytes.empty() ? nullptr : bytes.data();
}

std::size_t abi::retro_get_memory_size(unsigned id) noexcept { return memory(id).size(); }

// Sound goes out in batches, devices are chosen by an option, and there are no cheats or special games.
void abi::retro_init() noexcept {}
void abi::retro_set_audio_sample(AudioSample) noexcept {}
void abi::retro_set_controller_port_device(unsigned, unsigned) noexcept {}
bool abi::retro_load_game_special(unsigned, const Game*, std::size_t) noexcept { return false; }
void abi::retro_cheat_reset() noexcept {}
void abi::retro_cheat_set(unsigned, bool, const char*) noexcept {}

} // namespace trevane_libretro
