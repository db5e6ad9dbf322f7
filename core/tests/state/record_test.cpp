/*
 * Fixes the byte layout of a record and the damage that decoding must refuse. One Sample is
 * compared with its expected bytes, then those bytes are cut short or changed one at a time.
 */
#include <gtest/gtest.h>

#include "state/record.hpp"

namespace trevane::state {
namespace {

enum class Colour : u8 { Red, Green };

struct Sample {
    // The order here is the stored order. up_to names the highest enumerator, fixed demands the
    // value that the target already has, and below(4) admits 0 to 3 for each element.
    void record(auto& r) {
        r(flag, value, name, items, extra, up_to(Colour::Green, colour), fixed(wiring), below(4, index), gain,
          shape);
    }

    bool flag = true;
    u16 value = 0x1234;
    std::string name = "abc";
    Bytes items = {1, 2};
    std::optional<u8> extra;
    Colour colour = Colour::Green;
    u8 wiring = 7;
    std::array<i8, 2> index = {0, 3};
    double gain = 1.0;
    std::variant<u8, u16> shape = u16{0xBEEF};
};

// clang-format off
const Bytes SAMPLE = {
    1,  0x34, 0x12,  3, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c',  2, 0, 0, 0, 0, 0, 0, 0, 1, 2,  0,
    1, 0, 0, 0,  7,  0, 3,  0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  1, 0, 0, 0, 0xEF, 0xBE,
};
// clang-format on

TEST(Record, HasTheStoredLayoutAndIgnoresWhatFollows) {
    EXPECT_EQ(encode(Sample{}), SAMPLE);

    Bytes longer = SAMPLE;
    longer.push_back(0xFF);
    // Differs from the default sample in every field but wiring, which is fixed and would be
    // refused. The 5 must give way to an empty optional.
    const Sample other = {false, 0, "", {9, 9, 9}, 5, Colour::Red, 7, {1, 1}, -2, u8{1}};
    EXPECT_EQ(encode(decode(longer, other).value()), SAMPLE);
}

TEST(Record, RefusesEveryKindOfDamage) {
    for (std::size_t length = 0; length < SAMPLE.size(); ++length)
        EXPECT_FALSE(decode<Sample>(ByteSpan(SAMPLE).first(length))) << length << " bytes";

    // Offset 26 makes the enumerator 0x0101, whose low byte alone would pass. Offset 39 turns the
    // top byte of 1.0 from 0x3F into 0x7F, which makes infinity.
    const struct {
        const char* name;
        std::size_t offset;
        u8 value;
    } cases[] = {
        {"flag", 0, 2},         {"not UTF-8", 12, 0xC0},    {"huge count", 21, 0xFF}, {"optional tag", 24, 2},
        {"enumerator", 25, 2},  {"wide enumerator", 26, 1}, {"fixed field", 29, 8},   {"negative index", 30, 0xFF},
        {"large index", 31, 4}, {"infinity", 39, 0x7F},     {"alternative", 40, 2},
    };
    for (const auto& c : cases) {
        Bytes damaged = SAMPLE;
        damaged[c.offset] = c.value;
        EXPECT_FALSE(decode<Sample>(damaged)) << c.name;
    }
}

} // namespace
} // namespace trevane::state
