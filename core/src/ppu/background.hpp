#pragma once

#include "ppu/bus.hpp"

namespace trevane {

/// Dots 1 to 256 fetch the tiles of this line from the third on, and dots 321 to 336 the first two of the next.
template <Ppu::Path path>
inline void Ppu::background_fetch(u32 at) {
    switch (ppu::fetch_phase(at)) {
    case 0:
        if (at > 1 && !(path == Path::General && dark)) reload();
        report<path>(v.nametable_address());
        break;
    case 1: nt_latch = fetch<path>(v.nametable_address()); break;
    case 2: report<path>(v.attribute_address()); break;
    case 3: at_byte = fetch<path>(v.attribute_address()); break;
    case 4: report<path>(bg_pattern()); break;
    case 5: lo_latch = fetch<path>(bg_pattern()); break;
    case 6: report<path>(bg_pattern() | 8); break;
    case 7:
        hi_latch = fetch<path>(bg_pattern() | 8);
        finish_tile();
        break;
    }
}

inline void Ppu::finish_tile() {
    at_latch = v.palette_in(at_byte);
    v.increment_x();
}

} // namespace trevane
