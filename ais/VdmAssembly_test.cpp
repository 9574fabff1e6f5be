// Tests of sentence assembly: single and multi-sentence groups, the sequence
// rules, refused sentences that leave a group alone, and the payload limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "testing/AisBitWriter.hpp"

namespace {

using kh::nmeaWithChecksum;

// An all-zero record is the state with no group open. assemble_vdm reads sentenceCount before it
// has set anything when a continuation arrives, so a record must be cleared before its first use.
AisAssembly freshAssembly() {
  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  return ais;
}

// A sentence with a right checksum: "!AIVDM,<count>,<number>,<id>,A,<payload>,0".
std::string vdm(int count, int number, const std::string& id, const std::string& payload,
                const char* talker = "!AIVDM") {
  // The identifier is passed as text so that a case can leave the field empty, which nmea_uint
  // reads as 0.
  return nmeaWithChecksum(std::string(talker) + "," + std::to_string(count) + "," +
                          std::to_string(number) + "," + id + ",A," + payload + ",0");
}

TEST(AssembleVdm, SingleSentence) {
  AisAssembly ais = freshAssembly();
  ASSERT_EQ(assemble_vdm(&ais, "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"),
            kh::kAisAssembleComplete);
  EXPECT_STREQ(ais.payload.characters, "177KQJ5000G?tO`K>RA1wUbN0TKH");
  EXPECT_EQ(ais.channel, 'B');
  // Completion clears the group fields but leaves the payload and the channel for the caller to
  // decode.
  EXPECT_EQ(ais.sentenceCount, 0u);
  // The read position is back at the first character, so decoding can start without another
  // init_6bit.
  EXPECT_EQ(ais.payload.next, 0u);
  // This read advances the position. The next sentence is number 1 and resets the reader, so no
  // bits carry over into its payload.
  EXPECT_EQ(get_6bit(&ais.payload, 6), 1u);
  // !AIVDO (the own vessel) is taken the same way.
  EXPECT_EQ(assemble_vdm(&ais, vdm(1, 1, "", "15M", "!AIVDO").c_str()), kh::kAisAssembleComplete);
  EXPECT_STREQ(ais.payload.characters, "15M");
}

TEST(AssembleVdm, TwoSentenceGroup) {
  AisAssembly ais = freshAssembly();
  ASSERT_EQ(assemble_vdm(&ais, vdm(2, 1, "3", "ABC").c_str()), kh::kAisAssembleNeedMore);
  // These three fields are what a continuation is compared with: the group must be open, the
  // identifier equal and the number one higher than the last. The count in a continuation is only
  // range-checked and not compared with the stored one.
  EXPECT_EQ(ais.sentenceCount, 2u);
  EXPECT_EQ(ais.sentenceNumber, 1u);
  EXPECT_EQ(ais.groupId, 3u);
  ASSERT_EQ(assemble_vdm(&ais, vdm(2, 2, "3", "DEF").c_str()), kh::kAisAssembleComplete);
  EXPECT_STREQ(ais.payload.characters, "ABCDEF");
  // With the count back at 0, a repeat of the second sentence would be refused as out of sequence.
  EXPECT_EQ(ais.sentenceCount, 0u);
  EXPECT_EQ(ais.groupId, 0u);
}

// One step of a sequence: the sentence, the result, and the payload after it.
struct Step {
  std::string sentence;
  int result;
  const char* payload;  // nullptr: don't check
};
// The steps share one record and run in order, so each result depends on the steps before it.
struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};

// Refusals come in two kinds. One found while checking the sentence itself leaves the group as it
// was, while one found by comparing it with the open group clears both the group and the payload.
TEST(AssembleVdm, SequenceTable) {
  using namespace kh;
  // In the first case the refused "2" closes group "1", so even the matching "CCC" comes too late.
  // In the last case an empty count reads as 0, and "x" reads as 120 - 48 = 72, above the limit of
  // 9.
  const std::vector<SequenceCase> cases = {
      {"second identifier in mid-group is refused and the group forgotten",
       {{vdm(2, 1, "1", "AAA"), kAisAssembleNeedMore, nullptr},
        {vdm(2, 2, "2", "BBB"), kAisAssembleOutOfSequence, ""},
        {vdm(2, 2, "1", "CCC"), kAisAssembleOutOfSequence, ""}}},
      {"after a refused sentence a new group starts with sentence 1",
       {{vdm(2, 1, "1", "AAA"), kAisAssembleNeedMore, nullptr},
        {vdm(2, 2, "2", "BBB"), kAisAssembleOutOfSequence, nullptr},
        {vdm(2, 1, "4", "DDD"), kAisAssembleNeedMore, nullptr},
        {vdm(2, 2, "4", "EEE"), kAisAssembleComplete, "DDDEEE"}}},
      {"a lone continuation is refused, not decoded as half a message",
       {{vdm(2, 2, "1", "BBB"), kAisAssembleOutOfSequence, ""}}},
      {"a skipped sentence number is refused",
       {{vdm(3, 1, "5", "AAA"), kAisAssembleNeedMore, nullptr},
        {vdm(3, 3, "5", "CCC"), kAisAssembleOutOfSequence, ""}}},
      {"a new first sentence drops the unfinished group and starts its own",
       {{vdm(2, 1, "1", "AAA"), kAisAssembleNeedMore, nullptr},
        {vdm(1, 1, "", "ZZZ"), kAisAssembleComplete, "ZZZ"}}},
      {"three sentences",
       {{vdm(3, 1, "9", "A"), kAisAssembleNeedMore, nullptr},
        {vdm(3, 2, "9", "B"), kAisAssembleNeedMore, nullptr},
        {vdm(3, 3, "9", "C"), kAisAssembleComplete, "ABC"}}},
      {"bad checksum, GPS sentence and missing field leave the group alone",
       {{vdm(2, 1, "7", "AAA"), kAisAssembleNeedMore, nullptr},
        {"!AIVDM,2,2,7,A,BBB,0*00", kAisAssembleChecksumFault, "AAA"},
        {nmeaWithChecksum("$GPRMC,123519,A,4807.038,N"), kAisAssembleNotVdm, "AAA"},
        {nmeaWithChecksum("!AIVDM,2,2,7,A"), kAisAssembleFieldMissing, "AAA"},
        {vdm(2, 2, "7", "BBB"), kAisAssembleComplete, "AAABBB"}}},
      {"counts and numbers outside 1 to 9 or a number above the count",
       {{vdm(0, 1, "", "AAA"), kAisAssembleFieldMissing, nullptr},
        {vdm(10, 1, "", "AAA"), kAisAssembleFieldMissing, nullptr},
        {vdm(2, 0, "", "AAA"), kAisAssembleFieldMissing, nullptr},
        {vdm(2, 3, "", "AAA"), kAisAssembleFieldMissing, nullptr},
        {nmeaWithChecksum("!AIVDM,,1,,A,AAA,0"), kAisAssembleFieldMissing, nullptr},
        {nmeaWithChecksum("!AIVDM,x,1,,A,AAA,0"), kAisAssembleFieldMissing, nullptr}}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, not for each step, keeps cases independent while the steps
    // build on each other.
    AisAssembly ais = freshAssembly();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.sentence);
      EXPECT_EQ(assemble_vdm(&ais, step.sentence.c_str()), step.result);
      // The payload is compared after refusals too. That shows whether a refused sentence left the
      // collected "AAA" in place or emptied the buffer.
      if (step.payload != nullptr) {
        EXPECT_STREQ(ais.payload.characters, step.payload);
      }
    }
  }
}

// The result shows which check failed first: checksum, then sentence type, then fields. The GPS
// sentence has a right checksum and so gets as far as the type check.
TEST(AssembleVdm, RefusedSentences) {
  struct Case {
    const char* name;
    std::string sentence;
    int result;
  };
  // "!AI" fails the type comparison because "*" stands where "VDM" should begin. Without a payload
  // field the walk meets "*" right after the channel and finds no further field. The fill-bits
  // field is never read, so a payload ended directly by "*" is accepted.
  const Case cases[] = {
      {"lower-case checksum digits pass", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5c",
       kh::kAisAssembleComplete},
      {"checksum letter not hex", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5G",
       kh::kAisAssembleChecksumFault},
      {"GPS sentence with a right checksum", "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
       kh::kAisAssembleNotVdm},
      {"address cut short", nmeaWithChecksum("!AI"), kh::kAisAssembleNotVdm},
      {"start and star only", nmeaWithChecksum("!"), kh::kAisAssembleNotVdm},
      {"no payload field", nmeaWithChecksum("!AIVDM,1,1,,A"), kh::kAisAssembleFieldMissing},
      {"no fill-bits field is fine", nmeaWithChecksum("!AIVDM,1,1,,A,15M"),
       kh::kAisAssembleComplete},
      {"empty channel", nmeaWithChecksum("!AIVDM,1,1,,,15M,0"), kh::kAisAssembleComplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AisAssembly ais = freshAssembly();
    EXPECT_EQ(assemble_vdm(&ais, c.sentence.c_str()), c.result);
  }
  AisAssembly ais = freshAssembly();
  // Null arguments return the checksum result before either pointer is used.
  EXPECT_EQ(assemble_vdm(nullptr, "!AIVDM"), kh::kAisAssembleChecksumFault);
  EXPECT_EQ(assemble_vdm(&ais, nullptr), kh::kAisAssembleChecksumFault);
}

// The limit applies to the whole group and not to each sentence. Characters beyond it are dropped
// without a separate result, so the last sentence still reports completion.
TEST(AssembleVdm, GroupOverPayloadLimitKeepsTheFirst255) {
  AisAssembly ais = freshAssembly();
  const std::string chunk(100, '1');
  ASSERT_EQ(assemble_vdm(&ais, vdm(3, 1, "2", chunk).c_str()), kh::kAisAssembleNeedMore);
  ASSERT_EQ(assemble_vdm(&ais, vdm(3, 2, "2", std::string(100, '2')).c_str()),
            kh::kAisAssembleNeedMore);
  ASSERT_EQ(assemble_vdm(&ais, vdm(3, 3, "2", std::string(100, '3')).c_str()),
            kh::kAisAssembleComplete);
  // The first two sentences fill 200 of the 255 places, which leaves room for 55 characters of the
  // third.
  const std::string expected = chunk + std::string(100, '2') + std::string(55, '3');
  EXPECT_EQ(std::string(ais.payload.characters), expected);
  // Completion has cleared the pending bits, so the length is exactly 6 * 255 = 1530.
  EXPECT_EQ(sixbit_length(&ais.payload), 6 * AIS_PAYLOAD_MAX);
}

}  // namespace
