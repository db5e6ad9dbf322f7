/*
 * Loads a libretro core as a shared library and plays the front end's part for it without a window
 * or sound. Calls into the core go through functions looked up by name, and the core answers
 * through callbacks that reach the one living `Frontend` by way of `current`. During `run` the
 * core reads `input` and leaves its picture and samples in the object, where the caller finds them
 * afterwards. Options and directories are likewise handed over when the core asks for them.
 */
#include "frontend.hpp"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <utility>

namespace trevane::headless {

using namespace abi;

namespace {

// The libretro callbacks carry no user data, so they can find their object only through a global.
// This is why a second front end is refused.
Frontend* current = nullptr;

// Without a directory the answer is a null pointer, but the command still counts as known. The
// text belongs to the front end's member, so that must not change while the core uses the pointer.
bool give_directory(const std::optional<std::filesystem::path>& directory, void* data) {
    *static_cast<const char**>(data) = directory ? directory->c_str() : nullptr;
    return true;
}

} // namespace

std::filesystem::path built_library() { return TREVANE_LIBRARY; }

void Input::set(Device device, unsigned id, std::int16_t value, unsigned port) {
    values[{device, id, port}] = value;
}

// What was never set reads as 0, a button that is not held.
std::int16_t Input::get(unsigned device, unsigned id, unsigned port) const {
    const auto found = values.find({device, id, port});
    return found == values.end() ? 0 : found->second;
}

void Input::aim(unsigned x, unsigned y) {
    // Maps the middle of a pixel to the signed 16-bit range: of 256 columns, 0 gives 128 - 32768 =
    // -32640 and 255 gives 32640. The parameters are `int` because the result can be negative.
    // Pixels must lie on the screen, or the value no longer fits.
    const auto axis = [](int pixel, int extent) { return (2 * pixel + 1) * 0x8000 / extent - 0x8000; };
    set(LIGHTGUN, lightgun::SCREEN_X, axis(x, 256));
    set(LIGHTGUN, lightgun::SCREEN_Y, axis(y, 240));
}

// The path is made absolute because `dlopen` searches the system's folders for a name without a
// slash. The version is checked before the core gets a callback, and the environment is set before
// `retro_init`, which may already use it.
Frontend::Frontend(const std::filesystem::path& path, std::set<unsigned> refused)
    : refused(std::move(refused)), library(dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW), dlclose) {
    if (!library) throw std::runtime_error(dlerror());
    if (current) throw std::logic_error("only one front end can exist at a time");
    if (entry<decltype(retro_api_version)>("retro_api_version")() != API_VERSION)
        throw std::runtime_error(path.string() + " speaks another version of libretro");

    current = this;
    entry<decltype(retro_set_environment)>("retro_set_environment")(
        [](unsigned command, void* data) { return current->environment(command, data); });
    entry<decltype(retro_set_video_refresh)>("retro_set_video_refresh")(
        [](auto... picture) { current->take_picture(picture...); });
    entry<decltype(retro_set_audio_sample_batch)>("retro_set_audio_sample_batch")(
        [](const std::int16_t* first, std::size_t frames) { return current->take_samples(first, frames); });
    entry<decltype(retro_set_input_poll)>("retro_set_input_poll")([] {});
    entry<decltype(retro_set_input_state)>("retro_set_input_state")(
        [](unsigned port, unsigned device, unsigned index, unsigned id) -> std::int16_t {
            return index == 0 ? current->input.get(device, id, port) : 0;
        });
    entry<decltype(retro_init)>("retro_init")();
}

// The body runs before the members are destroyed, so the library is still loaded for this call,
// and callbacks made during it still find `current`.
Frontend::~Frontend() {
    entry<decltype(retro_deinit)>("retro_deinit")();
    current = nullptr;
}

void Frontend::set_option(const std::string& key, const std::string& value) {
    options[key] = value;
    options_changed = true;
}

bool Frontend::load(std::span<const std::uint8_t> image, const std::optional<std::filesystem::path>& path) {
    const Game game = {path ? path->c_str() : nullptr, image.data(), image.size(), nullptr};
    return entry<decltype(retro_load_game)>("retro_load_game")(&game);
}

void Frontend::unload() { entry<decltype(retro_unload_game)>("retro_unload_game")(); }

void Frontend::reset() { entry<decltype(retro_reset)>("retro_reset")(); }

void Frontend::run(unsigned frames) {
    const auto run_frame = entry<decltype(retro_run)>("retro_run");
    // Afterwards `samples` holds the sound of this call alone, while `picture` is that of the last
    // frame.
    samples.clear();
    while (frames--) run_frame();
}

AvInfo Frontend::av_info() const {
    AvInfo info = {};
    entry<decltype(retro_get_system_av_info)>("retro_get_system_av_info")(&info);
    return info;
}

unsigned Frontend::region() const { return entry<decltype(retro_get_region)>("retro_get_region")(); }

// A view of the core's own memory and not a copy, so it shows what the game writes later, and
// writing to it changes the game's save.
std::span<std::uint8_t> Frontend::save_ram() const {
    void* data = entry<decltype(retro_get_memory_data)>("retro_get_memory_data")(MEMORY_SAVE_RAM);
    const std::size_t size = entry<decltype(retro_get_memory_size)>("retro_get_memory_size")(MEMORY_SAVE_RAM);
    return {static_cast<std::uint8_t*>(data), size};
}

// An empty vector means that the core refused to save.
std::vector<std::uint8_t> Frontend::save_state() const {
    std::vector<std::uint8_t> state(entry<decltype(retro_serialize_size)>("retro_serialize_size")());
    if (!entry<decltype(retro_serialize)>("retro_serialize")(state.data(), state.size())) state.clear();
    return state;
}

bool Frontend::load_state(std::span<const std::uint8_t> state) {
    return entry<decltype(retro_unserialize)>("retro_unserialize")(state.data(), state.size());
}

void* Frontend::symbol(const char* name) const {
    void* address = dlsym(library.get(), name);
    if (!address) throw std::runtime_error(std::string("the core has no ") + name);
    return address;
}

bool Frontend::environment(unsigned command, void* data) {
    // Comes first, so that a caller can have the core meet a front end that lacks a command which
    // is handled below.
    if (refused.contains(command)) return false;
    switch (command) {
    case SET_MESSAGE: messages.emplace_back(static_cast<const Message*>(data)->text); return true;
    case GET_SYSTEM_DIRECTORY: return give_directory(system_directory, data);
    case GET_SAVE_DIRECTORY: return give_directory(save_directory, data);
    // `take_picture` copies four bytes a pixel, so the core is held to the one format that fits.
    case SET_PIXEL_FORMAT: return *static_cast<const int*>(data) == PIXEL_FORMAT_XRGB8888;
    case SET_DISK_CONTROL_INTERFACE: disk.basic = *static_cast<const DiskControl*>(data); return true;
    case SET_DISK_CONTROL_EXT_INTERFACE: disk = *static_cast<const ExtendedDiskControl*>(data); return true;
    // Reading the flag clears it, so the core hears of a change once, however many options were
    // set.
    case GET_VARIABLE_UPDATE: *static_cast<bool*>(data) = std::exchange(options_changed, false); return true;
    case GET_VARIABLE: {
        auto& variable = *static_cast<Variable*>(data);
        const auto found = options.find(variable.key);
        // An option that was not set gives null, which leaves the core to its default.
        variable.value = found == options.end() ? nullptr : found->second.c_str();
        return true;
    }
    case SET_VARIABLES:
        // The list ends with a null key. Declarations add to earlier ones, whereas input
        // descriptors replace them.
        for (auto* variable = static_cast<const Variable*>(data); variable->key; ++variable)
            declared_options[variable->key] = variable->value;
        return true;
    case SET_INPUT_DESCRIPTORS:
        descriptors.clear();
        for (auto* descriptor = static_cast<const InputDescriptor*>(data); descriptor->description; ++descriptor)
            descriptors.push_back(*descriptor);
        return true;
    default: return false;
    }
}

// `pitch` counts bytes from one row to the next and may exceed the row itself, so rows are copied
// singly and stored without gaps. With a width of 256 and a pitch of 1056, row 2 is read from byte
// 2112 and goes to pixel 512.
void Frontend::take_picture(const void* pixels, unsigned width, unsigned height, std::size_t pitch) {
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(width * height);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&picture.pixels[y * width], static_cast<const char*>(pixels) + y * pitch,
                    width * sizeof(std::uint32_t));
}

// A frame is a pair of samples, left and right, hence the factor of 2. With a small `batch_limit`
// fewer frames are taken than offered, and the return value tells the core where to go on.
std::size_t Frontend::take_samples(const std::int16_t* first, std::size_t frames) {
    frames = std::min(frames, batch_limit);
    samples.insert(samples.end(), first, first + 2 * frames);
    return frames;
}

} // namespace trevane::headless
