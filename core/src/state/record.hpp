#pragma once

/// The record encoding of save states: positional, little-endian, untagged.
///
/// A saved part names its fields once, and that one list serves both directions:
///
///     void record(auto& r) { r(b, fixed(bus_conflicts), below(8, select)); }
///
/// A record is always read into a copy of the live part. Fields that the list leaves out therefore keep their
/// live values, and a check can compare what it reads with what is there. Checks never change the bytes, and
/// must never refuse what the part itself can produce.

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "types.hpp"

namespace trevane::state {

static_assert(std::endian::native == std::endian::little, "numbers are copied to and from records as they lie");

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
struct Fixed {
    T& value;
};
template <class T>
struct FixedShape {
    T& value;
};
template <class T, class Test>
struct Checked {
    T& value;
    Test accepts;
};

} // namespace trevane::state

namespace trevane {

/// Set at construction: a state must hold the live value.
template <class T>
state::Fixed<T> fixed(T& value) {
    return {value};
}

/// A vector whose length, an optional whose presence or a variant whose alternative is set at construction.
/// The contents are read into the live ones, so their own `fixed` fields are compared too.
template <class T>
state::FixedShape<T> fixed_shape(T& value) {
    return {value};
}

/// This and the three checks below apply to each element of an array, vector or optional.
template <class T, class Test>
state::Checked<T, Test> such_that(Test accepts, T& value) {
    return {value, accepts};
}

/// An index, shift or counter in 0 to `limit` - 1.
template <class T>
auto below(u64 limit, T& value) {
    return such_that([limit](auto x) { return std::cmp_greater_equal(x, 0) && std::cmp_less(x, limit); }, value);
}

/// A number in `low` to `high`, both included.
template <class Low, class High, class T>
auto within(Low low, High high, T& value) {
    return such_that(
        [low, high]<class X>(X x) {
            if constexpr (std::is_floating_point_v<X>) return x >= low && x <= high;
            else return std::cmp_greater_equal(x, low) && std::cmp_less_equal(x, high);
        },
        value);
}

/// An enumeration, given its last enumerator.
template <class Enum, class T>
auto up_to(Enum last, T& value) {
    return such_that([last](Enum x) { return static_cast<u32>(x) <= static_cast<u32>(last); }, value);
}

} // namespace trevane

namespace trevane::state {

class Writer {
public:
    static constexpr bool loading = false;

    template <class... Fields>
    void operator()(const Fields&... fields) {
        (field(fields), ...);
    }
    void require(bool, const char* = nullptr) {}
    bool loaded() const { return false; }

    Bytes finish() && { return std::move(out); }

private:
    void append(const void* data, std::size_t size);

    template <class T>
    void field(const T& value) {
        if constexpr (std::is_arithmetic_v<T>) append(&value, sizeof value);
        else if constexpr (std::is_enum_v<T>) field(static_cast<u32>(value));
        else const_cast<T&>(value).record(*this); // The list is shared with reading; writing changes nothing.
    }
    template <class T, std::size_t N>
    void field(const std::array<T, N>& array) {
        elements(array);
    }
    template <class T>
    void field(const std::vector<T>& list) {
        field(u64{list.size()});
        elements(list);
    }
    template <class T>
    void field(const std::optional<T>& optional) {
        field(optional.has_value());
        if (optional) field(*optional);
    }
    template <class... Ts>
    void field(const std::variant<Ts...>& variant) {
        field(static_cast<u32>(variant.index()));
        std::visit([this](const auto& alternative) { this->field(alternative); }, variant);
    }
    template <class A, class B>
    void field(const std::pair<A, B>& pair) {
        (*this)(pair.first, pair.second);
    }
    void field(ByteSpan bytes);
    void field(const std::string& text);
    void field(const std::set<std::string>& texts);

    template <class T>
    void field(const Fixed<T>& check) {
        field(check.value);
    }
    template <class T>
    void field(const FixedShape<T>& check) {
        field(check.value);
    }
    template <class T, class Test>
    void field(const Checked<T, Test>& check) {
        field(check.value);
    }

    template <class List>
    void elements(const List& list) {
        using T = typename List::value_type;
        if constexpr (std::is_arithmetic_v<T>) append(list.data(), list.size() * sizeof(T));
        else
            for (const T& element : list) field(element);
    }

    Bytes out;
};

/// The first fault sticks: nothing more is read after it, and the half-read copy is thrown away.
class Reader {
public:
    static constexpr bool loading = true;

    explicit Reader(ByteSpan bytes) : in(bytes) {}

    template <class... Fields>
    void operator()(Fields&&... fields) {
        static_assert(!(std::is_enum_v<std::remove_cvref_t<Fields>> || ...), "say `up_to` or `fixed`");
        (field(fields), ...);
    }

    /// For a rule that ties several fields together.
    void require(bool holds, const char* reason = "a value that this part cannot hold") {
        if (!holds) refuse(reason);
    }

    /// Whether all has gone well so far; only then may what was read be used to rebuild unsaved fields.
    bool loaded() const { return fault == nullptr; }

    Result<> result() const;
    ByteSpan rest() const { return in; }

private:
    void refuse(const char* reason);
    ByteSpan take(u64 size);
    void copy_to(void* data, std::size_t size);
    u64 count();

    template <class T>
    void field(T& value) {
        if constexpr (Integer<T>) copy_to(&value, sizeof value);
        else if constexpr (std::is_enum_v<T>) {
            u32 index = 0;
            field(index);
            value = static_cast<T>(index);
            require(static_cast<u32>(value) == index);
        } else value.record(*this);
    }
    template <class T, std::size_t N>
    void field(std::array<T, N>& array) {
        elements(array);
    }
    template <class T>
    void field(std::vector<T>& list) {
        // Memory is never reserved on the word of a count: the list grows only as far as the input reaches.
        const u64 length = count();
        list.clear();
        if constexpr (Integer<T>) {
            const ByteSpan bytes = take(length * sizeof(T));
            list.resize(bytes.size() / sizeof(T));
            if (!bytes.empty()) std::memcpy(list.data(), bytes.data(), bytes.size());
        } else
            while (list.size() < length && loaded()) field(list.emplace_back());
    }
    template <class T>
    void field(std::optional<T>& optional) {
        bool present = false;
        field(present);
        if (!present) return optional.reset();
        if (!optional) optional = T{};
        field(*optional);
    }
    template <class... Ts>
    void field(std::variant<Ts...>& variant) {
        u32 index = 0;
        (*this)(below(sizeof...(Ts), index));
        if (!loaded()) return;
        if (index != variant.index()) variant = std::array{std::variant<Ts...>{Ts{}}...}[index];
        std::visit([this](auto& alternative) { this->field(alternative); }, variant);
    }
    template <class A, class B>
    void field(std::pair<A, B>& pair) {
        field(pair.first);
        field(pair.second);
    }
    void field(bool& flag);
    void field(double& number);  ///< Only finite numbers are accepted.
    void field(ByteSpan& bytes); ///< A byte vector, as a view into the input.
    void field(std::string& text);
    void field(std::set<std::string>& texts);

    template <class T>
    void field(Fixed<T>& check) {
        const T live = check.value;
        field(check.value);
        require(check.value == live);
    }
    template <class T>
    void field(FixedShape<std::vector<T>>& check) {
        require(count() == check.value.size());
        elements(check.value);
    }
    template <class T>
    void field(FixedShape<std::optional<T>>& check) {
        bool present = check.value.has_value();
        (*this)(fixed(present));
        if (check.value) field(*check.value);
    }
    template <class... Ts>
    void field(FixedShape<std::variant<Ts...>>& check) {
        u32 index = check.value.index();
        (*this)(fixed(index));
        std::visit([this](auto& alternative) { this->field(alternative); }, check.value);
    }
    template <class T, class Test>
    void field(Checked<T, Test>& check) {
        field(check.value);
        require(all(check.value, check.accepts));
    }

    template <class List>
    void elements(List& list) {
        using T = typename List::value_type;
        if constexpr (Integer<T>) copy_to(list.data(), list.size() * sizeof(T));
        else
            for (T& element : list) field(element);
    }

    template <class T>
    static bool all(const T& value, const auto& accepts) {
        if constexpr (requires { value.has_value(); }) return !value || all(*value, accepts);
        else if constexpr (requires { value.begin(); }) {
            bool accepted = true;
            for (const auto& element : value) accepted &= all(element, accepts);
            return accepted;
        } else return accepts(value);
    }

    ByteSpan in;
    const char* fault = nullptr;
};

template <class T>
Bytes encode(const T& value) {
    Writer writer;
    writer(value);
    return std::move(writer).finish();
}

/// Reads the record at the start of `bytes`, ignoring whatever follows it. A failure leaves `copy` half read.
template <class T>
Result<> read_into(T& copy, ByteSpan bytes) {
    Reader reader(bytes);
    reader(copy);
    return reader.result();
}

/// A copy of `live` that holds the record.
template <class T>
Result<T> decode(ByteSpan bytes, T live = {}) {
    if (const Result<> read = read_into(live, bytes); !read) return fail(read.error());
    return live;
}

} // namespace trevane::state
