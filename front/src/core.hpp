#pragma once

#include "environment.hpp"
#include "peripherals/plug.hpp"
#include "save_ram.hpp"
#include "storage.hpp"
#include "switcher_history.hpp"

namespace trevane_libretro {

inline constexpr u32 SAMPLE_RATE = 44100;

/// The loaded game: a console, and the buffers through which the front end sees it.
class Core {
public:
    /// Takes over a console fresh from `System::from_rom`, and sets it up as the front end's options and
    /// directories say.
    Core(std::unique_ptr<System> console, abi::Environment environment, const std::optional<Path>& game_path);

    void run_frame(const Callbacks& callbacks);
    void save_side_files() { storage.save(*system); }

    /// A state in a buffer is its length in four bytes, the state itself, and zeros.
    std::size_t serialize_size() const { return state_size; }
    bool serialize(std::span<u8> buffer);
    bool unserialize(ByteSpan buffer);

    std::unique_ptr<System> system;
    SaveRam save_ram;

private:
    void take_input(const Callbacks& callbacks);
    void show_notices(abi::Environment environment);
    void send_picture(abi::VideoRefresh video_refresh);
    void send_sound(abi::AudioSampleBatch audio_sample_batch);

    std::array<u32, 512> palette; ///< In XRGB8888, as `frame` is.
    std::array<u32, Ppu::WIDTH * Ppu::HEIGHT> frame = {};
    std::vector<i16> audio;
    storage::Storage storage;
    peripherals::Plugged plugged;
    std::size_t state_size;
    SwitcherHistory switcher_history; ///< Of the states that this game has handed out.

    /// Until the first frame the save RAM, not the cartridge, holds the player's save.
    bool battery_pushed = false;
};

/// Held for the whole of every entry point that touches the game.
inline constinit Locked<std::unique_ptr<Core>> CORE;

/// `operation(core)` under the lock. Without a game, or when memory runs out, the answer is false, 0 or null.
template <class Operation, class Answer = std::invoke_result_t<Operation, Core&>>
Answer with_core(Operation operation) try {
    const auto core = CORE.lock();
    return *core ? operation(**core) : Answer();
} catch (const std::bad_alloc&) {
    return Answer();
}

/// Gives a disk game its side switcher, or takes it away. One that is at work carries on.
void apply_auto_disk(System& system, bool enabled);

/// The nearest 16-bit level, halves going to the even one.
i16 to_pcm(double sample);

} // namespace trevane_libretro
