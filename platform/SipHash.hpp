// SipHash.hpp: a keyed hash for tables whose keys come from outside.
#pragma once

#include <cstdint>
#include <string_view>

namespace kh {

/// SipHash-2-4 of the bytes under the 128-bit key (k0 the key's first eight
/// bytes, k1 the last eight, both little-endian). Without the key nobody can
/// choose many texts that fall into one slot of a table, whatever its size.
std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

/// The same under a key drawn at random once per run.
std::uint64_t sipHashOfRun(std::string_view bytes);

}  // namespace kh
