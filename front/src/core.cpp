/*
 * Connects a running console to the front end: a frame goes from input through emulation to
 * notices, picture and sound, and states pass through a buffer of fixed size. The player's save
 * takes a detour, because the front end fills the save RAM after the game is loaded. It reaches
 * the cartridge with the first frame or the first saved state, and from then on each frame copies
 * the cartridge's memory back for the front end to store.
 */
#include "core.hpp"

#include <algorithm>
#include <cmath>

#include "input.hpp"
#include "peripherals/host.hpp"
#include "state/container.hpp"

namespace trevane_libretro {

namespace {

constexpr std::size_t LENGTH_BYTES = 4;

/// A paddle's position with the pointer at the left edge of the picture.
constexpr u8 PADDLE_BASE = 98;

video::Palette choose_palette(abi::Environment environment, const Timing& timing) {
    if (const std::optional<Path> system_directory = directory(environment, abi::GET_SYSTEM_DIRECTORY))
        if (auto file =
                video::load_palette(*system_directory / "trevane" / timing.palette_file, timing.swap_emphasis))
            return *file;
    return peripherals::grey_palette();
}

} // namespace

Core::Core(std::unique_ptr<System> console, abi::Environment environment, const std::optional<Path>& game_path)
    : system(std::move(console)), save_ram(system->board().cart()) {
    Board& board = system->board();
    board.set_sample_rate(SAMPLE_RATE);
    apply_auto_disk(*system, auto_disk_option(environment));

    const video::Palette colours = choose_palette(environment, board.machine.timing);
    std::ranges::transform(colours, palette.begin(), [](video::Rgb c) { return c[0] << 16 | c[1] << 8 | c[2]; });

    // The player's option wins over the device named in the ROM image; without either, the device
    // is 0.
    const u8 device = device_option(environment).value_or(system->image ? system->image->info.expansion : 0);
    plugged = host::plug_for_host(board.ports, board.machine.timing, device, board.machine.expansion_port, colours);
    storage = storage::Storage::load(*system, directory(environment, abi::GET_SAVE_DIRECTORY), game_path);

    // The devices are part of a state, so its size is known only now.
    state_size = LENGTH_BYTES + state::size_bound(*system);
}

void Core::run_frame(const Callbacks& callbacks) {
    cartridge::Cartridge& cart = system->board().cart();
    // The flag is set in the same step, so later frames do not overwrite what the game has written
    // since.
    if (!std::exchange(battery_pushed, true)) save_ram.hand_to(cart);
    take_input(callbacks);
    system->run_frames(1);
    show_notices(callbacks.environment);
    send_picture(callbacks.video_refresh);
    send_sound(callbacks.audio_sample_batch);
    save_ram.refresh_from(cart);
}

bool Core::serialize(std::span<u8> buffer) {
    // Run-ahead and rewind save before the first frame. Loading that state later must not erase the player's save.
    if (!battery_pushed) save_ram.hand_to(system->board().cart());

    const Bytes state = state::save_state(*system);
    if (buffer.size() < LENGTH_BYTES + state.size()) return false;
    // The length goes low byte first: 1234 in hexadecimal becomes 34 12 00 00.
    for (std::size_t i = 0; i < LENGTH_BYTES; ++i) buffer[i] = state.size() >> 8 * i;
    std::fill(std::ranges::copy(state, buffer.begin() + LENGTH_BYTES).out, buffer.end(), 0);
    if (const auto& switcher = system->board().auto_disk) switcher_history.saved(state, *switcher);
    return true;
}

bool Core::unserialize(ByteSpan buffer) {
    if (buffer.size() < LENGTH_BYTES) return false;
    u32 length = 0;
    for (std::size_t i = 0; i < LENGTH_BYTES; ++i) length |= u32{buffer[i]} << 8 * i;
    // The subtraction cannot wrap, as shorter buffers were turned away above.
    if (length > buffer.size() - LENGTH_BYTES) return false;

    const ByteSpan state = buffer.subspan(LENGTH_BYTES, length);
    if (!state::load_state(*system, state)) return false;
    if (auto& switcher = system->board().auto_disk) switcher_history.loaded(state, *switcher);
    // The front end must see the save that came with the state. Before the first frame this also
    // matters to `run_frame`, which will still hand the save RAM to the cartridge.
    save_ram.refresh_from(system->board().cart());
    return true;
}

void Core::take_input(const Callbacks& callbacks) {
    if (callbacks.input_poll) callbacks.input_poll();
    // Without this callback the devices keep their last input, and `storage` gets no call for the
    // frame.
    if (!callbacks.input_state) return;
    const host::HostInput input = input::read(callbacks.input_state);
    host::apply(system->board().ports, system->board().ppu, plugged, input, PADDLE_BASE);
    if (const auto notice = storage.frame(*system, input)) show(callbacks.environment, *notice);
}

void Core::show_notices(abi::Environment environment) {
    Board& board = system->board();
    if (const auto command = host::after_frame(board.ppu, plugged)) show(environment, "R.O.B.: " + *command);
    if (board.auto_disk)
        for (const std::string& message : std::exchange(board.auto_disk->messages, {})) show(environment, message);
}

void Core::send_picture(abi::VideoRefresh video_refresh) {
    const auto& picture = system->board().ppu.picture;
#pragma GCC unroll 16
    // The remainder keeps the index below 512, whatever the picture holds.
    for (std::size_t i = 0; i < picture.size(); ++i) frame[i] = palette[picture[i] % palette.size()];
    if (video_refresh) video_refresh(frame.data(), Ppu::WIDTH, Ppu::HEIGHT, Ppu::WIDTH * sizeof(u32));
}

void Core::send_sound(abi::AudioSampleBatch audio_sample_batch) {
    const std::vector<double> samples = system->take_samples();
    audio.resize(2 * samples.size());
    // The console's sound is mono, so both channels get the same level.
    for (std::size_t i = 0; i < samples.size(); ++i) audio[2 * i] = audio[2 * i + 1] = to_pcm(samples[i]);

    // The callback counts stereo pairs and may take fewer than offered. Of 735 pairs it might take
    // 512; the next call then starts at element 1024 with 223 left. An answer of 0 drops the rest,
    // since waiting could hang the frame, and `min` keeps too large an answer from passing the
    // end.
    for (std::size_t sent = 0; audio_sample_batch && sent < samples.size();) {
        const std::size_t left = samples.size() - sent;
        const std::size_t taken = audio_sample_batch(&audio[2 * sent], left);
        if (taken == 0) break;
        sent += std::min(taken, left);
    }
}

void apply_auto_disk(System& system, bool enabled) {
    Board& board = system.board();
    if (!enabled) board.auto_disk.reset();
    else if (!board.auto_disk && board.cart().fds()) board.auto_disk.emplace(*board.cart().fds());
}

i16 to_pcm(double sample) {
    // NaN would pass through `clamp`, and `lrint` has no defined result for it, so it becomes
    // silence. Otherwise 1.0 gives 32767, 2.0 is held there too, and 0.5 gives 16383.5, which
    // rounds to 16384.
    return std::isnan(sample) ? 0 : std::lrint(std::clamp(sample * 32767.0, -32768.0, 32767.0));
}

} // namespace trevane_libretro
