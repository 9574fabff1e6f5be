/*
 * Checks the keyed hash against known results for no bytes and for the fifteen bytes 0 to 14, and
 * that two hashes within one run agree.
 */
#include "platform/SipHash.hpp"

#include <string>

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(SipHash, MatchesThePublishedVectors) {
  const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0F0E0D0C0B0A0908ULL;
  EXPECT_EQ(sipHash24(k0, k1, ""), 0x726fdb47dd0e0e31ULL);
  std::string fifteen;
  for (char c = 0; c < 15; ++c) fifteen.push_back(c);
  EXPECT_EQ(sipHash24(k0, k1, fifteen), 0xa129ca6149be45e5ULL);
  EXPECT_EQ(sipHashOfRun("chart"), sipHashOfRun("chart"));
}

}  // namespace
}  // namespace kh
