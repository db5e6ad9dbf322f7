#include "peripherals/light_guns.hpp"

#include <algorithm>
#include <cmath>

#include "peripherals/screen.hpp"
#include "ppu/ppu.hpp"

namespace trevane::peripherals {

/// The sensor's charge decays exponentially, so the time it stays on is linear in the logarithm of the brightness.
/// That line is fitted, by least squares, to the times of the console's three greys.
std::vector<double> zapper_lines(const video::Palette& palette) {
    struct Point {
        double x, y;
    };
    const auto grey = [&](u16 colour, double lines) {
        return Point{std::log(std::max(luma(palette[colour]), 1.0)), lines};
    };
    const std::array points = {grey(0x00, 19), grey(0x10, 24), grey(0x20, 26)};
    const Point mean = {(points[0].x + points[1].x + points[2].x) / 3,
                        (points[0].y + points[1].y + points[2].y) / 3};

    double covariance = 0, variance = 0;
    for (const auto [x, y] : points) {
        covariance += (x - mean.x) * (y - mean.y);
        variance += (x - mean.x) * (x - mean.x);
    }
    std::vector<double> lines(palette.size());
    if (covariance == 0) return lines; // Greys that look alike give no line, and a gun that is blind.

    const double slope = covariance / variance;
    const double darkest = mean.x - mean.y / slope;
    std::ranges::transform(palette, lines.begin(), [&](const video::Rgb& rgb) {
        return std::max(0.0, (std::log(std::max(luma(rgb), 0.000001)) - darkest) * slope);
    });
    return lines;
}

Zapper::Zapper(const Timing& timing, const video::Palette& palette)
    : frame_dots(timing.lines * Timing::DOTS_PER_LINE), hold_ticks(std::floor(timing.master_hz / 10)),
      lines(zapper_lines(palette)) {}

bool Zapper::light(const Ppu& ppu) const {
    if (!aim) return false;
    const auto [x, y] = *aim;
    if (x < 0 || x >= PICTURE_WIDTH || y < 0 || y >= PICTURE_HEIGHT) return false;

    const i64 beam = dots_per_line * ppu.line + ppu.dot;
    const i64 drawn = dots_per_line * y + x + 1;
    return lines[colour_at(ppu.picture, x, y)] * dots_per_line > modulo(beam - drawn, frame_dots);
}

u8 Zapper::read(const Ppu& ppu) {
    const bool held = released_at && hold_ticks > ppu.time - *released_at;
    return drive(D3, !light(ppu)) | drive(D4, trigger || held);
}

} // namespace trevane::peripherals
