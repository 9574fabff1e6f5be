// gps_sentences_fuzz.cpp: arbitrary bytes as one read of the GPS port,
// through the live side's sentence finder and the RMC and GSA readers, with
// the input held in a buffer of exactly its size (no terminator) so a read
// past the end shows. A sentence found must lie inside the input, be whole
// and pass Lookout's own checksum check; a fix must be a real position.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ais/Lookout.h"
#include "live/GPSSentences.hpp"
#include "platform/Dates.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void findAndCheck(std::string_view text, std::string_view type) {
  std::string_view sentence;
  const int result = kh::gps::parseString(text, &sentence, type);
  check(result >= 0 && result <= 4);
  if (result != 0) {
    check(sentence.empty());
    return;
  }
  check(sentence.data() >= text.data() &&
        sentence.data() + sentence.size() <= text.data() + text.size());
  check(sentence.front() == '$' && sentence[sentence.size() - 3] == '*');
  const std::string terminated(sentence);
  std::uint8_t checksum = 0;
  check(check_nmea_checksum(terminated.c_str(), &checksum) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so reading past it is caught.
  std::unique_ptr<char[]> bytes(new char[size == 0 ? 1 : size]);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(data[i]);
  const std::string_view text(bytes.get(), size);

  findAndCheck(text, "RMC");
  findAndCheck(text, "GSA");
  kh::gps::decodeGSAinNMEAString(text);
  static const kh::Date kNotBefore =
      *kh::dateFromCalendar(2024, 1, 1, 0, 0, 0, kh::TimeZone::gmt());
  const kh::gps::RMCReading r = kh::gps::readRMCinNMEAString(text, kNotBefore);
  check(r.status >= 101 && r.status <= 109);
  if (r.status == 109) {
    check(std::fabs(r.fix.lat) <= 324000.0 && std::fabs(r.fix.lon) <= 648000.0);
    check(r.fix.date >= kNotBefore);
    check(std::isfinite(r.fix.speedOverGround) && std::isfinite(r.fix.courseOverGround));
  }
  return 0;
}
