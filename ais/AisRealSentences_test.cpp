// Real AIVDM sentences, assembled and decoded, checked field by field against
// their published decodes. Unless said otherwise the sentences and values are
// from the public AIVDM sample collection that accompanies the "AIVDM/AIVDO
// protocol decoding" document (test/sample.aivdm of the GPSD project), where
// each sentence is listed with an independent decoder's dump. Positions there
// are in degrees; here they are the raw 1/10000-minute units (degrees * 600000).
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"

namespace {

// Assembles the sentences of one message and reads its type, as the AIS
// controller does; fails the test when they do not make a complete message.
AisAssembly assembled(std::initializer_list<const char*> sentences) {
  AisAssembly ais;
  std::memset(&ais, 0, sizeof ais);
  int result = -1;
  for (const char* s : sentences) result = assemble_vdm(&ais, s);
  EXPECT_EQ(result, kh::kAisAssembleComplete);
  ais.messageType = static_cast<std::uint8_t>(get_6bit(&ais.payload, 6));
  return ais;
}

TEST(RealSentences, Type1PositionReports) {
  {
    AisAssembly ais = assembled({"!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A"});
    AisMessage1 m;
    ASSERT_EQ(parse_ais_1(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(ais.channel, 'A');
    EXPECT_EQ(m.messageType, 1);
    EXPECT_EQ(m.repeatIndicator, 0);
    EXPECT_EQ(m.mmsi, 371798000u);
    EXPECT_EQ(m.navigationalStatus, 0);
    EXPECT_EQ(static_cast<std::int8_t>(m.rateOfTurn), -127);
    EXPECT_EQ(m.speedOverGround, 123u);  // 12.3 kn
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, -74037230);  // -123.395383333
    EXPECT_EQ(m.latitude, 29028980);    // 48.381633333
    EXPECT_EQ(m.courseOverGround, 2240u);
    EXPECT_EQ(m.trueHeading, 215u);
    EXPECT_EQ(m.utcSecond, 33);
    EXPECT_EQ(m.regional, 0);
    EXPECT_EQ(m.spare, 0);
    EXPECT_EQ(m.raim, 0);
    EXPECT_EQ(m.syncState, 0);
    EXPECT_EQ(m.slotTimeout, 2);
    EXPECT_EQ(m.subMessage, 1249u);
  }
  {
    AisAssembly ais = assembled({"!AIVDM,1,1,,A,16SteH0P00Jt63hHaa6SagvJ087r,0*42"});
    AisMessage1 m;
    ASSERT_EQ(parse_ais_1(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(m.mmsi, 440348000u);
    EXPECT_EQ(m.navigationalStatus, 0);
    EXPECT_EQ(static_cast<std::int8_t>(m.rateOfTurn), kh::kAisRateOfTurnNotAvailable);
    EXPECT_EQ(m.speedOverGround, 0u);
    EXPECT_EQ(m.positionAccuracy, 0);
    EXPECT_EQ(m.longitude, -42454920);  // -70.7582
    EXPECT_EQ(m.latitude, 25848090);    // 43.08015
    EXPECT_EQ(m.courseOverGround, 934u);
    EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
    EXPECT_EQ(m.utcSecond, 13);
    EXPECT_EQ(m.raim, 0);
    EXPECT_EQ(m.syncState, 0);
    EXPECT_EQ(m.slotTimeout, 2);
    EXPECT_EQ(m.subMessage, 506u);
  }
  {
    // The worked example of the "AIVDM/AIVDO protocol decoding" document.
    AisAssembly ais = assembled({"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C"});
    AisMessage1 m;
    ASSERT_EQ(parse_ais_1(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(ais.channel, 'B');
    EXPECT_EQ(m.mmsi, 477553000u);
    EXPECT_EQ(m.navigationalStatus, 5);  // moored
    EXPECT_EQ(m.rateOfTurn, 0);
    EXPECT_EQ(m.speedOverGround, 0u);
    EXPECT_EQ(m.longitude, -73407500);  // -122.345833
    EXPECT_EQ(m.latitude, 28549700);    // 47.582833
    EXPECT_EQ(m.courseOverGround, 510u);
    EXPECT_EQ(m.trueHeading, 181u);
    EXPECT_EQ(m.utcSecond, 15);
  }
}

TEST(RealSentences, Type3PositionReport) {
  AisAssembly ais = assembled({"!AIVDM,1,1,,A,38Id705000rRVJhE7cl9n;160000,0*40"});
  AisMessage3 m;
  ASSERT_EQ(parse_ais_3(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 3);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 563808000u);
  EXPECT_EQ(m.navigationalStatus, 5);
  EXPECT_EQ(m.rateOfTurn, 0);
  EXPECT_EQ(m.speedOverGround, 0u);
  EXPECT_EQ(m.positionAccuracy, 1);
  EXPECT_EQ(m.longitude, -45796520);  // -76.327533333
  EXPECT_EQ(m.latitude, 22146000);    // 36.91
  EXPECT_EQ(m.courseOverGround, 2520u);
  EXPECT_EQ(m.trueHeading, 352u);
  EXPECT_EQ(m.utcSecond, 35);
  EXPECT_EQ(m.regional, 0);
  EXPECT_EQ(m.spare, 0);
  EXPECT_EQ(m.raim, 0);
  EXPECT_EQ(m.syncState, 0);
  EXPECT_EQ(m.slotIncrement, 0u);
  EXPECT_EQ(m.numberOfSlots, 0);
  EXPECT_EQ(m.keep, 0);
}

TEST(RealSentences, Type4BaseStation) {
  AisAssembly ais = assembled({"!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0*4D"});
  AisMessage4 m;
  ASSERT_EQ(parse_ais_4(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 4);
  EXPECT_EQ(m.mmsi, 3669702u);
  EXPECT_EQ(m.utcYear, 2007u);
  EXPECT_EQ(m.utcMonth, 5);
  EXPECT_EQ(m.utcDay, 14);
  EXPECT_EQ(m.utcHour, 19);
  EXPECT_EQ(m.utcMinute, 57);
  EXPECT_EQ(m.utcSecond, 39);
  EXPECT_EQ(m.positionAccuracy, 1);
  EXPECT_EQ(m.longitude, -45811417);  // -76.352361667
  EXPECT_EQ(m.latitude, 22130260);    // 36.883766667
  EXPECT_EQ(m.positionFixingDeviceType, 7);
  EXPECT_EQ(m.spare, 0u);
  EXPECT_EQ(m.raim, 0);
  EXPECT_EQ(m.syncState, 0);
  EXPECT_EQ(m.slotTimeout, 4);
  EXPECT_EQ(m.subMessage, 1503u);
}

TEST(RealSentences, Type5StaticDataInTwoSentences) {
  AisAssembly ais =
      assembled({"!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C",
                 "!AIVDM,2,2,1,A,88888888880,2*25"});
  AisMessage5 m;
  ASSERT_EQ(parse_ais_5(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 5);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 351759000u);
  EXPECT_EQ(m.aisVersion, 0);
  EXPECT_EQ(m.imoNumber, 9134270u);
  EXPECT_STREQ(m.callSign, "3FOF8  ");
  EXPECT_STREQ(m.name, "EVER DIADEM         ");
  EXPECT_EQ(m.shipType, 70);
  EXPECT_EQ(m.distanceToBow, 225u);
  EXPECT_EQ(m.distanceToStern, 70u);
  EXPECT_EQ(m.distanceToPort, 1);
  EXPECT_EQ(m.distanceToStarboard, 31);
  EXPECT_EQ(m.positionFixingDeviceType, 1);
  // The dump lists the ETA hour as 16; the sentence's bits at the ETA (bit
  // 274: month 5, day 15, hour 14, minute 0) read 14 by the layout of
  // ITU-R M.1371, as a bit-by-bit reading confirms. Checked: 15 May, 14:00.
  EXPECT_EQ(m.eta, 5151400u);
  EXPECT_EQ(m.draught, 122);  // 12.2 m
  EXPECT_STREQ(m.destination, "NEW YORK            ");
  EXPECT_EQ(m.dte, 0);
  EXPECT_EQ(m.spare, 0);

  // Only the second sentence: refused as a lone continuation.
  AisAssembly half;
  std::memset(&half, 0, sizeof half);
  EXPECT_EQ(assemble_vdm(&half, "!AIVDM,2,2,1,A,88888888880,2*25"), kh::kAisAssembleOutOfSequence);
}

TEST(RealSentences, Type9SearchAndRescueAircraft) {
  AisAssembly ais = assembled({"!AIVDM,1,1,,A,91b77=h3h00nHt0Q3r@@07000<0b,0*69"});
  AisMessage9 m;
  ASSERT_EQ(parse_ais_9(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 9);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 111265591u);
  EXPECT_EQ(m.altitude, 15u);
  EXPECT_EQ(m.speedOverGround, 0u);
  EXPECT_EQ(m.positionAccuracy, 0);
  EXPECT_EQ(m.longitude, 7128960);
  EXPECT_EQ(m.latitude, 34667073);
  EXPECT_EQ(m.courseOverGround, 0u);
  EXPECT_EQ(m.utcSecond, 28);
  EXPECT_EQ(m.regional, 0);
  EXPECT_EQ(m.dte, 0);
  EXPECT_EQ(m.assigned, 0);
  EXPECT_EQ(m.raim, 0);
  // The dump's 20-bit radio status (24597) is read one bit early by its
  // decoder; by the layout of ITU-R M.1371 the last 20 bits of the sentence,
  // selector and communication state, hold 49194 (twice that value).
  ASSERT_EQ(m.commStateSelector, 0);
  EXPECT_EQ((m.syncState << 17) | (m.slotTimeout << 14) | m.subMessage, 49194u);
}

TEST(RealSentences, Type12AddressedSafetyMessages) {
  {
    AisAssembly ais =
        assembled({"!AIVDM,1,1,,A,<02:oP0kKcv0@<51C5PB5@?BDPD?P:?2?EB7PDB16693P381>>5<PikP,0*37"});
    AisMessage12 m;
    ASSERT_EQ(parse_ais_12(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(m.messageType, 12);
    EXPECT_EQ(m.repeatIndicator, 0);
    EXPECT_EQ(m.mmsi, 2275200u);
    EXPECT_EQ(m.sequenceNumber, 0);
    EXPECT_EQ(m.destinationMmsi, 215724000u);
    EXPECT_EQ(m.retransmit, 0);
    EXPECT_STREQ(m.message, "PLEASE REPORT TO JOBOURG TRAFFIC CHANNEL 13 ");  // blank kept
  }
  {
    AisAssembly ais = assembled(
        {"!AIVDM,2,1,1,A,<39KdV8jIGtP7E4P@=PjEP>P81@9P>5GPI9BP?<P4P25CP6B=P1<P6E:19B1,0*02",
         "!AIVDM,2,2,1,A,80,4*1B"});
    AisMessage12 m;
    ASSERT_EQ(parse_ais_12(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(m.mmsi, 211217560u);
    EXPECT_EQ(m.sequenceNumber, 2);
    EXPECT_EQ(m.destinationMmsi, 211378120u);
    EXPECT_EQ(m.retransmit, 0);
    // The published text is trimmed; the record keeps the padding.
    EXPECT_STREQ(m.message, "GUD PM 2U N HAPI NEW YIR OL D BES FRM AL FUJAIRAH@");
  }
}

TEST(RealSentences, Type14BroadcastSafetyMessage) {
  AisAssembly ais = assembled({"!AIVDM,1,1,,A,>5?Per18=HB1U:1@E=B0m<L,2*51"});
  AisMessage14 m;
  ASSERT_EQ(parse_ais_14(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 14);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 351809000u);
  EXPECT_STREQ(m.message, "RCVD YR TEST MSG");
}

TEST(RealSentences, Type18ClassBPositionReports) {
  {
    AisAssembly ais = assembled({"!AIVDM,1,1,,B,B5O6hr00<veEKmUaMFdEow`UWP06,0*4F"});
    AisMessage18 m;
    ASSERT_EQ(parse_ais_18(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(m.messageType, 18);
    EXPECT_EQ(m.repeatIndicator, 0);
    EXPECT_EQ(m.mmsi, 368161000u);
    EXPECT_EQ(m.speedOverGround, 51u);
    EXPECT_EQ(m.positionAccuracy, 1);
    EXPECT_EQ(m.longitude, -43340309);  // -72.233848333
    EXPECT_EQ(m.latitude, 23688555);    // 39.480925
    EXPECT_EQ(m.courseOverGround, 349u);
    EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
    EXPECT_EQ(m.utcSecond, 17);
    EXPECT_EQ(m.unitFlag, 1);
    EXPECT_EQ(m.displayFlag, 0);
    EXPECT_EQ(m.dscFlag, 1);
    EXPECT_EQ(m.bandFlag, 1);
    EXPECT_EQ(m.message22Flag, 0);
    EXPECT_EQ(m.assigned, 0);
    EXPECT_EQ(m.raim, 1);
    // The dump reads the 19-bit state as sync 3, time-out 0, sub-message 6
    // without looking at the selector, which is 1: the same 17 bits after the
    // sync state are then slot increment, number of slots and keep flag.
    EXPECT_EQ(m.commStateSelector, 1);
    EXPECT_EQ(m.syncState, 3);
    EXPECT_EQ((m.slotIncrement << 4) | (m.numberOfSlots << 1) | m.keep, 6u);
  }
  {
    AisAssembly ais = assembled({"!AIVDM,1,1,,A,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C"});
    AisMessage18 m;
    ASSERT_EQ(parse_ais_18(&ais, &m), kh::kAisDecoded);
    EXPECT_EQ(m.mmsi, 338087471u);
    EXPECT_EQ(m.regional, 0);
    EXPECT_EQ(m.speedOverGround, 1u);  // 0.1 kn
    EXPECT_EQ(m.positionAccuracy, 0);
    EXPECT_EQ(m.longitude, -44443279);  // -74.072131667
    EXPECT_EQ(m.latitude, 24410724);    // 40.68454
    EXPECT_EQ(m.courseOverGround, 796u);
    EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
    EXPECT_EQ(m.utcSecond, 49);
    EXPECT_EQ(m.regional2, 0);
    EXPECT_EQ(m.raim, 1);
    // The dump gives the 19-bit communication state whole.
    ASSERT_EQ(m.commStateSelector, 1);
    EXPECT_EQ((m.syncState << 17) | (m.slotIncrement << 4) | (m.numberOfSlots << 1) | m.keep,
              393222u);
  }
}

TEST(RealSentences, Type19ExtendedClassB) {
  AisAssembly ais =
      assembled({"!AIVDM,1,1,,B,C5N3SRgPEnJGEBT>NhWAwwo862PaLELTBJ:V00000000S0D:R220,0*0B"});
  AisMessage19 m;
  ASSERT_EQ(parse_ais_19(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 19);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 367059850u);
  // The dump shows both reserved fields as 0; this station fills them (the
  // sentence's bits hold 248 and 4), and the record keeps what was sent.
  EXPECT_EQ(m.regional, 248);
  EXPECT_EQ(m.speedOverGround, 87u);
  EXPECT_EQ(m.positionAccuracy, 0);
  EXPECT_EQ(m.longitude, -53286235);  // -88.810391667
  EXPECT_EQ(m.latitude, 17726217);    // 29.543695
  EXPECT_EQ(m.courseOverGround, 3359u);
  EXPECT_EQ(m.trueHeading, kh::kAisHeadingNotAvailable);
  EXPECT_EQ(m.utcSecond, 46);
  EXPECT_EQ(m.regional2, 4);
  EXPECT_STREQ(m.name, "CAPT.J.RIMES@@@@@@@@");
  EXPECT_EQ(m.shipType, 70);
  EXPECT_EQ(m.distanceToBow, 5u);
  EXPECT_EQ(m.distanceToStern, 21u);
  EXPECT_EQ(m.distanceToPort, 4);
  EXPECT_EQ(m.distanceToStarboard, 4);
  EXPECT_EQ(m.positionFixingDeviceType, 1);
  EXPECT_EQ(m.raim, 0);
  EXPECT_EQ(m.dte, 0);
  EXPECT_EQ(m.spare, 0);
}

TEST(RealSentences, Type21AidToNavigationWithNameExtension) {
  AisAssembly ais = assembled({"!AIVDM,2,1,5,B,E1mg=5J1T4W0h97aRh6ba84<h2d;W:Te=eLvH50```q,0*46",
                               "!AIVDM,2,2,5,B,:D44QDlp0C1DU00,2*36"});
  AisMessage21 m;
  ASSERT_EQ(parse_ais_21(&ais, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 21);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 123456789u);
  EXPECT_EQ(m.aidType, 20);
  // "CHINA ROSE MURPHY EXPRESS ALERT", split over the name and its extension.
  EXPECT_STREQ(m.name, "CHINA ROSE MURPHY EX");
  EXPECT_STREQ(m.nameExtension, "PRESS ALERT@");
  EXPECT_EQ(m.positionAccuracy, 0);
  EXPECT_EQ(m.longitude, -73619155);  // -122.698591667
  EXPECT_EQ(m.latitude, 28752371);    // 47.920618333
  EXPECT_EQ(m.distanceToBow, 5u);
  EXPECT_EQ(m.distanceToStern, 5u);
  EXPECT_EQ(m.distanceToPort, 5);
  EXPECT_EQ(m.distanceToStarboard, 5);
  EXPECT_EQ(m.positionFixingDeviceType, 1);  // GPS
  EXPECT_EQ(m.utcSecond, 50);
  EXPECT_EQ(m.offPosition, 0);
  EXPECT_EQ(m.regional, 165);
  EXPECT_EQ(m.raim, 0);
  EXPECT_EQ(m.virtualAid, 0);
  EXPECT_EQ(m.assigned, 0);

  // A 368-bit report from shore-station traffic in the same collection (no
  // published decode): read, with its extension cut at 14 characters.
  AisAssembly longer =
      assembled({"!AIVDM,2,1,8,B,E03l90w4Q1h3h1:WdPOwwwwwwwwlQdn`:e55020@@@gP0000000000000000,0*47",
                 "!AIVDM,2,2,8,B,00,4*19"});
  EXPECT_EQ(std::strlen(longer.payload.characters), 62u);
  AisMessage21 n;
  ASSERT_EQ(parse_ais_21(&longer, &n), kh::kAisDecoded);
  EXPECT_EQ(n.aidType, 30);
  EXPECT_EQ(std::strlen(n.nameExtension), 14u);
}

TEST(RealSentences, Type24PartsAAndB) {
  AisMessage24 m;
  std::memset(&m, 0, sizeof m);
  AisAssembly a = assembled({"!AIVDM,1,1,,A,H42O55i18tMET00000000000000,2*6D"});
  ASSERT_EQ(parse_ais_24(&a, &m), kh::kAisDecoded);
  EXPECT_EQ(m.messageType, 24);
  EXPECT_EQ(m.repeatIndicator, 0);
  EXPECT_EQ(m.mmsi, 271041815u);
  EXPECT_EQ(m.partNumber, 0);
  EXPECT_STREQ(m.name, "PROGUY@@@@@@@@@@@@@@");
  AisAssembly b = assembled({"!AIVDM,1,1,,A,H42O55lti4hhhilD3nink000?050,0*40"});
  ASSERT_EQ(parse_ais_24(&b, &m), kh::kAisDecoded);
  EXPECT_EQ(m.mmsi, 271041815u);
  EXPECT_EQ(m.partNumber, 1);
  EXPECT_EQ(m.shipType, 60);
  EXPECT_STREQ(m.vendorId, "1D00014");
  EXPECT_STREQ(m.callSign, "TC6163@");
  EXPECT_EQ(m.distanceToBow, 0u);
  EXPECT_EQ(m.distanceToStern, 15u);
  EXPECT_EQ(m.distanceToPort, 0);
  EXPECT_EQ(m.distanceToStarboard, 5);
  EXPECT_EQ(m.parts, 3);
}

}  // namespace
