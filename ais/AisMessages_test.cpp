// Tests of the message decoders with payloads built field by field by the
// test bit writer: every field comes back as written, the "not available"
// values included, lengths outside a type's range are refused, and so is a
// payload with a character outside the 6-bit alphabet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "testing/AisBitWriter.hpp"

namespace {

using kh::aisAssemblyForPayload;
using kh::AisBitWriter;

// Decodes the payload with the decoder into a record that starts all 0xAB, so
// that a field the decoder forgets to write shows.
template <typename Record>
int decode(int (*parse)(AisAssembly*, Record*), const std::string& payload, Record& out) {
  // Type 24 does not go through this helper: its decoder keeps what the record holds, so it needs
  // one that starts cleared.
  std::memset(&out, 0xAB, sizeof out);
  // The assembly lives only for this call. Whatever a test reads afterwards, a copied data reader
  // included, must be held by the record itself.
  AisAssembly ais = aisAssemblyForPayload(payload);
  return parse(&ais, &out);
}

// The message type, repeat indicator and MMSI that open every message.
AisBitWriter header(unsigned type, unsigned repeat, unsigned mmsi) {
  AisBitWriter w;
  // These are 38 bits. A test adds the rest of the layout after them, so a 168-bit message has 130
  // more to write. The decoders do not read the first 6 themselves; they take the type from the
  // assembly.
  w.add(type, 6).add(repeat, 2).add(mmsi, 30);
  return w;
}

// The payload filled out with zero bits, or cut, to the number of characters.
std::string padded(AisBitWriter w, int characters) {
  while (w.bitCount() < 6 * characters) w.add(0, 1);
  // The cut matters when fewer characters are wanted than the header fills: its 38 bits make 7
  // characters, so for 6 the loop above does nothing and the last character is dropped. The writer
  // is passed by value, so the caller's own stays as it was.
  return w.payload().substr(0, static_cast<std::size_t>(characters));
}

TEST(AisPositionReport, Types1And2WithNotAvailableValues) {
  // Types 1 and 2 share one layout and one record type, so the same bits go through both entry
  // points and only the decoder called and the expected type change.
  for (unsigned type : {1u, 2u}) {
    SCOPED_TRACE(type);
    // The one-bit spare and RAIM fields differ, each way round once, so a
    // decoder reading one for the other fails.
    const unsigned spare = type == 1 ? 1 : 0;
    AisBitWriter w = header(type, 3, 987654321);
    w.add(15, 4)                             // status: not defined
        .add(0x80, 8)                        // rate of turn not available
        .add(kh::kAisSpeedNotAvailable, 10)  //
        .add(1, 1)                           // accuracy
        .addSigned(kh::kAisLongitudeNotAvailable, 28)
        .addSigned(kh::kAisLatitudeNotAvailable, 27)
        .add(kh::kAisCourseNotAvailable, 12)
        .add(kh::kAisHeadingNotAvailable, 9)
        .add(kh::kAisUtcSecondNotAvailable, 6)
        .add(9, 4)          // regional
        .add(spare, 1)      // spare
        .add(1 - spare, 1)  // RAIM
        .add(2, 2)          // sync state
        .add(7, 3)          // slot time-out
        .add(16383, 14);    // sub-message
    // Checks the test rather than the decoder: the 38 header bits and 130 more must come to 168. A
    // width mistyped above would otherwise show up as a puzzling length refusal or as shifted
    // fields.
    ASSERT_EQ(w.bitCount(), 168);
    AisMessage1 m;
    ASSERT_EQ(decode(type == 1 ? parse_ais_1 : parse_ais_2, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.messageType, type);
    EXPECT_EQ(m.repeatIndicator, 3);
    EXPECT_EQ(m.mmsi, 987654321u);
    EXPECT_EQ(m.navigationalStatus, 15);
    // The record holds the raw byte, 0x80 or 128. The cast turns it into -128, the signed value
    // that the constant has.
    EXPECT_EQ(static_cast<std::int8_t>(m.rateOfTurn), kh::kAisRateOfTurnNotAvailable);
    EXPECT_EQ(m.speedOverGround, kh::kAisSpeedNotAvailable);
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, kh::kAisLongitudeNotAvailable);
    EXPECT_EQ(m.latitude, kh::kAisLatitudeNotAvailable);
    EXPECT_EQ(m.courseOverGround, kh::kAisCourseNotAvailable);
    EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
    EXPECT_EQ(m.utcSecond, 60);
    EXPECT_EQ(m.regional, 9);
    EXPECT_EQ(m.spare, spare);
    EXPECT_EQ(m.raim, 1 - spare);
    EXPECT_EQ(m.syncState, 2);
    EXPECT_EQ(m.slotTimeout, 7);
    EXPECT_EQ(m.subMessage, 16383u);
  }
}

TEST(AisPositionReport, SignedPositionsAndRateOfTurn) {
  struct Case {
    const char* name;
    std::int32_t longitude, latitude;
    std::uint8_t rateOfTurn;
  };
  // Positions are in 1/10000 minute, so 180 degrees is 180 * 60 * 10000 = 108000000, and 90
  // degrees is 54000000. -67108864 is -2^26, the lowest value 27 bits can hold; it lies beyond the
  // pole and shows that the decoder extends the sign without checking the range. -1 has every bit
  // set, so its sign must be extended over the whole word.
  const Case cases[] = {
      {"south-west", -108000000, -54000000, 0x81},  // 180 W, 90 S, -127 fast to port
      {"north-east", 107999999, 53999999, 0x7F},    // just short of 180 E, 90 N
      {"latitude sign bit only", 0, -67108864, 0},
      {"one unit west of Greenwich", -1, 1, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AisBitWriter w = header(3, 0, 1);
    // No bit count is asserted here; the decoder's own demand for 28 characters stands in for it.
    // The fields that this test is not about are written as zeros.
    w.add(0, 4).add(c.rateOfTurn, 8).add(0, 10).add(0, 1);
    w.addSigned(c.longitude, 28).addSigned(c.latitude, 27);
    w.add(0, 12).add(0, 9).add(0, 6).add(0, 4).add(0, 1).add(0, 1).add(3, 2);
    // The largest 13-bit increment, 8191, is followed by 5 (binary 101) and 1. A boundary placed
    // one bit off would change at least one of the three values checked below.
    w.add(8191, 13).add(5, 3).add(1, 1);  // slot increment, slots, keep
    AisMessage3 m;
    ASSERT_EQ(decode(parse_ais_3, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.longitude, c.longitude);
    EXPECT_EQ(m.latitude, c.latitude);
    // Compared as the unsigned byte that was written, so the first case expects 0x81, which is
    // 129, and not -127.
    EXPECT_EQ(m.rateOfTurn, c.rateOfTurn);
    EXPECT_EQ(m.syncState, 3);
    EXPECT_EQ(m.slotIncrement, 8191u);
    EXPECT_EQ(m.numberOfSlots, 5);
    EXPECT_EQ(m.keep, 1);
  }
}

TEST(AisDecoders, LengthsOutsideTheAcceptedRangeAreRefused) {
  struct Case {
    const char* name;
    unsigned type;
    int characters;
    int expected;
  };
  using kh::kAisDecoded;
  using kh::kAisDecodeLengthRefused;
  // The limits follow from the bit ranges at 6 bits a character. Type 12 needs 72 bits, 12
  // characters, and may have 1008, 168 characters, so 11 and 169 are refused. Type 14 needs 40
  // bits: 6 characters hold 36, which is too few. Type 21 needs 272: 45 characters hold 270 and 46
  // hold 276.
  const Case cases[] = {
      {"type 1 of 27", 1, 27, kAisDecodeLengthRefused},
      {"type 1 of 29", 1, 29, kAisDecodeLengthRefused},
      {"type 3 of 27", 3, 27, kAisDecodeLengthRefused},
      {"type 4 of 29", 4, 29, kAisDecodeLengthRefused},
      {"type 5 of 70", 5, 70, kAisDecodeLengthRefused},
      {"type 5 of 72", 5, 72, kAisDecodeLengthRefused},
      {"type 5 second sentence alone", 5, 11, kAisDecodeLengthRefused},
      {"type 5 of 71", 5, 71, kAisDecoded},
      {"type 9 of 27", 9, 27, kAisDecodeLengthRefused},
      {"type 12 of 11", 12, 11, kAisDecodeLengthRefused},
      {"type 12 of 169", 12, 169, kAisDecodeLengthRefused},
      {"type 12 of 12", 12, 12, kAisDecoded},
      {"type 14 of 6", 14, 6, kAisDecodeLengthRefused},
      {"type 14 of 169", 14, 169, kAisDecodeLengthRefused},
      {"type 18 of 29", 18, 29, kAisDecodeLengthRefused},
      {"type 19 of 51", 19, 51, kAisDecodeLengthRefused},
      {"type 21 of 45", 21, 45, kAisDecodeLengthRefused},
      {"type 21 of 46", 21, 46, kAisDecoded},
      {"type 21 of 62 (real long reports)", 21, 62, kAisDecoded},
      {"type 23 of 27 (its real length)", 23, 27, kAisDecoded},
      {"type 23 of 26", 23, 26, kAisDecodeLengthRefused},
      {"type 24 of 26", 24, 26, kAisDecodeLengthRefused},
      {"type 24 of 29", 24, 29, kAisDecodeLengthRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the header carries values; the rest is zero bits. That is enough because the decoders
    // check lengths, not the contents of the fields.
    const std::string payload = padded(header(c.type, 0, 1), c.characters);
    AisAssembly ais = aisAssemblyForPayload(payload);
    // One block of memory serves whichever record the case needs, so the fill before the call and
    // the byte check after it are written once for all types.
    union {
      AisMessage1 m1;
      AisMessage3 m3;
      AisMessage4 m4;
      AisMessage5 m5;
      AisMessage9 m9;
      AisMessage12 m12;
      AisMessage14 m14;
      AisMessage18 m18;
      AisMessage19 m19;
      AisMessage21 m21;
      AisMessage23 m23;
      AisMessage24 m24;
    } record;
    std::memset(&record, 0xAB, sizeof record);
    // -1 is none of the decoder results, so a case whose type has no branch in the switch below
    // fails instead of passing by chance.
    int result = -1;
    switch (c.type) {
      case 1:
        result = parse_ais_1(&ais, &record.m1);
        break;
      case 3:
        result = parse_ais_3(&ais, &record.m3);
        break;
      case 4:
        result = parse_ais_4(&ais, &record.m4);
        break;
      case 5:
        result = parse_ais_5(&ais, &record.m5);
        break;
      case 9:
        result = parse_ais_9(&ais, &record.m9);
        break;
      case 12:
        result = parse_ais_12(&ais, &record.m12);
        break;
      case 14:
        result = parse_ais_14(&ais, &record.m14);
        break;
      case 18:
        result = parse_ais_18(&ais, &record.m18);
        break;
      case 19:
        result = parse_ais_19(&ais, &record.m19);
        break;
      case 21:
        result = parse_ais_21(&ais, &record.m21);
        break;
      case 23:
        result = parse_ais_23(&ais, &record.m23);
        break;
      case 24:
        result = parse_ais_24(&ais, &record.m24);
        break;
    }
    EXPECT_EQ(result, c.expected);
    // One byte is enough to notice a check made too late: a decoder that clears its record with
    // memset would already have wiped the 0xAB there.
    if (c.expected == kAisDecodeLengthRefused) {
      // Nothing stored: the record still holds the pattern it started with.
      EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record)[0], 0xAB);
    }
  }
}

TEST(AisDecoders, CharacterOutsideTheAlphabetRefusesTheMessage) {
  // 28 characters suit both decoders below: exactly the length of type 1, and 168 bits is within
  // the 40 to 1008 of type 14. Only the bad character can then cause the refusal. Type 14 takes
  // this type 1 payload because a decoder does not compare the type with its own.
  std::string payload = padded(header(1, 0, 366000001), 28);
  // The 6-bit alphabet runs from '0' to 'W' and from the backquote to 'w'. 'X' and 'x' are the
  // first characters after each run, while '!', ',' and the space lie below '0'.
  for (char bad : {'X', 'x', '!', ',', ' '}) {
    SCOPED_TRACE(bad);
    std::string spoilt = payload;
    // In the middle of the payload, after 20 good characters, so the refusal shows that the scan
    // goes on past the start.
    spoilt[20] = bad;
    AisMessage1 m;
    EXPECT_EQ(decode(parse_ais_1, spoilt, m), kh::kAisDecodeLengthRefused);
    AisMessage14 text;
    // The two decoders reach the same result by different ways: type 1 compares the count -1 with
    // 28, while type 14 multiplies it by 6 and finds -6 below its minimum.
    EXPECT_EQ(decode(parse_ais_14, spoilt, text), kh::kAisDecodeLengthRefused);
  }
}

TEST(AisDecoders, MissingArguments) {
  // A payload that type 1 would accept, so a refusal in its calls can only come from the null
  // pointer.
  AisAssembly ais = aisAssemblyForPayload(padded(header(1, 0, 1), 28));
  AisMessage1 m1;
  AisMessage24 m24;
  EXPECT_EQ(parse_ais_1(nullptr, &m1), kh::kAisDecodeArgumentMissing);
  EXPECT_EQ(parse_ais_1(&ais, nullptr), kh::kAisDecodeArgumentMissing);
  EXPECT_EQ(parse_ais_24(nullptr, &m24), kh::kAisDecodeArgumentMissing);
  // 28 characters are also the wrong length for type 5. Getting "argument missing" and not "length
  // refused" shows that the pointers are checked first.
  EXPECT_EQ(parse_ais_5(&ais, nullptr), kh::kAisDecodeArgumentMissing);
}

TEST(AisBaseStation, Types4And11) {
  AisBitWriter w = header(4, 1, 3669702);
  // The widths are 14, 4, 5, 5, 6 and 6, together 40 bits. Zero stands for an unknown year, month
  // and day, but for hour, minute and second it is a real value, so these use 24, 60 and 60.
  w.add(0, 14).add(0, 4).add(0, 5).add(24, 5).add(60, 6).add(60, 6);  // date and time n/a
  w.add(1, 1).addSigned(-45000000, 28).addSigned(30000000, 27);
  w.add(15, 4).add(1023, 10).add(1, 1).add(1, 2).add(4, 3).add(1503, 14);
  for (unsigned type : {4u, 11u}) {
    SCOPED_TRACE(type);
    std::string payload = w.payload();
    // The type fills the first 6 bits, which is exactly one payload character. Replacing that
    // character turns the type 4 message into type 11 and leaves every other bit alone.
    payload[0] = static_cast<char>(binto6bit(static_cast<int>(type)));
    AisMessage4 m;
    // Both decoders fit one conditional expression only because AisMessage11 and AisMessage4 are
    // the same type. Each pass decodes into a freshly filled record, so nothing carries over from
    // type 4 to type 11.
    ASSERT_EQ(decode(type == 4 ? parse_ais_4 : parse_ais_11, payload, m), kh::kAisDecoded);
    EXPECT_EQ(m.messageType, type);
    EXPECT_EQ(m.repeatIndicator, 1);
    EXPECT_EQ(m.mmsi, 3669702u);
    EXPECT_EQ(m.utcYear, 0u);
    EXPECT_EQ(m.utcMonth, 0);
    EXPECT_EQ(m.utcDay, 0);
    EXPECT_EQ(m.utcHour, 24);
    EXPECT_EQ(m.utcMinute, 60);
    EXPECT_EQ(m.utcSecond, 60);
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, -45000000);
    EXPECT_EQ(m.latitude, 30000000);
    EXPECT_EQ(m.positionFixingDeviceType, 15);
    EXPECT_EQ(m.spare, 1023u);
    EXPECT_EQ(m.raim, 1);
    EXPECT_EQ(m.syncState, 1);
    EXPECT_EQ(m.slotTimeout, 4);
    EXPECT_EQ(m.subMessage, 1503u);
  }
}

TEST(AisStaticData, Type5WithPaddingAndUnavailableEta) {
  AisBitWriter w = header(5, 0, 235000001);
  w.add(3, 2).add(1073741823, 30);  // version, IMO (all ones)
  // An at sign is 6-bit value 0. The writer pads short text with it up to the given length, and
  // the decoder passes it on, so the expected call sign below is one letter and six at signs.
  // Trimming is left to whoever uses the record.
  w.addText("G", 7);                // call sign padded with at signs
  w.addText("", 20);                // name only padding
  w.add(255, 8).add(511, 9).add(511, 9).add(63, 6).add(63, 6).add(8, 4);
  w.add(12, 4).add(31, 5).add(24, 5).add(60, 6);  // ETA: hour and minute not available
  // The two spaces belong to the text and come back before the ten at signs of padding: 8 + 2 + 10
  // = 20 characters. DTE and spare differ, so that reading one for the other shows.
  w.add(255, 8).addText("LE HAVRE  ", 20).add(1, 1).add(0, 1);  // DTE, spare
  ASSERT_EQ(w.bitCount(), 424);
  AisMessage5 m;
  ASSERT_EQ(decode(parse_ais_5, w.payload(), m), kh::kAisDecoded);
  // 424 bits do not divide by 6: 70 characters hold 420, so a 71st is needed, and its last 2 bits
  // are fill.
  EXPECT_EQ(w.payload().size(), 71u);
  EXPECT_EQ(m.messageType, 5);
  EXPECT_EQ(m.mmsi, 235000001u);
  EXPECT_EQ(m.aisVersion, 3);
  EXPECT_EQ(m.imoNumber, 1073741823u);
  EXPECT_STREQ(m.callSign, "G@@@@@@");
  EXPECT_STREQ(m.name, "@@@@@@@@@@@@@@@@@@@@");
  EXPECT_EQ(m.shipType, 255);
  EXPECT_EQ(m.distanceToBow, 511u);
  EXPECT_EQ(m.distanceToStern, 511u);
  EXPECT_EQ(m.distanceToPort, 63);
  EXPECT_EQ(m.distanceToStarboard, 63);
  EXPECT_EQ(m.positionFixingDeviceType, 8);
  // Month 12, day 31, hour 24, minute 60, two decimal digits each. Hour and minute read in the
  // wrong order would give 12316024.
  EXPECT_EQ(m.eta, 12312460u);
  EXPECT_EQ(m.draught, 255);
  EXPECT_STREQ(m.destination, "LE HAVRE  @@@@@@@@@@");
  EXPECT_EQ(m.dte, 1);
  EXPECT_EQ(m.spare, 0);
}

TEST(AisAircraft, Type9BothCommunicationStates) {
  // The selector bit decides how the last 17 bits are split, so the message is built once with
  // each value.
  for (unsigned selector : {0u, 1u}) {
    SCOPED_TRACE(selector);
    AisBitWriter w = header(9, 0, 111232511);
    w.add(kh::kAisAltitudeNotAvailable, 12).add(1022, 10).add(0, 1);
    w.addSigned(-3767304, 28).addSigned(34886400, 27).add(1545, 12).add(15, 6);
    // Assigned and RAIM are always opposites and change places between the passes, so a decoder
    // that swaps these neighbours fails in both.
    w.add(200, 8).add(1, 1).add(5, 3).add(1 - selector, 1).add(selector, 1);  // .. assigned, RAIM
    w.add(selector, 1).add(2, 2);
    // Both branches add 17 bits, 3 + 14 or 13 + 3 + 1, and bring the message to 168 bits. A
    // different total could change the character count and so be refused.
    if (selector == 0) {
      w.add(3, 3).add(12345, 14);
    } else {
      w.add(4097, 13).add(6, 3).add(1, 1);
    }
    AisMessage9 m;
    ASSERT_EQ(decode(parse_ais_9, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.altitude, kh::kAisAltitudeNotAvailable);
    EXPECT_EQ(m.speedOverGround, 1022u);
    EXPECT_EQ(m.positionAccuracy, 0);
    EXPECT_EQ(m.longitude, -3767304);
    EXPECT_EQ(m.latitude, 34886400);
    EXPECT_EQ(m.courseOverGround, 1545u);
    EXPECT_EQ(m.utcSecond, 15);
    EXPECT_EQ(m.regional, 200);
    EXPECT_EQ(m.dte, 1);
    EXPECT_EQ(m.spare, 5);
    EXPECT_EQ(m.assigned, 1 - selector);
    EXPECT_EQ(m.raim, selector);
    EXPECT_EQ(m.commStateSelector, selector);
    EXPECT_EQ(m.syncState, 2);
    if (selector == 0) {
      EXPECT_EQ(m.slotTimeout, 3);
      EXPECT_EQ(m.subMessage, 12345u);
      // The record started as 0xAB bytes, so a zero here proves that the decoder cleared the field
      // of the form that was not sent. The other branch checks the same for subMessage.
      EXPECT_EQ(m.slotIncrement, 0u);
    } else {
      EXPECT_EQ(m.slotIncrement, 4097u);
      EXPECT_EQ(m.numberOfSlots, 6);
      EXPECT_EQ(m.keep, 1);
      EXPECT_EQ(m.subMessage, 0u);
    }
  }
}

TEST(AisSafetyText, Type12And14TextLengths) {
  struct Case {
    const char* name;
    unsigned type;
    std::string text;  // written in full
    const char* expected;
  };
  // Longer than either type allows; the cases cut it to 161 characters for type 14 and 156 for
  // type 12.
  const std::string longText(170, 'A');
  // A null expected text means that the text must come back as written, which spares repeating the
  // long ones.
  const Case cases[] = {
      {"type 14 of 7 characters: empty text", 14, "", ""},
      {"type 14 of 8 characters: one character", 14, "S", "S"},
      {"type 14 only padding", 14, "@@@@", "@@@@"},
      {"type 14 at its longest", 14, longText.substr(0, 161), nullptr},
      {"type 12 empty", 12, "", ""},
      {"type 12 words", 12, "SECURITE 12 NM", "SECURITE 12 NM"},
      {"type 12 at its longest", 12, longText.substr(0, 156), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AisBitWriter w = header(c.type, 0, 2320001);
    // These bits complete the headers: 38 + 2 + 30 + 1 + 1 = 72 for type 12 and 38 + 2 = 40 for
    // type 14. Retransmit is 1 and the spare after it 0, so the retransmit check below would catch
    // a swap.
    if (c.type == 12) w.add(2, 2).add(235009999, 30).add(1, 1).add(0, 1);
    if (c.type == 14) w.add(0, 2);
    // Type 14 text starts 4 bits into a character, so 2 fill bits follow it. One letter gives 46
    // bits, sent as 8 characters or 48 bits, and (48 - 40) / 6 = 1. At 161 letters, 1006 bits
    // become 168 characters, 1008 bits, and 968 / 6 is again 161. For type 12 the 72-bit header
    // ends on a character boundary: 156 letters make exactly 1008 bits.
    w.addText(c.text, static_cast<int>(c.text.size()));
    const std::string expected = c.expected != nullptr ? c.expected : c.text;
    if (c.type == 12) {
      AisMessage12 m;
      ASSERT_EQ(decode(parse_ais_12, w.payload(), m), kh::kAisDecoded);
      EXPECT_EQ(m.sequenceNumber, 2);
      EXPECT_EQ(m.destinationMmsi, 235009999u);
      EXPECT_EQ(m.retransmit, 1);
      EXPECT_EQ(std::string(m.message), expected);
    } else {
      AisMessage14 m;
      ASSERT_EQ(decode(parse_ais_14, w.payload(), m), kh::kAisDecoded);
      EXPECT_EQ(m.mmsi, 2320001u);
      EXPECT_EQ(std::string(m.message), expected);
    }
  }
  // Type 14 text bits that do not fill a character are not read as one: a
  // 7-character payload holds 2 bits past the header.
  AisMessage14 m;
  ASSERT_EQ(decode(parse_ais_14, padded(header(14, 0, 1), 7), m), kh::kAisDecoded);
  EXPECT_STREQ(m.message, "");
}

TEST(AisClassB, Type18BothCommunicationStates) {
  for (unsigned selector : {0u, 1u}) {
    SCOPED_TRACE(selector);
    AisBitWriter w = header(18, 2, 338087471);
    w.add(0xA5, 8).add(kh::kAisSpeedNotAvailable, 10).add(1, 1);
    w.addSigned(-44443278, 28).addSigned(24410724, 27);
    w.add(kh::kAisCourseNotAvailable, 12).add(kh::kAisHeadingNotAvailable, 9).add(61, 6);
    // After the 2-bit regional field come the five one-bit flags for unit, display, DSC, band and
    // message 22. The mix of ones and zeros makes a shift by one bit show in the checks.
    w.add(3, 2).add(1, 1).add(0, 1).add(1, 1).add(1, 1).add(0, 1);
    // The same exchange as in the type 9 test: exactly one of the two bits is set in each pass.
    w.add(1 - selector, 1).add(selector, 1);  // assigned, RAIM
    w.add(selector, 1).add(3, 2);
    if (selector == 0) {
      w.add(1, 3).add(9999, 14);
    } else {
      w.add(2, 13).add(1, 3).add(0, 1);
    }
    AisMessage18 m;
    ASSERT_EQ(decode(parse_ais_18, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.repeatIndicator, 2);
    EXPECT_EQ(m.mmsi, 338087471u);
    EXPECT_EQ(m.regional, 0xA5);
    EXPECT_EQ(m.speedOverGround, kh::kAisSpeedNotAvailable);
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, -44443278);
    EXPECT_EQ(m.latitude, 24410724);
    EXPECT_EQ(m.courseOverGround, kh::kAisCourseNotAvailable);
    EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
    EXPECT_EQ(m.utcSecond, 61);
    EXPECT_EQ(m.regional2, 3);
    EXPECT_EQ(m.unitFlag, 1);
    EXPECT_EQ(m.displayFlag, 0);
    EXPECT_EQ(m.dscFlag, 1);
    EXPECT_EQ(m.bandFlag, 1);
    EXPECT_EQ(m.message22Flag, 0);
    EXPECT_EQ(m.assigned, 1 - selector);
    EXPECT_EQ(m.raim, selector);
    EXPECT_EQ(m.commStateSelector, selector);
    EXPECT_EQ(m.syncState, 3);
    if (selector == 0) {
      EXPECT_EQ(m.slotTimeout, 1);
      EXPECT_EQ(m.subMessage, 9999u);
    } else {
      EXPECT_EQ(m.slotIncrement, 2u);
      EXPECT_EQ(m.numberOfSlots, 1);
      EXPECT_EQ(m.keep, 0);
    }
  }
}

TEST(AisClassB, Type19) {
  AisBitWriter w = header(19, 0, 367059850);
  w.add(7, 8).add(87, 10).add(0, 1).addSigned(-53286235, 28).addSigned(17726217, 27);
  w.add(3359, 12).add(kh::kAisHeadingNotAvailable, 9).add(46, 6).add(5, 4);
  w.addText("CAPT.J.RIMES", 20).add(70, 8).add(5, 9).add(21, 9).add(4, 6).add(4, 6);
  w.add(1, 4).add(1, 1).add(0, 1).add(17, 5);  // device, RAIM, DTE, assigned and spare
  // 312 bits are 52 whole characters, so unlike type 5 there are no fill bits at the end that
  // could hide a missing bit.
  ASSERT_EQ(w.bitCount(), 312);
  AisMessage19 m;
  ASSERT_EQ(decode(parse_ais_19, w.payload(), m), kh::kAisDecoded);
  EXPECT_EQ(m.mmsi, 367059850u);
  EXPECT_EQ(m.regional, 7);
  EXPECT_EQ(m.speedOverGround, 87u);
  EXPECT_EQ(m.longitude, -53286235);
  EXPECT_EQ(m.latitude, 17726217);
  EXPECT_EQ(m.courseOverGround, 3359u);
  EXPECT_EQ(m.trueHeading, 511u);
  EXPECT_EQ(m.utcSecond, 46);
  EXPECT_EQ(m.regional2, 5);
  EXPECT_STREQ(m.name, "CAPT.J.RIMES@@@@@@@@");
  EXPECT_EQ(m.shipType, 70);
  EXPECT_EQ(m.distanceToBow, 5u);
  EXPECT_EQ(m.distanceToStern, 21u);
  EXPECT_EQ(m.distanceToPort, 4);
  EXPECT_EQ(m.distanceToStarboard, 4);
  EXPECT_EQ(m.positionFixingDeviceType, 1);
  EXPECT_EQ(m.raim, 1);
  EXPECT_EQ(m.dte, 0);
  // 17 is binary 10001: the assigned flag and the last spare bit. Both ends of the 5-bit field are
  // set, so losing a bit at either end changes the value.
  EXPECT_EQ(m.spare, 17);
}

TEST(AisAidToNavigation, Type21NameExtensionLengths) {
  struct Case {
    const char* name;
    int extensionCharacters;  // written after the 272-bit body
    int extraBits;            // spare bits after the extension
    const char* expectedExtension;
    // The four one-bit fields before the extension: over the cases no two of
    // them take the same values, so reading one for another fails.
    std::uint8_t raim, virtualAid, assigned, spare;
  };
  // The decoder works out the extension from whole characters. Two letters make 284 bits, sent as
  // 48 characters or 288 bits, and (288 - 272) / 6 gives 2. Fourteen make 356, sent as 360, and 88
  // / 6 gives 14. The long case has 356 + 68 = 424 bits, sent as 71 characters or 426 bits: 154 /
  // 6 gives 25, which is cut to 14.
  const Case cases[] = {
      {"no extension", 0, 0, "", 1, 1, 0, 0},
      {"two characters", 2, 0, "AB", 0, 1, 1, 0},
      {"fourteen characters", 14, 0, "ABCDEFGHIJKLMN", 1, 0, 1, 0},
      {"long real report: extension cut at 14, surplus ignored", 14, 12 * 6 - 4, "ABCDEFGHIJKLMN",
       0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AisBitWriter w = header(21, 0, 992351234);
    // The at sign written here and those added as padding are the same 6-bit value, so the decoded
    // name ends in twelve of them, 20 characters in all.
    w.add(30, 5).addText("SHAMBLES@", 20).add(1, 1);
    w.addSigned(-1500000, 28).addSigned(30300000, 27);
    w.add(5, 9).add(6, 9).add(7, 6).add(8, 6).add(7, 4).add(61, 6).add(1, 1).add(165, 8);
    w.add(c.raim, 1).add(c.virtualAid, 1).add(c.assigned, 1).add(c.spare, 1);
    // Checked before the extension is added, because the decoder takes everything past bit 272 as
    // extension text.
    ASSERT_EQ(w.bitCount(), 272);
    w.addText(std::string("ABCDEFGHIJKLMN").substr(0, c.extensionCharacters),
              c.extensionCharacters);
    w.add(0, c.extraBits);
    AisMessage21 m;
    ASSERT_EQ(decode(parse_ais_21, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.mmsi, 992351234u);
    EXPECT_EQ(m.aidType, 30);
    EXPECT_STREQ(m.name, "SHAMBLES@@@@@@@@@@@@");
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, -1500000);
    EXPECT_EQ(m.latitude, 30300000);
    EXPECT_EQ(m.distanceToBow, 5u);
    EXPECT_EQ(m.distanceToStern, 6u);
    EXPECT_EQ(m.distanceToPort, 7);
    EXPECT_EQ(m.distanceToStarboard, 8);
    EXPECT_EQ(m.positionFixingDeviceType, 7);
    EXPECT_EQ(m.utcSecond, 61);
    EXPECT_EQ(m.offPosition, 1);
    EXPECT_EQ(m.regional, 165);
    EXPECT_EQ(m.raim, c.raim);
    EXPECT_EQ(m.virtualAid, c.virtualAid);
    EXPECT_EQ(m.assigned, c.assigned);
    EXPECT_EQ(m.spare, c.spare);
    EXPECT_STREQ(m.nameExtension, c.expectedExtension);
  }
}

TEST(AisClassBStatic, Type24PartsFillOneRecord) {
  AisBitWriter partA = header(24, 0, 271041815);
  partA.add(0, 2).addText("PROGUY", 20);
  ASSERT_EQ(partA.payload().size(), 27u);  // 160 bits: 2 fill bits
  AisBitWriter partB = header(24, 0, 271041815);
  // With the dimensions and the 6 spare bits below, part B comes to 168 bits, 28 characters, one
  // more than part A.
  partB.add(1, 2).add(37, 8).addText("1D00014", 7).addText("TC6163", 7);
  partB.add(511, 9).add(0, 9).add(63, 6).add(5, 6).add(0, 6);

  AisMessage24 m;
  // The clearing is needed because the decoder ORs its bit into parts and leaves the other part's
  // fields alone. With the 0xAB fill of decode, parts would start with bits already set.
  std::memset(&m, 0, sizeof m);  // the caller passes a cleared record
  AisAssembly a = aisAssemblyForPayload(partA.payload());
  ASSERT_EQ(parse_ais_24(&a, &m), kh::kAisDecoded);
  // Part A sets 1 and part B sets 2, so 3 further down means that both have arrived. partNumber
  // only tells which came last.
  EXPECT_EQ(m.parts, 1);
  EXPECT_EQ(m.partNumber, 0);
  EXPECT_STREQ(m.name, "PROGUY@@@@@@@@@@@@@@");
  EXPECT_STREQ(m.callSign, "");  // part B fields untouched
  AisAssembly b = aisAssemblyForPayload(partB.payload());
  ASSERT_EQ(parse_ais_24(&b, &m), kh::kAisDecoded);
  EXPECT_EQ(m.parts, 3);
  EXPECT_EQ(m.partNumber, 1);
  EXPECT_STREQ(m.name, "PROGUY@@@@@@@@@@@@@@");  // kept from part A
  EXPECT_EQ(m.mmsi, 271041815u);
  EXPECT_EQ(m.shipType, 37);
  EXPECT_STREQ(m.vendorId, "1D00014");
  EXPECT_STREQ(m.callSign, "TC6163@");
  EXPECT_EQ(m.distanceToBow, 511u);
  EXPECT_EQ(m.distanceToStern, 0u);
  EXPECT_EQ(m.distanceToPort, 63);
  EXPECT_EQ(m.distanceToStarboard, 5);

  // Part B sent as 27 characters is taken like one of 28.
  std::string shortB = partB.payload().substr(0, 27);
  // 27 characters end at bit 162, just after the starboard distance. What is missing is the 6-bit
  // spare field at the very end, so the named fields of part B are still there.
  AisMessage24 n;
  std::memset(&n, 0, sizeof n);
  AisAssembly sb = aisAssemblyForPayload(shortB);
  EXPECT_EQ(parse_ais_24(&sb, &n), kh::kAisDecoded);
  EXPECT_EQ(n.parts, 2);

  // The part number has 2 bits; 2 and 3 are the values that name no part. The payload is padded to
  // 28 characters, so the length check passes and the refusal comes from the part number.
  for (unsigned part : {2u, 3u}) {
    AisBitWriter w = header(24, 0, 271041815);
    w.add(part, 2);
    AisMessage24 refused;
    std::memset(&refused, 0, sizeof refused);
    AisAssembly r = aisAssemblyForPayload(padded(w, 28));
    EXPECT_EQ(parse_ais_24(&r, &refused), kh::kAisDecodePartRefused);
    // Holds because the decoder reads repeat indicator, MMSI and part number into locals and
    // stores them only once the part is accepted. A bad message therefore cannot spoil a record
    // that is half filled.
    EXPECT_EQ(refused.mmsi, 0u);  // left untouched
  }
}

// The types nothing in the program decodes: one payload each with known values.
TEST(AisOtherTypes, BinaryAndAcknowledgements) {
  AisBitWriter six = header(6, 1, 150834090);
  // The 16-bit application id is a 10-bit area code followed by a 6-bit function number: 669 * 64
  // + 11 = 42827 packs area 669 and function 11.
  six.add(3, 2).add(313240222, 30).add(0, 1).add(0, 1).add(669 * 64 + 11, 16).add(0x2F, 6);
  AisMessage6 m6;
  ASSERT_EQ(decode(parse_ais_6, six.payload(), m6), kh::kAisDecoded);
  EXPECT_EQ(m6.sequenceNumber, 3);
  EXPECT_EQ(m6.destinationMmsi, 313240222u);
  EXPECT_EQ(m6.applicationId, 669u * 64 + 11);
  EXPECT_EQ(get_6bit(&m6.data, 6), 0x2Fu);  // the data reader stands after the header

  AisBitWriter eight = header(8, 0, 366999712);
  eight.add(0, 2).add(366 * 64 + 22, 16).add(0x15, 6);
  AisMessage8 m8;
  ASSERT_EQ(decode(parse_ais_8, eight.payload(), m8), kh::kAisDecoded);
  EXPECT_EQ(m8.applicationId, 366u * 64 + 22);
  // The reader was copied after bit 56, the end of the header, so its next 6 bits are the first of
  // the application data.
  EXPECT_EQ(get_6bit(&m8.data, 6), 0x15u);

  for (int destinations = 1; destinations <= 4; ++destinations) {
    SCOPED_TRACE(destinations);
    // Odd counts go out as type 7 and even ones as type 13, which covers both entry points over
    // one shared layout.
    AisBitWriter w = header(destinations % 2 ? 7 : 13, 0, 2655651);
    w.add(0, 2);
    // Each destination adds 32 bits to the 40 of the header. Two of them make 104 bits, sent as 18
    // characters or 108 bits, and (108 - 40) / 32 = 2: the fill bits are too few to count as
    // another destination. The MMSIs and sequence numbers all differ, so entries stored in the
    // wrong place show.
    for (int i = 0; i < destinations; ++i) w.add(265538450u + i, 30).add(i % 4, 2);
    AisMessage7 m;
    ASSERT_EQ(decode(destinations % 2 ? parse_ais_7 : parse_ais_13, w.payload(), m),
              kh::kAisDecoded);
    EXPECT_EQ(m.count, destinations);
    for (int i = 0; i < destinations; ++i) {
      EXPECT_EQ(m.destinationMmsi[i], 265538450u + i);
      EXPECT_EQ(m.sequenceNumber[i], i % 4);
    }
  }

  AisBitWriter ten = header(10, 0, 366814480);
  ten.add(0, 2).add(366832740, 30).add(0, 2);
  AisMessage10 m10;
  ASSERT_EQ(decode(parse_ais_10, ten.payload(), m10), kh::kAisDecoded);
  EXPECT_EQ(m10.destinationMmsi, 366832740u);
}

TEST(AisOtherTypes, InterrogationAndAssignment) {
  struct Case {
    int bits;
    int requests;
  };
  for (Case c : {Case{88, 1}, Case{110, 2}, Case{160, 3}}) {
    SCOPED_TRACE(c.bits);
    AisBitWriter w = header(15, 3, 3669720);
    w.add(0, 2).add(367014320, 30).add(3, 6).add(516, 12);
    if (c.requests >= 2) w.add(0, 2).add(5, 6).add(617, 12);
    if (c.requests == 3) w.add(0, 2).add(367000001, 30).add(24, 6).add(4095, 12).add(0, 2);
    AisMessage15 m;
    // Padding is needed for two requests: the fields written end at bit 108, and 18 characters
    // would be read as one request because 108 is below 110. Rounding up, (110 + 5) / 6 = 19
    // characters, gives 114 bits. The other two cases become 15 and 27 characters.
    ASSERT_EQ(decode(parse_ais_15, padded(w, (c.bits + 5) / 6), m), kh::kAisDecoded);
    EXPECT_EQ(m.requests, c.requests);
    EXPECT_EQ(m.destinationMmsiA, 367014320u);
    EXPECT_EQ(m.messageTypeA1, 3);
    EXPECT_EQ(m.slotOffsetA1, 516u);
    // Requests that were not sent must read as zero, although the record started as 0xAB bytes;
    // requests tells the caller which fields count.
    EXPECT_EQ(m.messageTypeA2, c.requests >= 2 ? 5 : 0);
    EXPECT_EQ(m.slotOffsetA2, c.requests >= 2 ? 617u : 0u);
    EXPECT_EQ(m.destinationMmsiB, c.requests == 3 ? 367000001u : 0u);
    EXPECT_EQ(m.messageTypeB1, c.requests == 3 ? 24 : 0);
    EXPECT_EQ(m.slotOffsetB1, c.requests == 3 ? 4095u : 0u);
  }

  for (int stations : {1, 2}) {
    SCOPED_TRACE(stations);
    AisBitWriter w = header(16, 0, 2053501);
    w.add(0, 2).add(224251000, 30).add(200, 12).add(1023, 10);
    if (stations == 2) {
      w.add(224251001, 30).add(4095, 12).add(5, 10);
    } else {
      // A nonzero value in the 4 spare bits shows that they are read for one station. With two
      // stations they are not sent, and spare2 must be 0.
      w.add(9, 4);
    }
    AisMessage16 m;
    ASSERT_EQ(decode(parse_ais_16, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.count, stations);
    EXPECT_EQ(m.destinationMmsiA, 224251000u);
    EXPECT_EQ(m.offsetA, 200u);
    EXPECT_EQ(m.incrementA, 1023u);
    EXPECT_EQ(m.destinationMmsiB, stations == 2 ? 224251001u : 0u);
    EXPECT_EQ(m.offsetB, stations == 2 ? 4095u : 0u);
    EXPECT_EQ(m.incrementB, stations == 2 ? 5u : 0u);
    EXPECT_EQ(m.spare2, stations == 2 ? 0 : 9);
  }
  AisMessage16 m;
  // 17 characters are 102 bits, between the two accepted lengths of 96 and 144: the decoder takes
  // these exact lengths, not a range.
  EXPECT_EQ(decode(parse_ais_16, padded(header(16, 0, 1), 17), m), kh::kAisDecodeLengthRefused);
}

TEST(AisOtherTypes, DgnssLinkManagementChannelsAndGroups) {
  AisBitWriter seventeen = header(17, 0, 2734450);
  // Positions in this type are in 1/10 minute and the decoder hands them on unscaled, so the
  // checks below expect the very numbers written. Types 22 and 23 multiply theirs by 1000.
  seventeen.add(0, 2).addSigned(-17478, 18).addSigned(-26818, 17).add(0, 5);
  seventeen.add(9, 6).add(1023, 10).add(8191, 13).add(7, 3).add(31, 5).add(7, 3).add(0x3F, 6);
  AisMessage17 m17;
  ASSERT_EQ(decode(parse_ais_17, seventeen.payload(), m17), kh::kAisDecoded);
  EXPECT_EQ(m17.longitude, -17478);
  EXPECT_EQ(m17.latitude, -26818);
  EXPECT_EQ(m17.dgnssMessageType, 9);
  EXPECT_EQ(m17.stationId, 1023u);
  EXPECT_EQ(m17.zCount, 8191u);
  EXPECT_EQ(m17.sequenceNumber, 7);
  EXPECT_EQ(m17.numberOfWords, 31);
  EXPECT_EQ(m17.health, 7);
  // The header fields end at bit 120, and the 6 one bits written after them are what the copied
  // reader must return next.
  EXPECT_EQ(get_6bit(&m17.data, 6), 0x3Fu);

  for (int reservations = 1; reservations <= 4; ++reservations) {
    SCOPED_TRACE(reservations);
    AisBitWriter w = header(20, 0, 3160097);
    w.add(0, 2);
    // Each reservation is 12 + 4 + 3 + 11 = 30 bits. Four of them make 160 bits, sent as 27
    // characters or 162 bits, and (162 - 40) / 30 = 4, with the 2 fill bits dropped by the
    // division.
    for (int i = 0; i < reservations; ++i) w.add(47u + i, 12).add(1, 4).add(7, 3).add(1125, 11);
    AisMessage20 m;
    ASSERT_EQ(decode(parse_ais_20, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.count, reservations);
    // The offsets count up from 47, so the last one is right only if every reservation before it
    // took exactly 30 bits.
    EXPECT_EQ(m.offset[reservations - 1], 47u + reservations - 1);
    EXPECT_EQ(m.numberOfSlots[0], 1);
    EXPECT_EQ(m.timeout[0], 7);
    EXPECT_EQ(m.increment[0], 1125u);
  }

  for (unsigned addressed : {0u, 1u}) {
    SCOPED_TRACE(addressed);
    AisBitWriter w = header(22, 0, 3160048);
    w.add(0, 2).add(2087, 12).add(2088, 12).add(1, 4).add(1, 1);
    if (addressed) {
      // Two MMSIs spread over the corner fields: 18 bits, then 12 and 5 spare.
      w.add(366123456u >> 12, 18).add((366123456u & 0xFFF) << 5, 17);
      // An MMSI has 30 bits: the upper 18 go in the longitude field and the lower 12 in the top of
      // the 17-bit latitude field. 366123456 splits into 89385 and 2496, and the decoder joins
      // them as 89385 * 4096 + 2496.
      w.add(2320001u >> 12, 18).add((2320001u & 0xFFF) << 5, 17);
    } else {
      w.addSigned(-44100, 18).addSigned(27330, 17).addSigned(-48100, 18).addSigned(-25400, 17);
    }
    // The addressed flag comes after the corner fields, so a decoder has to read those raw and can
    // only then decide whether they hold corners or MMSIs.
    w.add(addressed, 1).add(1, 1).add(0, 1).add(4, 3).add(0, 23);
    AisMessage22 m;
    ASSERT_EQ(decode(parse_ais_22, w.payload(), m), kh::kAisDecoded);
    EXPECT_EQ(m.channelA, 2087u);
    EXPECT_EQ(m.channelB, 2088u);
    EXPECT_EQ(m.txRxMode, 1);
    EXPECT_EQ(m.power, 1);
    EXPECT_EQ(m.addressed, addressed);
    EXPECT_EQ(m.bandA, 1);
    EXPECT_EQ(m.bandB, 0);
    EXPECT_EQ(m.zoneSize, 4);
    if (addressed) {
      EXPECT_EQ(m.destinationMmsiA, 366123456u);
      EXPECT_EQ(m.destinationMmsiB, 2320001u);
      // The corners stay zero when the message is addressed, and the MMSIs stay zero when it is
      // not, so the two readings of the same bits never appear together.
      EXPECT_EQ(m.neLongitude, 0);
    } else {
      // 1/10 minute becomes 1/10000 minute, a factor of 1000: -44100 is 73.5 degrees west and is
      // stored as -44100000.
      EXPECT_EQ(m.neLongitude, -44100000);
      EXPECT_EQ(m.neLatitude, 27330000);
      EXPECT_EQ(m.swLongitude, -48100000);
      EXPECT_EQ(m.swLatitude, -25400000);
      EXPECT_EQ(m.destinationMmsiA, 0u);
    }
  }

  AisBitWriter w = header(23, 0, 2268120);
  // Signs alternate from field to field, so a value stored in its neighbour's place shows. The
  // north-east corner lies south of the south-west one here, and the decoder takes it: it does not
  // compare the corners.
  w.add(0, 2).addSigned(1578, 18).addSigned(-30642, 17).addSigned(-1096, 18).addSigned(30408, 17);
  w.add(6, 4).add(52, 8).add(0, 22).add(2, 2).add(9, 4).add(15, 4).add(0, 6);
  // The 160 bits include the 6 spare ones at the end, which the decoder leaves unread. They need
  // 27 characters, with 2 fill bits.
  ASSERT_EQ(w.bitCount(), 160);
  AisMessage23 m23;
  ASSERT_EQ(decode(parse_ais_23, w.payload(), m23), kh::kAisDecoded);
  EXPECT_EQ(w.payload().size(), 27u);
  EXPECT_EQ(m23.neLongitude, 1578000);
  EXPECT_EQ(m23.neLatitude, -30642000);
  EXPECT_EQ(m23.swLongitude, -1096000);
  EXPECT_EQ(m23.swLatitude, 30408000);
  EXPECT_EQ(m23.stationType, 6);
  EXPECT_EQ(m23.shipType, 52);
  EXPECT_EQ(m23.txRxMode, 2);
  EXPECT_EQ(m23.reportingInterval, 9);
  EXPECT_EQ(m23.quietTime, 15);
}

}  // namespace
