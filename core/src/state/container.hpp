#pragma once

#include "system.hpp"

/// A save state: "TRVSTATE", a header that names version, game and console model, then the body as a zlib stream.
namespace trevane::state {

Bytes save_state(const System& system);

/// A refused state changes nothing.
Result<> load_state(System& system, ByteSpan state);

/// No state of this game is longer, unless it holds a very long tape.
u64 size_bound(const System& system);

/// The body alone, uncompressed.
Bytes save_body(const System& system);
Result<> load_body(System& system, ByteSpan body);

} // namespace trevane::state
