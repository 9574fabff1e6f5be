// AisBitWriter.cpp: the test-only AIS payload builder.
#include "testing/AisBitWriter.hpp"

#include <cstdio>
#include <cstring>

namespace kh {

// Walks from bit `bits - 1` down to 0, so add(5, 4) appends 0, 1, 0, 1. The test i < 32 must come
// before the shift, because shifting a 32-bit value by 32 or more is undefined.
AisBitWriter& AisBitWriter::add(std::uint32_t value, int bits) {
  // Bits above the 32 of the value are zeros (a run of spare bits).
  for (int i = bits - 1; i >= 0; --i) bits_.push_back(i < 32 && ((value >> i) & 1u) != 0);
  return *this;
}

AisBitWriter& AisBitWriter::addSigned(std::int32_t value, int bits) {
  // The conversion wraps modulo 2^32, which keeps the two's-complement low bits: -10 in 8 bits
  // becomes 11110110.
  return add(static_cast<std::uint32_t>(value), bits);
}

AisBitWriter& AisBitWriter::addText(std::string_view text, int characters) {
  for (int i = 0; i < characters; ++i) {
    unsigned char c = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : '@';
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    // "A" (65) becomes 1 and the padding "@" becomes 0, while a space (32) and "0" (48) keep their
    // codes.
    add(c >= 64 ? c - 64u : c & 63u, 6);
  }
  return *this;
}

std::string AisBitWriter::payload() const {
  std::string out;
  for (std::size_t i = 0; i < bits_.size(); i += 6) {
    int value = 0;
    // Positions past the end count as zeros, so 7 bits give two characters.
    for (std::size_t j = i; j < i + 6; ++j)
      value = value * 2 + (j < bits_.size() && bits_[j] ? 1 : 0);
    out.push_back(static_cast<char>(binto6bit(value)));
  }
  return out;
}

int AisBitWriter::fillBits() const {
  // The outer remainder turns 6 into 0 when the bits fill whole characters; 7 bits give 5.
  return static_cast<int>((6 - bits_.size() % 6) % 6);
}

std::vector<std::string> AisBitWriter::sentences(std::string_view talker, char channel, int groupId,
                                                 std::size_t perSentence) const {
  const std::string text = payload();
  // Rounds up, so 130 characters at 60 each make 3 sentences. An empty payload still makes one;
  // perSentence must not be 0.
  const std::size_t count = text.empty() ? 1 : (text.size() + perSentence - 1) / perSentence;
  std::vector<std::string> out;
  for (std::size_t n = 0; n < count; ++n) {
    const bool last = n + 1 == count;
    std::string body = "!" + std::string(talker) + "," + std::to_string(count) + "," +
                       std::to_string(n + 1) + "," +
                       (count > 1 ? std::to_string(groupId) : std::string()) + "," +
                       std::string(1, channel) + "," + text.substr(n * perSentence, perSentence) +
                       "," + std::to_string(last ? fillBits() : 0);
    out.push_back(nmeaWithChecksum(body));
  }
  return out;
}

std::string nmeaWithChecksum(std::string_view body) {
  unsigned sum = 0;
  // Starts at 1 because the leading "!" or "$" is not part of the checksum.
  for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", sum & 0xFFu);
  return std::string(body) + "*" + digits;
}

AisAssembly aisAssemblyForPayload(std::string_view payload) {
  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  init_6bit(&ais.payload);
  // A payload longer than AIS_PAYLOAD_MAX is cut to that length.
  const std::size_t n = payload.size() < AIS_PAYLOAD_MAX ? payload.size() : AIS_PAYLOAD_MAX;
  std::memcpy(ais.payload.characters, payload.data(), n);
  ais.payload.characters[n] = '\0';
  ais.messageType = static_cast<std::uint8_t>(get_6bit(&ais.payload, 6));
  return ais;
}

}  // namespace kh
