#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "abi.hpp"

namespace trevane::headless {

namespace abi = trevane_libretro::abi;

/// The library that was built together with this front end.
std::filesystem::path built_library();

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels; ///< XRGB8888, row by row.

    std::uint32_t at(unsigned x, unsigned y) const { return pixels[y * width + x]; }
    bool operator==(const Picture&) const = default;
};

/// What the player is doing. A control stays as it is set until it is set again.
class Input {
public:
    /// `id` is one of the device's controls in `abi`, or a key code. Buttons are held by any value but 0.
    void set(abi::Device device, unsigned id, std::int16_t value = 1, unsigned port = 0);
    std::int16_t get(unsigned device, unsigned id, unsigned port) const;

    /// Points the light gun at the middle of a pixel of the 256 by 240 picture.
    void aim(unsigned x, unsigned y);

    void release_all() { values.clear(); }

private:
    std::map<std::tuple<unsigned, unsigned, unsigned>, std::int16_t> values;
};

/// A libretro front end without a screen: it opens a core with `dlopen` and speaks nothing but the ABI to it.
/// The ABI's callbacks carry no context, so only one can exist at a time.
class Frontend {
public:
    /// Throws when the library cannot be opened. The `refused` commands are those of an older front end.
    explicit Frontend(const std::filesystem::path& library = built_library(), std::set<unsigned> refused = {});
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    /// An entry point, for calls that have no wrapper here: `entry<decltype(abi::retro_reset)>("retro_reset")`.
    template <class Function>
    Function* entry(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

    void set_option(const std::string& key, const std::string& value);

    bool load(std::span<const std::uint8_t> image, const std::optional<std::filesystem::path>& path = {});
    void unload();
    void reset();

    /// Runs frames. Afterwards `picture` is the last of them, and `samples` the sound of them all.
    void run(unsigned frames = 1);

    abi::AvInfo av_info() const;
    unsigned region() const;

    /// The core's own buffer: what is written here before the first frame is the player's save.
    std::span<std::uint8_t> save_ram() const;

    /// The whole buffer that the core asks for; empty when it refuses.
    std::vector<std::uint8_t> save_state() const;
    bool load_state(std::span<const std::uint8_t> state);

    // What the core is told.
    std::optional<std::filesystem::path> system_directory;
    std::optional<std::filesystem::path> save_directory;
    std::set<unsigned> refused;
    Input input;
    std::size_t batch_limit = SIZE_MAX; ///< The most stereo frames that one audio call takes.

    // What the core has handed over.
    Picture picture;
    std::vector<std::int16_t> samples; ///< Left and right in turn.
    std::vector<std::string> messages;
    std::map<std::string, std::string> declared_options;
    std::vector<abi::InputDescriptor> descriptors;
    abi::ExtendedDiskControl disk = {};

private:
    void* symbol(const char* name) const;
    bool environment(unsigned command, void* data);
    void take_picture(const void* pixels, unsigned width, unsigned height, std::size_t pitch);
    std::size_t take_samples(const std::int16_t* first, std::size_t frames);

    std::unique_ptr<void, int (*)(void*)> library;
    std::map<std::string, std::string> options;
    bool options_changed = false;
};

} // namespace trevane::headless
