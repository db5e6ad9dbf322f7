/*
 * Pins the picture unit's clock: frame lengths, the dots where the vblank flag and NMI change, and
 * what a reset blocks. The first tests move a bench to a line and dot, touch a register there and
 * compare time, flags or recorded calls. The last test gives two benches the same random accesses
 * and demands equal results, which holds the unit's long strides to its single steps.
 */
#include "ppu/bench.hpp"

namespace trevane::test {
namespace {

// A frame is 341 dots times the number of lines: 341 * 262 = 89342 and 341 * 312 = 106392. Frame 0
// counts as even, and ppu_divider turns dots into ticks.
TEST(PpuTiming, OnlyOddRenderedNtscFramesAreADotShort) {
    const struct {
        Machine machine;
        u8 mask;
        i64 even, odd;
    } cases[] = {
        {Machine::famicom(), 0x00, 89342, 89342},
        {Machine::famicom(), 0x08, 89342, 89341},
        {Machine::pal_nes(), 0x18, 106392, 106392},
        {Machine::dendy(), 0x18, 106392, 106392},
    };
    for (const auto& c : cases) {
        VideoBench bench(c.machine);
        bench.write(1, c.mask);
        // Going to the place where the bench already stands runs a whole frame.
        bench.go_to(0, 0);
        EXPECT_EQ(bench.ppu.time, c.even * c.machine.timing.ppu_divider);
        bench.go_to(0, 0);
        EXPECT_EQ(bench.ppu.time, (c.even + c.odd) * c.machine.timing.ppu_divider);
        EXPECT_EQ(bench.ppu.frame, 2);
    }
}

TEST(PpuTiming, TheSkipIsDecidedAtDot338) {
    for (const u32 dot : {337, 338}) {
        VideoBench bench;
        bench.go_to(0, 0);
        // This is the odd frame. Rendering switched on at dot 337 still drops a dot, while at dot
        // 338 it comes too late.
        bench.go_to(261, dot);
        bench.write(1, 0x08);
        bench.go_to(0, 0);
        EXPECT_EQ(bench.ppu.time / 4, 2 * 89342 - (dot == 337));
    }
}

// Dots end at multiples of 4 ticks, so 13 runs on to 16, and a target already passed, such as 0 at
// time 4, moves nothing.
TEST(PpuTiming, CatchingUpStopsAtTheFirstDotNotBeforeTheTarget) {
    VideoBench bench;
    for (const auto& [until, time] :
         {std::pair{1, 4}, {4, 4}, {0, 4}, {13, 16}, {28, 28}, {41, 44}, {4001, 4004}}) {
        bench.ppu.run_to(until);
        EXPECT_EQ(bench.ppu.time, time);
    }
}

TEST(PpuTiming, VblankRaisesTheFlagAndNmiUntilThePrerenderLine) {
    for (const Machine& machine : {Machine::famicom(), Machine::pal_nes(), Machine::dendy()}) {
        VideoBench bench(machine);
        bench.write(0, 0x80);
        bench.go_to(machine.timing.vblank_line, 0);
        EXPECT_FALSE(bench.ppu.nmi);
        bench.run(1);
        EXPECT_TRUE(bench.ppu.nmi);
        // NMI needs both the flag and the enable bit, so toggling bit 7 of control drops and
        // raises it within one vblank.
        bench.write(0, 0x00);
        EXPECT_FALSE(bench.ppu.nmi);
        bench.write(0, 0x80);
        bench.go_to(machine.timing.lines - 1, 0);
        EXPECT_TRUE(bench.ppu.nmi);
        // Vblank is bit 7 and sprite overflow bit 5; the next dot clears both.
        EXPECT_EQ(bench.ppu.status, 0xA0);
        bench.run(1);
        EXPECT_FALSE(bench.ppu.nmi);
        EXPECT_EQ(bench.ppu.status, 0);
    }
}

TEST(PpuTiming, AStatusReadJustBeforeVblankCancelsThatOne) {
    VideoBench bench;
    bench.write(0, 0x80);
    bench.go_to(241, 0);
    // This read comes one dot before the flag would rise, and it suppresses both flag and NMI for
    // this frame.
    EXPECT_FALSE(bench.read(2) & 0x80);
    bench.run(10);
    EXPECT_FALSE(bench.ppu.nmi);
    EXPECT_FALSE(bench.read(2) & 0x80);

    bench.go_to(241, 1);
    EXPECT_TRUE(bench.read(2) & 0x80);
    EXPECT_FALSE(bench.ppu.nmi);
    EXPECT_FALSE(bench.read(2) & 0x80);
}

TEST(PpuTiming, ResetSwitchesOffAndBlocksControlUntilThePrerenderLine) {
    VideoBench bench(Machine::nes_001(), Video::Watching);
    bench.store(0x2000, {0x55});
    bench.show(0x18, 0x80);
    bench.go_to(245, 0);
    bench.ppu.reset();
    bench.calls.clear();
    bench.write(0, 0x80);
    bench.write(1, 0x18);
    bench.seek(0x2000);
    EXPECT_FALSE(bench.ppu.nmi);
    bench.go_to(10, 0);
    EXPECT_TRUE(bench.calls.empty());
    EXPECT_EQ(bench.peek(0x2000), 0x55);
}

/// Drives one unit as the board does and another by plain steps, a dot at a time, which never takes a fast path.
class Twins {
public:
    Twins(const Machine& machine, Video video) : fast(machine, video), slow(machine, video) {
        slow.stepping = true;
    }

    void both(auto action) {
        action(fast);
        action(slow);
    }

    // Both stop at the first dot not before the target, so they stand at the same dot when
    // compared.
    void run_to(Ticks until) {
        fast.ppu.run_to(until);
        while (slow.ppu.time < until) slow.run(1);
    }

    // Clearing the calls makes each comparison cover just the stretch since the last one.
    bool agree() {
        const bool same = fast.calls == slow.calls && state::encode(fast.ppu) == state::encode(slow.ppu);
        both([](VideoBench& bench) { bench.calls.clear(); });
        return same;
    }

    VideoBench fast, slow;
};

void expect_strides_to_equal_steps(const Machine& machine, Video video, u64 seed) {
    Random random(seed);
    Twins twins(machine, video);
    const Bytes memory = random.bytes(0x2800), palette = random.bytes(32);
    Bytes oam = random.bytes(256);
    for (u32 i = 0; i < 128; i += 4) oam[i] = 40 * random.below(6) + random.below(8); // Crowds, for overflows.
    twins.both([&](VideoBench& bench) {
        bench.store(0, memory);
        bench.store(0x3F00, palette);
        bench.set_sprites(oam);
        bench.write(1, 0x1E);
    });

    // Counts cycle boundaries rather than the unit's own time, so overshooting a target by part of
    // a dot does not add up.
    Ticks time = twins.fast.ppu.time;
    for (int cycle = 0; cycle < 100'000; ++cycle) {
        if (random.below(100) == 0) {
            twins.run_to(time + machine.timing.write_phase);
            const unsigned number = random.below(8);
            const u8 previous = random.byte();
            // A random mask leaves both layers off a quarter of the time, so half of the mask
            // writes force both on.
            const u8 value = random.byte() | (number == 1 && random.below(2) ? 0x18 : 0);
            if (random.below(3) == 0) ASSERT_EQ(twins.fast.read(number), twins.slow.read(number));
            else twins.both([&](VideoBench& b) { b.ppu.write_register(number, value, true, previous, 0); });
        }
        twins.run_to(time += machine.timing.cpu_divider);
        ASSERT_EQ(twins.fast.ppu.status, twins.slow.ppu.status) << "cycle " << cycle;
        if (random.below(200) == 0) {
            ASSERT_TRUE(twins.agree()) << "line " << twins.slow.ppu.line << ", dot " << twins.slow.ppu.dot;
        }
    }
}

TEST(PpuTiming, StridesGiveExactlyWhatStepsGive) {
    u64 seed = 0;
    for (const Machine& machine : {Machine::famicom(), Machine::pal_nes(), Machine::dendy()})
        for (const Video video : {Video::Plain, Video::Watching, Video::CountingLines, Video::Intercepting}) {
            SCOPED_TRACE(++seed);
            expect_strides_to_equal_steps(machine, video, seed);
        }
}

} // namespace
} // namespace trevane::test
