/*
 * Declares the binary contract between the emulator core and whatever front end loads it. The
 * front end hands over callbacks and then drives the core through the exported C functions; the
 * core answers through those callbacks and asks for services with numbered commands, whose data
 * pointer has a type that depends on the command. Both sides are compiled separately, so values,
 * field order and field types must stay as the interface fixes them.
 */
#pragma once

// The libretro interface, version 1, as far as this core uses it. The core and the headless front end share it.

#include <cstddef>
#include <cstdint>

namespace trevane_libretro::abi {

inline constexpr unsigned API_VERSION = 1;
inline constexpr unsigned MEMORY_SAVE_RAM = 0;
inline constexpr unsigned REGION_NTSC = 0;
inline constexpr unsigned REGION_PAL = 1;
inline constexpr int PIXEL_FORMAT_XRGB8888 = 1;

/// What a core can ask of the environment callback, with the data that each command points to.
enum Command : unsigned {
    // The numbers have gaps because they belong to the interface, which knows more commands than
    // these. The callback sees an untyped pointer, so passing the wrong type for a command
    // compiles without complaint.
    SET_MESSAGE = 6,                     ///< `Message`
    GET_SYSTEM_DIRECTORY = 9,            ///< `const char*`, filled in
    SET_PIXEL_FORMAT = 10,               ///< `int`
    SET_INPUT_DESCRIPTORS = 11,          ///< `InputDescriptor`s, up to one without a description
    SET_DISK_CONTROL_INTERFACE = 13,     ///< `DiskControl`
    GET_VARIABLE = 15,                   ///< `Variable`, its value filled in
    SET_VARIABLES = 16,                  ///< `Variable`s, up to one without a key
    GET_VARIABLE_UPDATE = 17,            ///< `bool`, filled in
    GET_SAVE_DIRECTORY = 31,             ///< `const char*`, filled in
    SET_DISK_CONTROL_EXT_INTERFACE = 58, ///< `ExtendedDiskControl`
};

enum Device : unsigned { JOYPAD = 1, MOUSE = 2, KEYBOARD = 3, LIGHTGUN = 4, ANALOG = 5 };

// The controls of each device. The keyboard's are key codes.
namespace joypad {
// The value 1 is another button of the interface that is not used here, so `SELECT` needs its
// explicit 2. The rest count on from there, up to 11 for `R`, and inserting a name would shift
// those after it.
enum : unsigned { B = 0, SELECT = 2, START, UP, DOWN, LEFT, RIGHT, A, X, L, R };
}
namespace mouse {
enum : unsigned { X, Y, LEFT, RIGHT };
}
namespace lightgun {
// `SCREEN_Y`, `IS_OFFSCREEN` and `RELOAD` follow as 14, 15 and 16.
enum : unsigned { TRIGGER = 2, SCREEN_X = 13, SCREEN_Y, IS_OFFSCREEN, RELOAD };
}
namespace analog {
enum : unsigned { X, Y };
}

struct SystemInfo {
    const char* library_name;
    const char* library_version;
    const char* valid_extensions;
    bool need_fullpath;
    bool block_extract;
};

struct AvInfo {
    struct {
        unsigned base_width, base_height, max_width, max_height;
        float aspect_ratio;
    } geometry;
    struct {
        double fps, sample_rate;
    } timing;
};

struct Game {
    const char* path;
    const void* data;
    std::size_t size;
    const char* meta;
};

struct Variable {
    const char* key;
    const char* value;
};

struct Message {
    const char* text;
    unsigned frames;
};

struct InputDescriptor {
    // These are the same four numbers that `InputState` takes, so a description matches the
    // control that is read with them.
    unsigned port, device, index, id;
    const char* description;
};

struct DiskControl {
    bool (*set_eject_state)(bool ejected);
    bool (*get_eject_state)();
    unsigned (*get_image_index)();
    bool (*set_image_index)(unsigned index);
    unsigned (*get_num_images)();
    bool (*replace_image_index)(unsigned index, const Game* game);
    bool (*add_image_index)();
};

struct ExtendedDiskControl {
    // Embedded first, so the members of the plain interface keep their offsets.
    DiskControl basic;
    bool (*set_initial_image)(unsigned index, const char* path);
    bool (*get_image_path)(unsigned index, char* path, std::size_t length);
    bool (*get_image_label)(unsigned index, char* label, std::size_t length);
};

using Environment = bool (*)(unsigned command, void* data);
using VideoRefresh = void (*)(const void* pixels, unsigned width, unsigned height, std::size_t pitch);
using AudioSample = void (*)(std::int16_t left, std::int16_t right);
using AudioSampleBatch = std::size_t (*)(const std::int16_t* samples, std::size_t frames);
using InputPoll = void (*)();
using InputState = std::int16_t (*)(unsigned port, unsigned device, unsigned index, unsigned id);

#pragma GCC visibility push(default)
extern "C" {
unsigned retro_api_version() noexcept;
void retro_get_system_info(SystemInfo* info) noexcept;
void retro_get_system_av_info(AvInfo* info) noexcept;
unsigned retro_get_region() noexcept;

void retro_set_environment(Environment callback) noexcept;
void retro_set_video_refresh(VideoRefresh callback) noexcept;
void retro_set_audio_sample(AudioSample callback) noexcept;
void retro_set_audio_sample_batch(AudioSampleBatch callback) noexcept;
void retro_set_input_poll(InputPoll callback) noexcept;
void retro_set_input_state(InputState callback) noexcept;
void retro_set_controller_port_device(unsigned port, unsigned device) noexcept;

void retro_init() noexcept;
void retro_deinit() noexcept;
bool retro_load_game(const Game* game) noexcept;
bool retro_load_game_special(unsigned type, const Game* games, std::size_t count) noexcept;
void retro_unload_game() noexcept;
void retro_run() noexcept;
void retro_reset() noexcept;

// The front end sizes its buffer by this, so it has to cover the largest state of the loaded game,
// not just the present one.
std::size_t retro_serialize_size() noexcept;
bool retro_serialize(void* buffer, std::size_t size) noexcept;
bool retro_unserialize(const void* buffer, std::size_t size) noexcept;
// The front end reads and writes this memory directly, between calls into the core.
void* retro_get_memory_data(unsigned id) noexcept;
std::size_t retro_get_memory_size(unsigned id) noexcept;

void retro_cheat_reset() noexcept;
void retro_cheat_set(unsigned index, bool enabled, const char* code) noexcept;
}
#pragma GCC visibility pop

} // namespace trevane_libretro::abi
