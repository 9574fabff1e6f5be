// ZQCRC32.hpp: the CRC-32 with which HCRF chart files are verified.
//
// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, result inverted; the one of zlib and PNG). HCRF index and
// raster files end with four bytes holding the CRC-32 of everything before
// them, least significant byte first, so the chart routine leaves out the
// last four bytes.
//
// Example:
//   kh::crc32(bytesOf("123456789")) == 0xCBF43926
//   kh::calculateChecksumForData(chiFile) == little-endian word at chiFile's end
#pragma once

#include <cstdint>
#include <span>

namespace kh {

/// CRC-32 of all the bytes.
std::uint32_t crc32(std::span<const std::uint8_t> data);
/// Continues a CRC-32: crc32Update(crc32Update(0, a), b) == crc32(a + b).
std::uint32_t crc32Update(std::uint32_t crc, std::span<const std::uint8_t> data);

/// CRC-32 of the data without its last four bytes (the stored checksum of an
/// HCRF file). Data of four bytes or fewer gives 0.
std::uint32_t calculateChecksumForData(std::span<const std::uint8_t> data);

/// The checksum stored in the last four bytes, least significant byte first;
/// 0 for data shorter than four bytes.
std::uint32_t storedChecksumOfData(std::span<const std::uint8_t> data);

}  // namespace kh
