/*
 * Supplies AIS input for tests in three steps that can be combined. A fixed table of real messages
 * is flattened into serial text, the cutting helpers split such text into chunks that join up to
 * the same text again, and a generator builds position reports through AisBitWriter. Nothing here
 * depends on a clock or a random device, so the same arguments give the same output on every run.
 */
#include "testing/AisFeeds.hpp"

#include "testing/AisBitWriter.hpp"

namespace kh {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<AisFeedMessage>& realAisTraffic() {
  static const std::vector<AisFeedMessage> feed{
      {1, 371798000u, {"!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A"}},
      {1, 440348000u, {"!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42"}},
      {1, 477553000u, {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"}},
      {3, 563808000u, {"!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0*40"}},
      {4, 3669702u, {"!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0*4D"}},
      {5,
       351759000u,
       {"!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C",
        "!AIVDM,2,2,1,A,88888888880,2*25"}},
      {9, 111265591u, {"!AIVDM,1,1,,A,91b77=h3h00nHt0Q3r@@07000<0b,0*69"}},
      {12,
       2275200u,
       {"!AIVDM,1,1,,A,<02:oP0kKcv0@<51C5PB5@?BDPD?P:?2?EB7PDB16693P381>>5<PikP,0*37"}},
      {12,
       211217560u,
       {"!AIVDM,2,1,1,A,<39KdV8jIGtP7E4P@=PjEP>P81@9P>5GPI9BP?<P4P25CP6B=P1<P6E:19B1,0*02",
        "!AIVDM,2,2,1,A,80,4*1B"}},
      {14, 351809000u, {"!AIVDM,1,1,,A,>5?Per18=HB1U:1@E=B0m<L,2*51"}},
      {18, 368161000u, {"!AIVDM,1,1,,B,B5O6hr00<veEKmUaMFdEow`UWP06,0*4F"}},
      {18, 338087471u, {"!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C"}},
      {19, 367059850u, {"!AIVDM,1,1,,B,C5N3SRgPEnJGEBT>NhWAwwo862PaLELTBJ:V00000000S0D:R220,0*0B"}},
      {21,
       123456789u,
       {"!AIVDM,2,1,5,B,E1mg=5J1T4W0h97aRh6ba84<h2d;W:Te=eLvH50```q,0*46",
        "!AIVDM,2,2,5,B,:D44QDlp0C1DU00,2*36"}},
      {24, 271041815u, {"!AIVDM,1,1,,A,H42O55i18tMET00000000000000,2*6D"}},
      {24, 271041815u, {"!AIVDM,1,1,,A,H42O55lti4hhhilD3nink000?050,0*40"}},
  };
  return feed;
}

std::string realAisTrafficText() {
  // A GPS fix as a receiver sharing the port sends it: ignored by the AIS side.
  static constexpr std::string_view kGps =
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  std::string text;
  std::size_t n = 0;
  for (const AisFeedMessage& message : realAisTraffic()) {
    for (const std::string& sentence : message.sentences) text += sentence + "\r\n";
    // Counts messages, not sentences, so a GPS line never falls between the two halves of a
    // message. The 16 messages get five GPS lines, and the last message has none after it.
    if (++n % 3 == 0) text += kGps;
  }
  return text;
}

std::vector<std::string> cutAt(std::string_view text, std::size_t position) {
  // substr throws for a start beyond the end; a larger position therefore gives the whole text and
  // an empty second chunk.
  if (position > text.size()) position = text.size();
  return {std::string(text.substr(0, position)), std::string(text.substr(position))};
}

std::vector<std::string> chunksOfSize(std::string_view text, std::size_t size) {
  // With a step of 0 the loop below would never end.
  if (size == 0) size = 1;
  std::vector<std::string> chunks;
  for (std::size_t at = 0; at < text.size(); at += size) {
    chunks.emplace_back(text.substr(at, size));
  }
  return chunks;
}

std::vector<std::string> randomChunks(std::string_view text, std::uint32_t seed,
                                      std::size_t maxSize) {
  if (maxSize == 0) maxSize = 1;
  std::uint32_t state = seed * 2654435761u + 1u;
  std::vector<std::string> chunks;
  std::size_t at = 0;
  while (at < text.size()) {
    state = state * 1664525u + 1013904223u;  // Numerical Recipes' LCG
    // The low bits of this generator repeat with short periods, so the shift drops them. The added
    // 1 keeps every chunk non-empty and the loop moving.
    const std::size_t size = 1 + (state >> 8) % maxSize;
    chunks.emplace_back(text.substr(at, size));
    at += size;
  }
  return chunks;
}

std::vector<std::string> syntheticPositionReports(std::size_t targets, std::uint32_t firstMmsi,
                                                  std::uint32_t variant) {
  std::vector<std::string> sentences;
  sentences.reserve(targets);
  for (std::size_t i = 0; i < targets; ++i) {
    // The MMSI follows i alone while the other varying fields follow k, so another variant gives
    // the same targets new positions, courses and speeds.
    const auto k = static_cast<std::uint32_t>(i) + variant;
    AisBitWriter w;
    w.add(1, 6).add(0, 2).add(firstMmsi + static_cast<std::uint32_t>(i), 30);
    w.add(k % 9, 4).addSigned(static_cast<std::int32_t>(k % 21) - 10, 8);
    w.add(k % 300, 10).add(k & 1, 1);
    // Spread over the English Channel: 49-51 N, 4 W to 2 E.
    w.addSigned(-2400000 + static_cast<std::int32_t>((k * 7919u) % 3600000u), 28);
    // Positions are in 1/10000 minute, 600000 to the degree: 29400000 is 49 N, and the remainder
    // adds less than 2 degrees. The product may wrap for large k, but the remainder stays in
    // range.
    w.addSigned(29400000 + static_cast<std::int32_t>((k * 104729u) % 1200000u), 27);
    w.add(k % 3600, 12).add(k % 360, 9).add(k % 60, 6);
    w.add(0, 4).add(0, 1).add(0, 1).add(0, 2).add(0, 3).add(0, 14);
    // The fields add up to 168 bits, which is 28 characters without fill bits, so the first
    // sentence is the whole report.
    sentences.push_back(w.sentences()[0] + "\r\n");
  }
  return sentences;
}

}  // namespace kh
