#pragma once

#include <memory>

#include "state/record.hpp"

namespace trevane::state {

/// A saved part that its owner holds behind an interface: a cartridge or a controller-port device.
class Snapshot {
public:
    virtual ~Snapshot() = default;

    virtual Bytes save_state() const = 0;

    /// Takes the whole record over, or fails and changes nothing.
    Result<> load_state(ByteSpan bytes) {
        auto decoded = decode_state(bytes);
        if (!decoded) return fail(decoded.error());
        adopt(**decoded);
        return {};
    }

    /// The two halves of `load_state`, for an owner of several parts that must load all of them or none.
    virtual Result<std::unique_ptr<Snapshot>> decode_state(ByteSpan bytes) const = 0;
    virtual void adopt(Snapshot& decoded) = 0;
};

/// Implements the `Snapshot` side of `Interface` from the field list `T::record`.
template <class T, class Interface>
class Recorded : public Interface {
public:
    Bytes save_state() const final { return encode(self()); }

    Result<std::unique_ptr<Snapshot>> decode_state(ByteSpan bytes) const final {
        T* copy = new T(self());
        std::unique_ptr<Snapshot> decoded(copy);
        if (const Result<> read = read_into(*copy, bytes); !read) return fail(read.error());
        return decoded;
    }

    void adopt(Snapshot& decoded) final { self() = std::move(static_cast<T&>(decoded)); }

protected:
    T& self() { return static_cast<T&>(*this); }
    const T& self() const { return static_cast<const T&>(*this); }
};

} // namespace trevane::state
