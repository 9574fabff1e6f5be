// Tests of the CRC-32 routines against the standard check value and zlib.
#include "charts/model/ZQCRC32.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "testing/ChartBinaryFixtures.hpp"

namespace {

kh::Bytes bytesOf(std::string_view text) {
  return kh::Bytes(text.begin(), text.end());
}

TEST(ZQCRC32, CheckValueLeavesOutTheStoredChecksum) {
  kh::Bytes data = bytesOf("123456789");
  EXPECT_EQ(kh::crc32(data), 0xCBF43926u);
  // The added word is not the CRC of the digits, so an unchanged result shows that the last four
  // bytes are left out. Read least significant byte first, DE AD BE EF is 0xEFBEADDE.
  data.insert(data.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  EXPECT_EQ(kh::calculateChecksumForData(data), 0xCBF43926u);
  EXPECT_EQ(kh::storedChecksumOfData(data), 0xEFBEADDEu);
}

TEST(ZQCRC32, DataOfFourBytesOrFewerGivesZero) {
  // Length 4 is the boundary: without the stored word no bytes remain to sum.
  for (std::size_t n = 0; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(kh::calculateChecksumForData(kh::Bytes(n, 0x5A)), 0u);
  }
  EXPECT_EQ(kh::storedChecksumOfData(kh::Bytes(3, 1)), 0u);
}

TEST(ZQCRC32, MatchesZlibOnEveryLengthAndAlignment) {
  std::mt19937 rng(3);
  // The spare 17 bytes keep the furthest part, start 7 with length 4096, inside the buffer.
  kh::Bytes data(4096 + 17);
  for (auto& b : data) b = std::uint8_t(rng());
  for (std::size_t start : {0u, 1u, 3u, 7u}) {
    // Lengths around 8 and 16 exercise both loops of crc32Update: 15 is one eight-byte step and
    // seven single bytes.
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 63u, 1000u, 4096u}) {
      const std::span<const std::uint8_t> part(data.data() + start, n);
      ASSERT_EQ(kh::crc32(part), std::uint32_t(::crc32(0L, part.data(), uInt(n))))
          << "start " << start << " length " << n;
    }
  }
  // Continuing over two halves gives the CRC of the whole.
  const std::span<const std::uint8_t> all(data);
  // The cut at 1001 = 125 * 8 + 1 makes the first part end in the single-byte loop.
  EXPECT_EQ(kh::crc32Update(kh::crc32(all.first(1001)), all.subspan(1001)), kh::crc32(all));
}

TEST(ZQCRC32, FixtureIndexAndRasterCarryTheirChecksums) {
  const auto chart = kh::fixtures::smallTwoPanelChart();
  for (const kh::Bytes* file : {&chart.CHI, &chart.CHR, &chart.LOI, &chart.LOR})
    EXPECT_EQ(kh::calculateChecksumForData(*file), kh::storedChecksumOfData(*file));
}

}  // namespace
