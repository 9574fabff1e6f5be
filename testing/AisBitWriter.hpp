// AisBitWriter.hpp: builds AIS payloads field by field for tests, for the
// values real traffic rarely carries (the "not available" values, extreme
// positions, odd lengths). Fields are appended most significant bit first, as
// ITU-R M.1371 lays them out; the payload is armoured with binto6bit.
//
// Example:
//   kh::AisBitWriter w;
//   w.add(1, 6).add(0, 2).add(366123456, 30);          // type, repeat, MMSI
//   AisAssembly ais = kh::aisAssemblyForPayload(w.payload());
//   // ais.messageType == 1, reader after the type
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ais/Lookout.h"

namespace kh {

class AisBitWriter {
 public:
  /// The low `bits` bits of the value; beyond 32 bits, leading zeros.
  AisBitWriter& add(std::uint32_t value, int bits);
  /// A two's-complement field of that width.
  AisBitWriter& addSigned(std::int32_t value, int bits);
  /// Text of exactly `characters` 6-bit characters: "@"-"_" and " "-"?" as
  /// sent, lower case as upper case, padded with "@" (the padding character).
  AisBitWriter& addText(std::string_view text, int characters);

  int bitCount() const { return static_cast<int>(bits_.size()); }
  /// Armoured payload characters; the last one padded with zero fill bits.
  std::string payload() const;
  /// Fill bits added to the last character, 0 to 5.
  int fillBits() const;

  /// The payload as !<talker> sentences of at most `perSentence` characters,
  /// each with its checksum ("!AIVDM,2,1,3,A,...,0*hh").
  std::vector<std::string> sentences(std::string_view talker = "AIVDM", char channel = 'A',
                                     int groupId = 0, std::size_t perSentence = 60) const;

 private:
  std::vector<bool> bits_;
};

/// "!body*hh": the body (starting with its "!" or "$") with its checksum.
std::string nmeaWithChecksum(std::string_view body);

/// An assembly record holding the payload, with messageType read from its first
/// six bits and the reader standing after them, as the decoders expect.
AisAssembly aisAssemblyForPayload(std::string_view payload);

}  // namespace kh
