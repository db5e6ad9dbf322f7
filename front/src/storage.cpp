/*
 * Loads and saves what two attached devices hold, the Turbo File and the cassette deck. `load`
 * works out the paths and fills the device that is attached; `frame` watches the deck's keys and
 * the autosave counter; `save` writes through `replace_file`. `turbo_saved` is compared with the
 * Turbo File's memory to tell whether a write is due.
 */
#include "storage.hpp"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "peripherals/keyboards.hpp"
#include "peripherals/turbo_file.hpp"
#include "tape_text.hpp"
#include "text.hpp"

namespace trevane_libretro::storage {

namespace {

using peripherals::DataRecorder;
using peripherals::TurboFile;

constexpr u32 AUTOSAVE_FRAMES = 60;
constexpr u64 FILE_LIMIT = 512 * MiB;

TurboFile* turbo_file(System& system) { return dynamic_cast<TurboFile*>(system.board().ports.expansion.get()); }

DataRecorder* recorder(System& system) {
    auto* keyboard = dynamic_cast<peripherals::FamilyBasicKeyboard*>(system.board().ports.expansion.get());
    return keyboard && keyboard->recorder ? &*keyboard->recorder : nullptr;
}

/// Writes beside the file and then renames, so that a full disk or a power cut leaves the old contents.
bool replace_file(const Path& path, ByteSpan bytes) {
    std::error_code unresolved;
    Path target = std::filesystem::canonical(path, unresolved); // A symbolic link stays one.
    if (unresolved) target = path;
    // In the target's own directory, since `rename` cannot cross file systems.
    const Path temporary = target.parent_path() / (".trevane-" + std::to_string(getpid()));

    std::remove(temporary.c_str());
    // The `x` refuses a file that already exists, hence the removal of any leftover first; the `e`
    // closes the descriptor in programs that the process starts.
    FILE* file = std::fopen(temporary.c_str(), "wxe");
    if (!file) return false;
    if (struct stat old = {}; stat(target.c_str(), &old) == 0) fchmod(fileno(file), old.st_mode);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // `fclose` is tested first so that the file is closed even when writing failed. The rename
    // happens only once every byte has been flushed and synced.
    if (std::fclose(file) == 0 && written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

// Stores the new state and compares it with the old: a key held for three frames counts on the
// first only.
bool newly_pressed(bool& held, bool down) { return !std::exchange(held, down) && down; }

} // namespace

Storage Storage::load(System& system, const std::optional<Path>& save_directory,
                      const std::optional<Path>& game_path) {
    Storage storage;
    if (!save_directory && !game_path) return storage;
    const Path directory = save_directory ? *save_directory : game_path->parent_path();
    storage.turbo_path = directory / "turbo-file.sav";
    // The extension is kept: `game.nes` gives `game.nes.tape`.
    if (game_path && game_path->has_filename()) storage.tape_path = directory / (game_path->filename() += ".tape");

    if (TurboFile* turbo = turbo_file(system)) {
        if (Result<Bytes> file = read_file(*storage.turbo_path, FILE_LIMIT)) {
            // A short file is padded with zeros and a long one is cut, so the memory keeps its
            // size.
            file->resize(TurboFile::SIZE);
            turbo->data = *file;
        } else {
            storage.turbo_unread = path_exists(*storage.turbo_path);
        }
        storage.turbo_saved = turbo->data;
    }

    if (DataRecorder* deck = recorder(system); deck && storage.tape_path)
        if (const Result<Bytes> file = read_file(*storage.tape_path, FILE_LIMIT))
            if (std::optional<Tape> tape = parse_tape(as_text(*file))) deck->tape = std::move(*tape);
    return storage;
}

void Storage::save(System& system) {
    if (const TurboFile* turbo = turbo_file(system); turbo && turbo_path) {
        // A file that could not be read is left alone until the memory changes, so that untouched
        // memory does not replace it.
        const bool keep_file = turbo_unread && turbo->data == turbo_saved;
        if (!keep_file && replace_file(*turbo_path, turbo->data)) {
            // Only after a successful write, so a failed one is tried again at the next autosave.
            turbo_saved = turbo->data;
            turbo_unread = false;
        }
    }
    // While the deck is empty its file is not written, which also spares a tape that `load` could
    // not parse.
    if (const DataRecorder* deck = recorder(system); deck && tape_path && !deck->tape.empty())
        replace_file(*tape_path, as_bytes(tape_json(deck->tape)));
}

std::optional<std::string> Storage::frame(System& system, const host::HostInput& input) {
    const bool play = newly_pressed(f9_held, input.key("K_F9"));
    const bool record = newly_pressed(f10_held, input.key("K_F10"));
    std::optional<std::string> notice;
    // With both keys pressed at once, play wins.
    if (play || record) notice = tape_key(system, !play);

    if (++frames == AUTOSAVE_FRAMES) {
        frames = 0;
        if (const TurboFile* turbo = turbo_file(system); turbo && turbo->data != turbo_saved) save(system);
    }
    return notice;
}

std::optional<std::string> Storage::tape_key(System& system, bool record) {
    DataRecorder* deck = recorder(system);
    if (!deck) return std::nullopt;
    // While the deck runs, either key stops it, and the tape is saved at that point.
    if (deck->mode != peripherals::TapeMode::Stop) {
        deck->stop();
        save(system);
        return "tape: stopped";
    }
    const Ticks now = system.board().ppu.time;
    if (record) deck->record(now);
    else deck->play(now);
    return record ? "tape: recording" : "tape: playing";
}

} // namespace trevane_libretro::storage
