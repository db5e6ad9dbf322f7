/*
 * Gives a test a temporary folder that is removed with its contents when the object goes, and
 * writes plain or ZIP files into it. ScopedVariable does the same for the environment, as its
 * destructor sets the earlier value again.
 */
#include "support/scratch.hpp"

#include <fstream>
#include <minizip/zip.h>

#include "text.hpp"

namespace trevane::test {
namespace {

Path new_folder() {
    // The name is not UTF-8, so that every test also shows that paths keep their bytes.
    std::string name = std::filesystem::temp_directory_path() / "trevane-\xE9-XXXXXX";
    // mkdtemp replaces the X's in place, so `name` then holds the real path.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make " + name);
    return name;
}

} // namespace

ScratchFolder::ScratchFolder() : path(new_folder()) {}

ScratchFolder::~ScratchFolder() {
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

Path ScratchFolder::write(const Path& name, ByteSpan bytes) const {
    const Path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is closed before its path is returned.
    std::ofstream(file, std::ios::binary) << as_text(bytes);
    return file;
}

Path ScratchFolder::write_zip(const Path& name, const std::vector<const char*>& entries, ByteSpan contents) const {
    const Path file = path / name;
    const zipFile archive = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
    for (const char* entry : entries) {
        zipOpenNewFileInZip(archive, entry, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(archive, contents.data(), contents.size());
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return file;
}

void ScopedVariable::set(const std::optional<std::string>& value) const {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

} // namespace trevane::test
