// ZQCRC32.cpp: table-driven CRC-32, eight bytes per step ("slicing by 8"):
// eight 256-entry tables let one step fold eight input bytes with eight
// independent look-ups, several times faster than the byte-at-a-time loop on
// multi-megabyte raster files.
#include "charts/model/ZQCRC32.hpp"

#include <array>

namespace kh {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;  // reflected CRC-32 polynomial

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
  return t;
}

constexpr Tables kTables = makeTables();

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, std::span<const std::uint8_t> data) {
  std::uint32_t c = ~crc;
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  while (n >= 8) {
    // Little-endian assembly by hand, so the routine is right on any host.
    const std::uint32_t lo = (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                              std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24) ^
                             c;
    c = kTables[7][lo & 0xFFu] ^ kTables[6][(lo >> 8) & 0xFFu] ^ kTables[5][(lo >> 16) & 0xFFu] ^
        kTables[4][lo >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
        kTables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) c = (c >> 8) ^ kTables[0][(c ^ *p++) & 0xFFu];
  return ~c;
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
  return crc32Update(0, data);
}

std::uint32_t calculateChecksumForData(std::span<const std::uint8_t> data) {
  if (data.size() <= 4) return 0;
  return crc32(data.first(data.size() - 4));
}

std::uint32_t storedChecksumOfData(std::span<const std::uint8_t> data) {
  if (data.size() < 4) return 0;
  const std::uint8_t* e = data.data() + data.size() - 4;
  return std::uint32_t(e[0]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16 |
         std::uint32_t(e[3]) << 24;
}

}  // namespace kh
