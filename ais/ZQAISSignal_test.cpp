// Safety messages from real and built messages 12 and 14.
#include "ais/ZQAISSignal.hpp"

#include <gtest/gtest.h>

#include "ais/LookoutConstants.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/AisBitWriter.hpp"
#include "testing/AisFeeds.hpp"

namespace {

class Signals : public ::testing::Test {
 protected:
  // Fixes the time, so that dateReceived can be compared exactly; as a fixture member it outlives
  // the signals made in each test.
  kh::VirtualClock clock_{kh::Date{800000000.0}};
};

TEST_F(Signals, BroadcastMessage) {
  bool ok = false;
  const auto m = kh::decodedAisRecord<AisMessage14>({"!AIVDM,1,1,,A,>5?Per18=HB1U:1@E=B0m<L,2*51"},
                                                    parse_ais_14, &ok);
  // Stops the test here if decoding failed, since the checks below would otherwise read a record
  // that was not filled.
  ASSERT_TRUE(ok);
  auto signal = ZQAISSignal::signalWithAISMessage(&m, 14);
  EXPECT_EQ(signal->signalType(), kh::kAisSignalTypeBroadcast);
  EXPECT_EQ(signal->mmsiSender(), "351809000");
  EXPECT_EQ(signal->mmsiRecipient(), "Broadcast");
  EXPECT_EQ(signal->signal(), "RCVD YR TEST MSG");
  EXPECT_EQ(signal->dateReceived(), kh::Date{800000000.0});
  EXPECT_TRUE(signal->unread());
  signal->setUnread(false);
  // Reads by key after using the setter, to show that both reach the same field.
  EXPECT_EQ(signal->valueForKey("unread"), kh::Value(false));
}

TEST_F(Signals, AddressedMessagesWriteNineDigits) {
  bool ok = false;
  const auto m = kh::decodedAisRecord<AisMessage12>(
      {"!AIVDM,1,1,,A,<02:oP0kKcv0@<51C5PB5@?BDPD?P:?2?EB7PDB16693P381>>5<PikP,0*37"}, parse_ais_12,
      &ok);
  ASSERT_TRUE(ok);
  ZQAISSignal signal(&m, 12);
  EXPECT_EQ(signal.signalType(), kh::kAisSignalTypeAddressed);
  // The number is 2275200, seven digits, so the two leading zeros come from the formatting.
  EXPECT_EQ(signal.mmsiSender(), "002275200");
  EXPECT_EQ(signal.mmsiRecipient(), "215724000");
  EXPECT_EQ(signal.signal(), "PLEASE REPORT TO JOBOURG TRAFFIC CHANNEL 13");

  kh::AisBitWriter w;
  // Small numbers test the padding further than the real sentence does: 4567 needs five zeros and
  // 89 needs seven. The fields before the text take 72 bits.
  w.add(12, 6).add(0, 2).add(4567, 30).add(1, 2).add(89, 30).add(0, 1).add(0, 1);
  // The blank in front and the "@" signs behind must both be trimmed, leaving "HELLO".
  w.addText(" HELLO@@", 8);
  const auto small = kh::decodedAisPayload<AisMessage12>(w.payload(), parse_ais_12, &ok);
  ASSERT_TRUE(ok);
  ZQAISSignal fromSmall(&small, 12);
  EXPECT_EQ(fromSmall.mmsiSender(), "000004567");
  EXPECT_EQ(fromSmall.mmsiRecipient(), "000000089");
  EXPECT_EQ(fromSmall.signal(), "HELLO");
}

TEST_F(Signals, EmptyTextsReadEmptyMessage) {
  kh::AisBitWriter w;
  // The text is nothing but "@" padding, so trimming leaves it empty and the replacement text is
  // used.
  w.add(14, 6).add(0, 2).add(2320001, 30).add(0, 2).addText("@@@@@", 5);
  bool ok = false;
  const auto m = kh::decodedAisPayload<AisMessage14>(w.payload(), parse_ais_14, &ok);
  ASSERT_TRUE(ok);
  ZQAISSignal signal(&m, 14);
  EXPECT_EQ(signal.signal(), "[empty message]");
  EXPECT_EQ(signal.mmsiRecipient(), "Broadcast");
  // Uses the number rather than the constant, so a changed constant value fails here.
  EXPECT_EQ(signal.signalType(), 4);

  // Type 8 matches neither branch, so the record is not read even though it is a valid type 14
  // one.
  ZQAISSignal other(&m, 8);  // the controller never asks for one
  EXPECT_EQ(other.signalType(), 0);
  EXPECT_EQ(other.mmsiSender(), "");
  EXPECT_EQ(other.signal(), "[empty message]");
  EXPECT_TRUE(other.unread());
}

}  // namespace
