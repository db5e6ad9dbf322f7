#pragma once

#include "files.hpp"

namespace trevane::test {

/// A folder that lasts as long as this object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    Path write(const Path& name, ByteSpan bytes) const;

    /// A ZIP archive whose entries all hold `contents`.
    Path write_zip(const Path& name, const std::vector<const char*>& entries, ByteSpan contents) const;

    const Path path;
};

/// Sets an environment variable, or with no value unsets it, for as long as this object lasts.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name(name) { set(value); }
    ~ScopedVariable() { set(before); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    void set(const std::optional<std::string>& value) const;

private:
    const char* name;
    std::optional<std::string> before = environment(name);
};

} // namespace trevane::test
