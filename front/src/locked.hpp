#pragma once

#include <mutex>

namespace trevane_libretro {

/// A value that can be reached only with its mutex held: `value.lock()->member`, or for a whole scope.
template <class T>
class Locked {
public:
    class Guard {
    public:
        explicit Guard(Locked& owner) : held(owner.mutex), value(owner.value) {}
        T& operator*() const { return value; }
        T* operator->() const { return &value; }

    private:
        std::lock_guard<std::mutex> held;
        T& value;
    };

    Guard lock() { return Guard(*this); }
    T copy() { return *lock(); }

private:
    std::mutex mutex;
    T value = {};
};

} // namespace trevane_libretro
