/*
 * Hashes bytes under a 128-bit key by mixing them into four 64-bit words. The key seeds the state,
 * each eight-byte word is absorbed with two rounds, and a closing word brings in the leftover
 * bytes and the length. Four more rounds follow before the state is folded into one value. The
 * hash of the run goes the same way with a key it draws once.
 */
#include "platform/SipHash.hpp"

#include <array>
#include <bit>
#include <random>

namespace kh {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void absorb(std::uint64_t word) {
    v3 ^= word;
    round();
    round();
    v0 ^= word;
  }
};

// Eight bytes as a little-endian word, whatever the machine's order.
std::uint64_t wordAt(const unsigned char* p, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

}  // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // The length rounded down to whole words: 21 bytes give 16, so two words are absorbed here and
  // five bytes are left for the last block.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t at = 0; at < whole; at += 8) s.absorb(wordAt(p + at, 8));
  // The last block carries the length's low byte in its top byte.
  s.absorb(wordAt(p + whole, bytes.size() - whole) | (std::uint64_t{bytes.size() & 0xFF} << 56));
  s.v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t sipHashOfRun(std::string_view bytes) {
  // Drawn on the first call only, so hashes can be compared within a run but not stored for the
  // next.
  static const std::array<std::uint64_t, 2> key = [] {
    std::random_device device;
    std::array<std::uint64_t, 2> k{};
    for (auto& half : k) half = (std::uint64_t{device()} << 32) ^ device();
    return k;
  }();
  return sipHash24(key[0], key[1], bytes);
}

}  // namespace kh
