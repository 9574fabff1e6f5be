// ais_fuzz.cpp: arbitrary bytes through the Lookout AIS library. The input is
// cut into lines; each goes through the framing functions and assemble_vdm,
// and every complete message through every decoder. The raw input is also
// laid over a whole assembly record (as a caller with a damaged record would
// pass it) and decoded, so no decoder may trust the record's reader position.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ais/Lookout.h"

namespace {

template <typename Record>
void decodeWith(int (*parse)(AisAssembly*, Record*), const AisAssembly& ais) {
  AisAssembly copy = ais;
  Record record;
  std::memset(&record, 0, sizeof record);
  parse(&copy, &record);
}

void decodeAll(const AisAssembly& ais) {
  decodeWith(parse_ais_1, ais);
  decodeWith(parse_ais_2, ais);
  decodeWith(parse_ais_3, ais);
  decodeWith(parse_ais_4, ais);
  decodeWith(parse_ais_5, ais);
  decodeWith(parse_ais_6, ais);
  decodeWith(parse_ais_7, ais);
  decodeWith(parse_ais_8, ais);
  decodeWith(parse_ais_9, ais);
  decodeWith(parse_ais_10, ais);
  decodeWith(parse_ais_11, ais);
  decodeWith(parse_ais_12, ais);
  decodeWith(parse_ais_13, ais);
  decodeWith(parse_ais_14, ais);
  decodeWith(parse_ais_15, ais);
  decodeWith(parse_ais_16, ais);
  decodeWith(parse_ais_17, ais);
  decodeWith(parse_ais_18, ais);
  decodeWith(parse_ais_19, ais);
  decodeWith(parse_ais_20, ais);
  decodeWith(parse_ais_21, ais);
  decodeWith(parse_ais_22, ais);
  decodeWith(parse_ais_23, ais);
  decodeWith(parse_ais_24, ais);
}

void frame(const char* line) {
  std::uint8_t sum = 0;
  ZQIsNMEAString(line);
  nmea_checksum(line, &sum);
  check_nmea_checksum(line, &sum);
  char field[16];
  for (const char* p = find_nmea_start(line); p != nullptr; p = nmea_next_field(p)) {
    nmea_uint(p);
    nmea_copy_field(field, p, static_cast<int>(sizeof field) - 1);
    ahextobin(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AisAssembly raw;
  std::memset(&raw, 0, sizeof raw);
  std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  decodeAll(raw);
  std::uint8_t tag[4];
  SixBitReader reader = raw.payload;
  get_timetag(&reader, tag);

  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);  // stops at any NUL
    frame(line.c_str());
    if (assemble_vdm(&ais, line.c_str()) == 0) {
      ais.messageType = static_cast<std::uint8_t>(get_6bit(&ais.payload, 6));
      decodeAll(ais);
    }
    start = end + 1;
  }
  return 0;
}
