// AisFeeds.hpp: AIS serial text for the tests of the AIS controller and its
// benchmark: real published sentences of the message types that make
// targets and safety messages, the feed as it comes off the serial port
// (CR LF after every sentence, GPS sentences between), helpers that cut a
// text into chunks the way serial reads do, and synthetic position reports
// of many distinct targets.
//
// The real sentences are from the public AIVDM sample collection that goes
// with the "AIVDM/AIVDO protocol decoding" document; ais/AisRealSentences_test.cpp
// checks their decodes field by field.
//
// Example:
//   for (std::size_t cut = 0; cut <= text.size(); ++cut)
//     for (const std::string& chunk : kh::cutAt(text, cut)) ais.decodeAISStuffInNMEAString(chunk);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ais/Lookout.h"
#include "testing/AisBitWriter.hpp"

namespace kh {

/// One message of the real feed: its type, its sender's MMSI and its sentences.
struct AisFeedMessage {
  int type;
  std::uint32_t mmsi;
  std::vector<std::string> sentences;
};

/// Real traffic: types 1, 3, 4, 5 (two sentences), 9, 12 (one and two
/// sentences), 14, 18, 19, 21 (two sentences) and 24 parts A and B.
const std::vector<AisFeedMessage>& realAisTraffic();

/// The real traffic as serial text: each sentence followed by CR LF, with a
/// GPS sentence after every third message.
std::string realAisTrafficText();

/// The text in two chunks cut at the position (0 to its size; empty chunks kept).
std::vector<std::string> cutAt(std::string_view text, std::size_t position);
/// Chunks of the given size (the last one shorter); size 0 counts as 1.
std::vector<std::string> chunksOfSize(std::string_view text, std::size_t size);
/// Chunks of pseudo-random sizes from 1 to maxSize, the same for the same seed.
std::vector<std::string> randomChunks(std::string_view text, std::uint32_t seed,
                                      std::size_t maxSize);

/// One type 1 position report (one sentence, CR LF included) for each of
/// `targets` MMSIs from firstMmsi on, at distinct positions, courses and speeds.
std::vector<std::string> syntheticPositionReports(std::size_t targets, std::uint32_t firstMmsi,
                                                  std::uint32_t variant = 0);

/// Assembles the sentences into one message and decodes it with the decoder
/// of its type (parse_ais_N) into a zeroed record, as the AIS controller does.
/// *ok, when given, tells whether the message was complete and decoded.
template <typename Record, typename Parse>
Record decodedAisRecord(const std::vector<std::string>& sentences, Parse parse,
                        bool* ok = nullptr) {
  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  int assembled = -1;
  for (const std::string& sentence : sentences) assembled = assemble_vdm(&ais, sentence.c_str());
  ais.messageType = static_cast<std::uint8_t>(get_6bit(&ais.payload, 6));
  Record record;
  std::memset(&record, 0, sizeof record);
  const bool decoded = assembled == 0 && parse(&ais, &record) == 0;
  if (ok != nullptr) *ok = decoded;
  return record;
}

/// The same for a payload built by an AisBitWriter (one sentence or more).
template <typename Record, typename Parse>
Record decodedAisPayload(std::string_view payload, Parse parse, bool* ok = nullptr) {
  AisAssembly ais = aisAssemblyForPayload(payload);
  Record record;
  std::memset(&record, 0, sizeof record);
  const bool decoded = parse(&ais, &record) == 0;
  if (ok != nullptr) *ok = decoded;
  return record;
}

}  // namespace kh
