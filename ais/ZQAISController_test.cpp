// The AIS controller: result codes, real traffic replayed in chunks cut at
// every position, notifications, undo of the user's edits only, sightings
// and the AIS database file with its damaged variants.
#include "ais/ZQAISController.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISShip.hpp"
#include "ais/ZQAISSignal.hpp"
#include "platform/Dates.hpp"
#include "platform/Files.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UndoManager.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/AisBitWriter.hpp"
#include "testing/AisFeeds.hpp"

namespace {

namespace fs = std::filesystem;

// Counts the notifications of Lookout, by name, and keeps the signals.
struct Recorder {
  // Keyed by notification name. Reading a missing name through operator[] gives 0 but also inserts
  // it, which matters where two of these maps are compared as a whole.
  std::map<std::string, int> counts;
  // Shared ownership keeps a signal alive for inspection after the post that carried it has ended.
  std::vector<std::shared_ptr<const ZQAISSignal>> signals;
  std::vector<std::string> added;  // MMSIs, in order
  // Registers with a null object filter, so a Recorder can be made before the controller it
  // listens to. The object's address is both the observer's identity and the captured this, which
  // is why copying is deleted.
  Recorder() {
    auto& center = kh::NotificationCenter::defaultCenter();
    for (std::string_view name : {ZQNAISSenderAdded, ZQNAISSenderUpdated, ZQNAISSignalReceived,
                                  ZQNAISSightingsNeedRebuilding, ZQNAISSightingsEdited}) {
      center.addObserver(this, name, nullptr, [this](const kh::Notification& n) {
        ++counts[n.name];
        // The static cast relies on the name alone to tell the object's type, and shared_from_this
        // needs an object that a shared_ptr already owns.
        if (n.name == ZQNAISSignalReceived) {
          signals.push_back(
              std::static_pointer_cast<const ZQAISSignal>(n.object->shared_from_this()));
        }
        // The MMSI is stored as text, so the list can still be read after the controller and its
        // targets are gone.
        if (n.name == ZQNAISSenderAdded) {
          added.push_back(dynamic_cast<const ZQAISSender*>(n.object)->mmsiSender());
        }
      });
    }
  }
  // The default centre outlives any one Recorder. Left registered, the lambda would be called with
  // a dead this by the next test or the next loop pass.
  ~Recorder() { kh::NotificationCenter::defaultCenter().removeObserver(this); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
};

// Everything a window could show of the targets, as one text; or only what
// the database file keeps.
std::string describe(const ZQAISController& ais, bool liveValuesToo = true) {
  // Targets are written in list order, so two controllers give the same text only if they also
  // created their targets in the same order. The own vessel is held apart from senders() and
  // doesn't appear here.
  std::string text;
  for (const auto& sender : ais.senders()) {
    text += sender->className() + ":";
    for (const std::string& key : sender->staticKeys()) {
      text += " " + key + "=" + sender->valueForKey(key).debugDescription();
    }
    // The file keeps the static values and the sightings but not the live ones, so a comparison
    // across a save and a read has to stop after staticKeys.
    if (!liveValuesToo) {
      text += "\n";
      continue;
    }
    for (const std::string& key : sender->sightingKeys()) {
      text += " " + key + "=" + sender->valueForKey(key).debugDescription();
    }
    for (const char* key : {"localizedName", "localizedType", "localizedCountry", "localizedETA",
                            "localizedLastSeen", "localizedRateOfTurn", "receivingStatus"}) {
      text += std::string(" ") + key + "=" + sender->valueForKey(key).debugDescription();
    }
    text += "\n";
  }
  return text;
}

// Feeds the chunks to a fresh controller with an empty path, so no file takes part. The result
// codes are dropped because they depend on where the text was cut; only the final targets are
// compared.
std::string replay(const std::vector<std::string>& chunks) {
  ZQAISController ais{fs::path()};
  for (const std::string& chunk : chunks) ais.decodeAISStuffInNMEAString(chunk);
  return describe(ais);
}

// Gives each test a virtual clock, a captured log and a directory of its own. The tests that need
// no file pass an empty path instead of database_.
class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.setEcho(false);
    // The process id and the test name keep test processes running side by side out of each
    // other's files. Anything left under the same name by an earlier run is removed before the
    // directory is made.
    dir_ = fs::temp_directory_path() /
           ("lookout-controller-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    database_ = dir_ / "AISDatabase.plist";
  }
  void TearDown() override {
    // The source is static and the undo tests set it to a lambda holding a reference to a local
    // UndoManager, which is gone by now. It must be cleared before another test edits a target.
    ZQAISSender::setUndoManagerSource(nullptr);
    fs::remove_all(dir_);
  }

  // A fixed start time makes texts that depend on the date come out the same in each run. As the
  // first member it is also destroyed last.
  kh::VirtualClock clock_{kh::Date{800000000.0}};
  // Lines pile up over the whole test, so checking that a message is absent needs a clear() first
  // when several cases run in one test.
  kh::LogCapture log_;
  fs::path dir_;
  fs::path database_;
};

TEST_F(Controller, ResultCodes) {
  const std::string position = kh::realAisTraffic()[0].sentences[0];
  const std::string other = kh::realAisTraffic()[1].sentences[0];
  // Type 2 (a class A report on an assigned schedule) is laid out as type 1.
  kh::AisBitWriter w2;
  // The fields of the three lines add up to 168 bits, the length of a class A position report.
  // Speed is in tenths of a knot, so 55 is 5.5 knots.
  w2.add(2, 6).add(0, 2).add(235009802, 30).add(0, 4).addSigned(0, 8).add(55, 10).add(1, 1);
  // Positions are in ten-thousandths of a minute, 600000 to the degree: -600000 is 1 degree west
  // and 30000000 is 50 degrees north. Course is in tenths, so 900 is 90 degrees.
  w2.addSigned(-600000, 28).addSigned(30000000, 27).add(900, 12).add(90, 9).add(30, 6);
  w2.add(0, 4).add(0, 1).add(0, 1).add(0, 2).add(0, 3).add(0, 14);
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::size_t senders;
  };
  // Code 206 says that a complete message was dispatched, not that a target came of it: type 27
  // and the refused payload both give 206 with no target. The type 2 case has no line end, which
  // shows that a sentence is complete at its checksum.
  const Case cases[] = {
      {"empty", "", kh::kAisChunkEmpty, 0},
      {"no start character", "hello*00", kh::kAisChunkNotNMEA, 0},
      {"no asterisk", "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0", kh::kAisChunkNotNMEA, 0},
      {"GPS only", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
       kh::kAisChunkNoMessage, 0},
      {"wrong checksum", "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4B\r\n",
       kh::kAisChunkNoMessage, 0},
      {"one message", position + "\r\n", kh::kAisChunkHandled, 1},
      {"two messages in one chunk", position + "\r\n" + other + "\r\n", kh::kAisChunkHandled, 2},
      {"type 2", w2.sentences()[0], kh::kAisChunkHandled, 1},
      {"type 27 makes nothing", kh::nmeaWithChecksum("!AIVDM,1,1,,A,K8VSqb9LdU28WP8p,0"),
       kh::kAisChunkHandled, 0},
      {"a payload refused by its decoder", kh::nmeaWithChecksum("!AIVDM,1,1,,A,15RTgt0PAso,0"),
       kh::kAisChunkHandled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller for each case, since an unfinished sentence is carried over: the text of
    // the "no asterisk" case would otherwise run into the next case.
    ZQAISController ais{fs::path()};
    EXPECT_EQ(ais.decodeAISStuffInNMEAString(c.text), c.result);
    EXPECT_EQ(ais.countOfSenders(), c.senders);
  }
}

TEST_F(Controller, RealTrafficMakesTargetsAndSignals) {
  Recorder recorder;
  ZQAISController ais{fs::path()};
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(kh::realAisTrafficText()), kh::kAisChunkHandled);

  // 13 messages from 12 stations with targets, three safety messages.
  ASSERT_EQ(ais.countOfSenders(), 12u);
  // Added and the rebuilding request come once for each new station, Updated once for each message
  // that reaches a target. One station sends two messages here, hence 12 and 13.
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSenderAdded)], 12);
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSenderUpdated)], 13);
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSightingsNeedRebuilding)], 12);
  EXPECT_EQ(recorder.added.front(), "371798000");
  std::vector<std::string> classes;
  for (const auto& sender : ais.senders()) classes.push_back(sender->className());
  // The order is that in which the stations were first heard; nine ships, one base station, one
  // aircraft and one aid make the 12. Other tests rely on these positions, such as the base
  // station at index 4.
  EXPECT_EQ(classes, (std::vector<std::string>{
                         "ZQAISShip", "ZQAISShip", "ZQAISShip", "ZQAISShip", "ZQAISBaseStation",
                         "ZQAISShip", "ZQAISSearchAndRescueAircraft", "ZQAISShip", "ZQAISShip",
                         "ZQAISShip", "ZQAISAidToNavigation", "ZQAISShip"}));
  auto ship = std::dynamic_pointer_cast<ZQAISShip>(ais.senderWithMMSI("351759000"));
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->localizedName(), "EVER DIADEM");
  EXPECT_EQ(ship->receivingStatus(), kh::kAisReceivingStatusReceived);
  // In a type 24 report part A carries the name and part B the call sign, so finding both on one
  // target shows that messages with the same MMSI are merged.
  auto classB = std::dynamic_pointer_cast<ZQAISShip>(ais.senderWithMMSI("271041815"));
  ASSERT_TRUE(classB);
  EXPECT_EQ(classB->localizedName(), "PROGUY");
  EXPECT_EQ(classB->callSign(), "TC6163");
  // The name field of a type 21 holds 20 characters, which ends this name at "CHINA ROSE MURPHY
  // EX"; the rest comes from the name extension at the end of the message.
  EXPECT_EQ(ais.senderWithMMSI("123456789")->localizedName(), "CHINA ROSE MURPHY EXPRESS ALERT");
  // MMSIs are text of nine digits, so a base station keeps its leading zeros and has to be looked
  // up with them. Its report carries no name, and the class's general name stands in.
  EXPECT_EQ(ais.senderWithMMSI("003669702")->localizedName(), "Base station");

  ASSERT_EQ(recorder.signals.size(), 3u);
  EXPECT_EQ(recorder.signals[0]->mmsiRecipient(), "215724000");
  EXPECT_EQ(recorder.signals[1]->signal(), "GUD PM 2U N HAPI NEW YIR OL D BES FRM AL FUJAIRAH");
  EXPECT_EQ(recorder.signals[1]->mmsiSender(), "211217560");
  EXPECT_EQ(recorder.signals[2]->mmsiRecipient(), "Broadcast");
  EXPECT_EQ(recorder.signals[2]->signalType(), 4);
}

TEST_F(Controller, EveryChunkingGivesTheSameTargets) {
  const std::string text = kh::realAisTrafficText();
  const std::string whole = replay({text});
  // Guards the comparisons below: if the feed made no targets, all the replays would agree on an
  // empty text and prove nothing.
  ASSERT_NE(whole.find("EVER DIADEM"), std::string::npos);
  // Both ends are included, where the whole text lies on one side of the cut. The cuts between
  // fall inside checksums, between "\r" and "\n" and between the two halves of a message.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_EQ(replay(kh::cutAt(text, cut)), whole);
  }
  // Size 1 builds each sentence a character at a time, 81 and 83 lie on either side of the 82
  // characters a sentence may have, and 200 can hold more than one sentence.
  for (std::size_t size : {1u, 2u, 7u, 33u, 81u, 83u, 200u}) {
    SCOPED_TRACE("chunks of " + std::to_string(size));
    ASSERT_EQ(replay(kh::chunksOfSize(text, size)), whole);
  }
  // The seed decides the chunks, so the trace of a failure is enough to repeat it.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("random chunks, seed " + std::to_string(seed));
    ASSERT_EQ(replay(kh::randomChunks(text, seed, 120)), whole);
  }
}

TEST_F(Controller, EveryChunkingGivesTheSameNotifications) {
  const std::string text = kh::realAisTrafficText();
  std::map<std::string, int> whole;
  {
    // Scoped so that it is unregistered before the loop makes its own recorders.
    Recorder recorder;
    replay({text});
    whole = recorder.counts;
  }
  for (std::size_t cut = 0; cut <= text.size(); cut += 3) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Recorder recorder;
    replay(kh::cutAt(text, cut));
    // Equal targets at the end don't rule out a message handled twice or a lost signal; comparing
    // the complete maps catches both.
    ASSERT_EQ(recorder.counts, whole);
  }
}

TEST_F(Controller, TwoSentenceMessageAcrossTwoChunks) {
  const auto& type5 = kh::realAisTraffic()[5].sentences;
  ZQAISController ais{fs::path()};
  // The first half alone is valid NMEA but completes nothing, hence 203. Its group stays in the
  // controller until the next call brings the second half.
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(type5[0] + "\r\n"), kh::kAisChunkNoMessage);
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(type5[1] + "\r\n"), kh::kAisChunkHandled);
  ASSERT_EQ(ais.countOfSenders(), 1u);
  EXPECT_EQ(ais.senders()[0]->localizedName(), "EVER DIADEM");

  // A sentence with a wrong checksum between the two is dropped; the group completes.
  ZQAISController other{fs::path()};
  const std::string bad = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4B\r\n";
  EXPECT_EQ(other.decodeAISStuffInNMEAString(type5[0] + "\r\n" + bad + type5[1] + "\r\n"),
            kh::kAisChunkHandled);
  // Being at index 0 also shows that the sentence with the wrong checksum made no target ahead of
  // this one.
  EXPECT_EQ(other.senders().at(0)->localizedName(), "EVER DIADEM");
}

// The two sentences of a type 5 naming the ship.
std::vector<std::string> staticReport(std::uint32_t mmsi, std::string_view name, char channel,
                                      std::string_view talker = "AIVDM") {
  // The fields add up to 424 bits, 71 characters of payload. With the header and the checksum that
  // is more than one sentence can hold, so the report comes out as two.
  kh::AisBitWriter w;
  w.add(5, 6).add(0, 2).add(mmsi, 30).add(0, 2).add(9000001, 30);
  w.addText("CALL", 7).addText(name, 20).add(37, 8);
  w.add(10, 9).add(2, 9).add(2, 6).add(2, 6).add(1, 4);
  // The arrival time is 15 June, 12:30, and the draught is in tenths of a metre, so 20 is 2.0 m.
  w.add(6, 4).add(15, 5).add(12, 5).add(30, 6).add(20, 8);
  w.addText("COWES", 20).add(0, 1).add(0, 1);
  // The last argument is the same for all reports, so in the interleaving cases the talker and the
  // channel are what can tell their groups apart.
  return w.sentences(talker, channel, 3);
}

// Regression: the controller kept one assembly, so any sentence between the
// two halves of a type 5 cost the type 5.
TEST_F(Controller, InterleavedMessagesLoseNothing) {
  const std::string position = kh::realAisTraffic()[0].sentences[0];
  const auto north = staticReport(232000001, "NORTH PIER", 'A');
  const auto south = staticReport(232000002, "SOUTH PIER", 'B');
  // Same channel as the northern report, so only the talker separates the two groups. If they
  // shared one, the halves of two different ships would be mixed.
  const auto ownSouth = staticReport(232000002, "SOUTH PIER", 'A', "AIVDO");
  struct Case {
    const char* name;
    std::vector<std::string> sentences;
    std::vector<std::string> names;  // of the targets, in order
  };
  // Targets are listed in the order in which their messages became complete, not begun. The
  // position report is complete while the type 5 still waits, so it comes first, and as it carries
  // no name its target is shown as "Ship".
  const Case cases[] = {
      {"a position report between the halves",
       {north[0], position, north[1]},
       {"Ship", "NORTH PIER"}},
      {"two on channels A and B",
       {north[0], south[0], north[1], south[1]},
       {"NORTH PIER", "SOUTH PIER"}},
      {"the other order", {north[0], south[0], south[1], north[1]}, {"SOUTH PIER", "NORTH PIER"}},
      {"own vessel's on the same channel",
       {north[0], ownSouth[0], north[1], ownSouth[1]},
       {"NORTH PIER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQAISController ais{fs::path()};
    std::string text;
    for (const std::string& sentence : c.sentences) text += sentence + "\r\n";
    // In one chunk and a sentence a chunk.
    EXPECT_EQ(ais.decodeAISStuffInNMEAString(text), kh::kAisChunkHandled);
    // Here each half arrives in a call of its own, so the groups have to survive from one call to
    // the next, several at a time.
    ZQAISController chunked{fs::path()};
    for (const std::string& sentence : c.sentences)
      chunked.decodeAISStuffInNMEAString(sentence + "\r\n");
    for (const ZQAISController* each : {&ais, &chunked}) {
      std::vector<std::string> names;
      for (const auto& sender : each->senders()) names.push_back(sender->localizedName());
      EXPECT_EQ(names, c.names);
    }
    // The single name marks the own vessel's case: its report completes too, but goes to
    // ownVessel() and not into the list.
    if (c.names.size() == 1) {
      ASSERT_TRUE(ais.ownVessel());
      EXPECT_EQ(ais.ownVessel()->localizedName(), "SOUTH PIER");
    }
  }
}

TEST_F(Controller, LoneContinuationIsNeverASafetyMessage) {
  Recorder recorder;
  ZQAISController ais{fs::path()};
  // The second sentence of a group never begun, its payload a whole broadcast text.
  const std::string lone = kh::nmeaWithChecksum("!AIVDM,2,2,7,A,>5?Per18=HB1U:1@E=B0m<L,2");
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(lone + "\r\n"), kh::kAisChunkNoMessage);
  EXPECT_EQ(ais.decodeAISStuffInNMEAString("!AIVDM,2,2,1,A,80,4*1B\r\n"), kh::kAisChunkNoMessage);
  // The first payload character gives the message type: '>' is 62, less 48 is 14, a safety
  // broadcast. Decoded without its first sentence, this payload would have been posted as a
  // signal.
  EXPECT_TRUE(recorder.signals.empty());
}

TEST_F(Controller, AnUnfinishedSentenceLongerThanAnyIsDropped) {
  ZQAISController ais{fs::path()};
  const std::string position = kh::realAisTraffic()[0].sentences[0];
  EXPECT_EQ(ais.decodeAISStuffInNMEAString("!AIVDM," + std::string(100, '0')),
            kh::kAisChunkNotNMEA);
  // Had the 107 characters been kept, this sentence would follow them.
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(position.substr(0, 20)), kh::kAisChunkNotNMEA);
  // This chunk has no start character of its own and is handled only because the first 20
  // characters were kept. So 202 for those doesn't mean that they were thrown away.
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(position.substr(20) + "\r\n"), kh::kAisChunkHandled);
  EXPECT_EQ(ais.countOfSenders(), 1u);
}

TEST_F(Controller, OwnVesselReports) {
  Recorder recorder;
  ZQAISController ais{fs::path()};
  kh::AisBitWriter w;
  w.add(1, 6).add(0, 2).add(235009802, 30).add(0, 4).addSigned(0, 8).add(55, 10).add(1, 1);
  w.addSigned(-600000, 28).addSigned(30000000, 27).add(900, 12).add(90, 9).add(30, 6);
  w.add(0, 4).add(0, 1).add(0, 1).add(0, 2).add(0, 3).add(0, 14);
  const std::string own = w.sentences("AIVDO")[0];
  EXPECT_EQ(ais.decodeAISStuffInNMEAString(own + "\r\n"), kh::kAisChunkHandled);
  ASSERT_TRUE(ais.ownVessel());
  EXPECT_EQ(ais.countOfSenders(), 0u);
  EXPECT_TRUE(ais.ownVessel()->isOwnVessel());
  EXPECT_EQ(ais.ownVessel()->mmsiSender(), "235009802");
  // The own vessel is announced like any other target although it isn't in the list, so a receiver
  // has to ask isOwnVessel() to tell them apart.
  EXPECT_EQ(recorder.added, (std::vector<std::string>{"235009802"}));
  ais.decodeAISStuffInNMEAString(own + "\r\n");
  EXPECT_EQ(recorder.added.size(), 1u);  // still being received
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSenderUpdated)], 2);

  // The same station heard as an ordinary target becomes one of the list.
  ais.decodeAISStuffInNMEAString(w.sentences("AIVDM")[0] + "\r\n");
  ASSERT_EQ(ais.countOfSenders(), 1u);
  EXPECT_FALSE(ais.senders()[0]->isOwnVessel());
  // The same MMSI gives two objects, one for each source; a report from one source must not update
  // the target of the other.
  EXPECT_NE(ais.senders()[0], ais.ownVessel());
}

TEST_F(Controller, TargetsHeardAgainAreAddedAgain) {
  Recorder recorder;
  ZQAISController ais{fs::path()};
  const std::string b = kh::realAisTraffic()[15].sentences[0] + "\r\n";  // type 24 part B
  ais.decodeAISStuffInNMEAString(b);
  ASSERT_EQ(ais.countOfSenders(), 1u);
  EXPECT_EQ(ais.senders()[0]->localizedName(), "Ship");
  ais.decodeAISStuffInNMEAString(b);
  EXPECT_EQ(recorder.added.size(), 1u);
  // The added notification depends on the receiving status and not on creation: three equal
  // messages give three updates but two additions, the second because this line marked the target
  // as no longer received.
  ais.senders()[0]->setReceivingStatus(1);  // the application stopped hearing it
  ais.decodeAISStuffInNMEAString(b);
  EXPECT_EQ(recorder.added.size(), 2u);
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSenderUpdated)], 3);
}

TEST_F(Controller, OnlyTheUsersEditsAreUndoable) {
  // Declared before the controller so that it outlives it, as the source hands out a pointer to
  // this local.
  kh::UndoManager undo;
  ZQAISSender::setUndoManagerSource([&undo] { return &undo; });
  Recorder recorder;
  ZQAISController ais{fs::path()};
  ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
  clock_.runPending();
  EXPECT_FALSE(undo.canUndo());  // the radio's targets can't be undone away

  // A copy of the shared pointer, which keeps the target alive after its removal and lets the undo
  // be checked for bringing back the same object.
  const auto second = ais.senders()[1];
  ais.removeObjectFromSendersAtIndex(12);  // at the count: ignored
  ais.removeObjectFromSendersAtIndex(-1);
  EXPECT_FALSE(undo.canUndo());
  ais.deleteSender(second.get());
  clock_.runPending();
  EXPECT_EQ(ais.countOfSenders(), 11u);
  EXPECT_EQ(ais.senderWithMMSI(second->mmsiSender()), nullptr);
  EXPECT_EQ(undo.undoActionName(), "Delete AIS Target");
  // The radio goes on adding targets in between.
  const auto& reports = kh::syntheticPositionReports(1, 244000001);
  ais.decodeAISStuffInNMEAString(reports[0]);
  clock_.runPending();
  EXPECT_EQ(undo.undoActionName(), "Delete AIS Target");
  undo.undo();
  // 12 less the deleted target, plus the one from the radio, plus the restored one. It returns to
  // index 1 although the list has changed since.
  ASSERT_EQ(ais.countOfSenders(), 13u);
  EXPECT_EQ(ais.senders()[1], second);
  EXPECT_EQ(ais.senderWithMMSI(second->mmsiSender()), second);
  undo.redo();
  EXPECT_EQ(ais.countOfSenders(), 12u);

  auto mine = std::make_shared<ZQAISShip>("235009802");
  // Inserting at 12, the count itself, would append; 13 is the first index outside the range.
  ais.insertObject(mine, 13);  // above the count: ignored
  EXPECT_EQ(ais.countOfSenders(), 12u);
  ais.insertObject(mine, 0);
  clock_.runPending();
  EXPECT_EQ(undo.undoActionName(), "Add AIS Target");
  EXPECT_EQ(ais.senderWithMMSI("235009802"), mine);
  undo.undo();
  EXPECT_EQ(ais.senderWithMMSI("235009802"), nullptr);
  EXPECT_EQ(ais.countOfSenders(), 12u);
  // 12 requests from the traffic, one from the later report and the rest from the user's edits
  // with their undo and redo.
  EXPECT_GE(recorder.counts[std::string(ZQNAISSightingsNeedRebuilding)], 12 + 1 + 4);
}

TEST_F(Controller, SightingsAreRebuiltPerClass) {
  Recorder recorder;
  ZQAISController ais{fs::path()};
  ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
  recorder.counts.clear();
  for (const auto& sender : ais.senders()) sender->recordSighting();
  EXPECT_EQ(ais.shipSightings().size(), 9u);
  EXPECT_EQ(ais.aidSightings().size(), 1u);
  EXPECT_EQ(ais.aircraftSightings().size(), 1u);
  EXPECT_EQ(ais.baseStationSightings().size(), 1u);
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSightingsEdited)], 12);
  EXPECT_EQ(ais.shipSightings()[0]["mmsiSender"], kh::Value("371798000"));

  // A copy, because deleting the sighting rebuilds the list and a reference into it would not
  // survive. Index 2 fits the third target here because the first ones are all ships with one
  // sighting each.
  const kh::Value sighting = ais.shipSightings()[2];
  EXPECT_EQ(ais.senderForSighting(sighting), ais.senders()[2]);
  ais.deleteSighting(sighting);
  EXPECT_TRUE(ais.senders()[2]->sightings().empty());
  EXPECT_EQ(ais.shipSightings().size(), 8u);

  // New stations leave the lists as rebuilt, unless something else changed them.
  const kh::Value extra(kh::Dictionary{{"mmsiSender", ais.senders()[2]->mmsiSender()}});
  ais.senders()[2]->setSightings({extra});
  ais.decodeAISStuffInNMEAString(kh::syntheticPositionReports(1, 244000001)[0]);
  // The 8 left after the deletion plus the one just set; the new station has no sighting yet.
  // Treating the list as already rebuilt would have missed the change.
  ASSERT_EQ(ais.shipSightings().size(), 9u);
  EXPECT_EQ(ais.shipSightings()[2], extra);
  kh::Array reversed(ais.shipSightings().rbegin(), ais.shipSightings().rend());
  ais.setShipSightings(reversed);  // the application's sorted copy
  ais.decodeAISStuffInNMEAString(kh::syntheticPositionReports(1, 244000002)[0]);
  EXPECT_EQ(ais.shipSightings()[2], extra);  // rebuilt in list order again
  recorder.counts.clear();
  ais.decodeAISStuffInNMEAString(kh::syntheticPositionReports(1, 244000003)[0]);
  // The edit is announced for a new station even when its class's list stays as it was.
  EXPECT_EQ(recorder.counts[std::string(ZQNAISSightingsEdited)], 1);
  EXPECT_EQ(ais.shipSightings().size(), 9u);

  EXPECT_EQ(ais.sightingArrayForSenderClass(ZQAISSender::SenderClass::collider), nullptr);
  EXPECT_TRUE(log_.contains(
      "Attempted to get sighting array for AIS sender of unknown class. Returning nil."));
}

TEST_F(Controller, DeletingATargetTakesItsSightingsAlong) {
  kh::UndoManager undo;
  ZQAISSender::setUndoManagerSource([&undo] { return &undo; });
  ZQAISController ais{fs::path()};
  ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
  for (const auto& sender : ais.senders()) sender->recordSighting();
  const auto ship = ais.senders()[2];
  // A second sighting for this ship makes 10 in all, so deleting it must take away two and leave
  // 8.
  ship->recordSighting();
  ASSERT_EQ(ais.shipSightings().size(), 10u);
  auto sightingsOf = [&](const std::string& mmsi) {
    return std::count_if(ais.shipSightings().begin(), ais.shipSightings().end(),
                         [&](const kh::Value& s) { return s["mmsiSender"] == kh::Value(mmsi); });
  };

  ais.deleteSender(ship.get());
  EXPECT_EQ(ais.shipSightings().size(), 8u);
  EXPECT_EQ(sightingsOf(ship->mmsiSender()), 0);
  // A station heard for the first time afterwards doesn't bring them back.
  ais.decodeAISStuffInNMEAString(kh::syntheticPositionReports(1, 244000001)[0]);
  EXPECT_EQ(sightingsOf(ship->mmsiSender()), 0);
  undo.undo();
  EXPECT_EQ(ais.shipSightings().size(), 10u);
  EXPECT_EQ(sightingsOf(ship->mmsiSender()), 2);
}

// The first controller is destroyed before the second reads, so what the second one knows can come
// from the file alone.
TEST_F(Controller, DatabaseWritesAndReadsBackEqual) {
  std::string before;
  kh::Array shipSightings;
  {
    ZQAISController ais(database_);
    EXPECT_TRUE(log_.contains("Failed to create AIS sender array from URL: " + database_.string()));
    EXPECT_EQ(ais.readProblem().kind, ZQAISController::ReadProblem::Kind::none);  // no file yet
    ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
    for (const auto& sender : ais.senders()) sender->recordSighting();
    // Moves the time on, so that the second round gives each target a later sighting and the file
    // has to keep two for each.
    clock_.advance(90.5);
    for (const auto& sender : ais.senders()) sender->recordSighting();
    // The escaped bytes are a dash in UTF-8, so text outside ASCII has to survive the round trip
    // too.
    ais.senders()[0]->setUserComments("Tug \xE2\x80\x93 keep clear");
    ais.senders()[0]->setImageURL("https://example.org/tug.jpg");
    ais.saveSenders();
    before = describe(ais, false);
    shipSightings = ais.shipSightings();
  }
  EXPECT_FALSE(fs::exists(dir_ / "AISDatabase.plist.unreadable"));
  auto plist = kh::readPropertyListFile(database_);
  ASSERT_TRUE(plist && plist->isArray());
  EXPECT_EQ(plist->at(0)["Class"], kh::Value("Ship"));
  EXPECT_EQ(plist->at(4)["Class"], kh::Value("BaseStation"));
  EXPECT_FALSE(plist->at(0).dictionary()->contains("lat"));

  ZQAISController again(database_);
  EXPECT_EQ(again.readProblem().kind, ZQAISController::ReadProblem::Kind::none);
  EXPECT_EQ(describe(again, false), before);
  EXPECT_FALSE(again.senders()[0]->lastSeen());  // live values live in the sightings
  EXPECT_EQ(again.shipSightings(), shipSightings);
  EXPECT_EQ(again.aidSightings().size(), 2u);
}

TEST_F(Controller, NothingToSaveKeepsTheOldFile) {
  const std::string old = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  ASSERT_TRUE(kh::writeFileAtomically(database_, old));
  ZQAISController ais(database_);
  // An empty list isn't written, so a run that heard nothing can't wipe out an existing database.
  ais.saveSenders();
  EXPECT_TRUE(log_.contains("No AIS senders in array, so skipping save."));
  EXPECT_EQ(kh::readTextFile(database_), old);

  ZQAISController nowhere{fs::path()};
  EXPECT_TRUE(log_.contains("Cannot read AIS senders: databaseURL is nil."));
  nowhere.saveSenders();
  EXPECT_TRUE(log_.contains("Cannot save AIS senders: databaseURL is nil."));
}

TEST_F(Controller, MistypedEntriesAreSkipped) {
  const kh::Value good(
      kh::Dictionary{{"Class", "Ship"}, {"mmsiSender", "235009802"}, {"colliderName", "ARGO"}});
  const kh::Value aid(kh::Dictionary{
      {"Class", "AidToNavigation"}, {"mmsiSender", "992351000"}, {"isVirtual", true}});
  const kh::Value mistyped(kh::Dictionary{{"Class", "Ship"},
                                          {"mmsiSender", "244123456"},
                                          {"colliderName", "TRITON"},
                                          {"antennaDistFromBow", "ten"}});
  // Three of the seven entries become targets. The other four are skipped whole: not a dictionary,
  // an unknown class, no MMSI, and a class that is a number. In the last entry only the mistyped
  // distance is dropped and the ship stays.
  const kh::Array file{
      good,
      kh::Value("a string"),
      kh::Value(kh::Dictionary{{"Class", "Submarine"}, {"mmsiSender", "1"}}),
      kh::Value(kh::Dictionary{{"Class", "Ship"}, {"colliderName", "NO MMSI"}}),
      kh::Value(kh::Dictionary{{"Class", 7}, {"mmsiSender", "2"}}),
      aid,
      mistyped,
  };
  ASSERT_TRUE(kh::writePropertyListFile(database_, kh::Value(file)));
  ZQAISController ais(database_);
  ASSERT_EQ(ais.countOfSenders(), 3u);
  EXPECT_EQ(ais.senders()[0]->localizedName(), "ARGO");
  EXPECT_TRUE(dynamic_cast<ZQAISAidToNavigation&>(*ais.senders()[1]).isVirtual());
  EXPECT_EQ(ais.senders()[2]->localizedName(), "TRITON");
  EXPECT_TRUE(log_.contains("Object in AIS sender array from URL: " + database_.string() +
                            " is not an NSDictionary (is a string). Skipping."));
  EXPECT_TRUE(log_.contains("Could not create Ship from NSDictionary. Skipping."));
  EXPECT_TRUE(log_.contains("antennaDistFromBow"));
  EXPECT_TRUE(log_.contains("is not a string (is a integer). Skipping."));
  // Bad entries in a file that reads as a list don't make the file unreadable, so no copy is put
  // aside.
  EXPECT_FALSE(fs::exists(dir_ / "AISDatabase.plist.unreadable"));
}

TEST_F(Controller, AnUnreadableFileIsKeptAside) {
  {
    ZQAISController ais(database_);
    ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
    ais.saveSenders();
  }
  const std::string whole = *kh::readTextFile(database_);
  // Cut inside the fifth target (the base station, after four ships).
  std::size_t fifth = 0;
  // Starting one past the last match moves on to the next, so five rounds end at the fifth
  // target's key.
  for (int n = 0; n < 5; ++n) fifth = whole.find("<key>Class</key>", fifth + 1);
  ASSERT_NE(fifth, std::string::npos);
  struct Case {
    const char* name;
    std::string contents;
    std::size_t salvaged;
  };
  // The key is 16 characters long, so cutting 30 after its start ends the text before that
  // dictionary closes: the four before it are complete, and in the second case none is.
  const Case cases[] = {
      {"truncated in the fifth target", whole.substr(0, fifth + 30), 4},
      {"truncated in the first target", whole.substr(0, whole.find("<key>Class</key>") + 30), 0},
      {"not a list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", 0},
      {"not a property list", "AIS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the copy from the case before would still hold the name, and the new one would
    // get a number added, as at the end of this test.
    fs::remove(dir_ / "AISDatabase.plist.unreadable");
    ASSERT_TRUE(kh::writeFileAtomically(database_, c.contents));
    ZQAISController ais(database_);
    EXPECT_EQ(ais.countOfSenders(), c.salvaged);
    if (c.salvaged > 0) {
      EXPECT_EQ(ais.senders()[0]->mmsiSender(), "371798000");
    }
    EXPECT_EQ(kh::readTextFile(dir_ / "AISDatabase.plist.unreadable"), c.contents);
    EXPECT_EQ(ais.readProblem().kind, ZQAISController::ReadProblem::Kind::keptAside);
    EXPECT_EQ(ais.readProblem().keptAs, dir_ / "AISDatabase.plist.unreadable");
    ais.saveSenders();
    if (c.salvaged == 0) {
      EXPECT_EQ(kh::readTextFile(database_), c.contents);  // nothing to save
    }
    // A base station, so it is none of the four salvaged ships and adds one to the count.
    ais.decodeAISStuffInNMEAString(kh::realAisTraffic()[4].sentences[0]);
    ais.saveSenders();  // a copy is kept aside, so the targets may be saved
    EXPECT_EQ(kh::readPropertyListFile(database_)->count(), c.salvaged + 1);
    EXPECT_EQ(kh::readTextFile(dir_ / "AISDatabase.plist.unreadable"), c.contents);
  }
  // A second damaged file does not replace the first one kept aside.
  ASSERT_TRUE(kh::writeFileAtomically(database_, "again"));
  ZQAISController ais(database_);
  EXPECT_EQ(kh::readTextFile(dir_ / "AISDatabase.plist.unreadable-1"), "again");
}

TEST_F(Controller, ADatabaseThatCannotBeOpenedIsNotSavedOver) {
  // A link to a volume that is not mounted: there, but nothing can be read.
  fs::create_symlink(dir_ / "unmounted" / "AISDatabase.plist", database_);
  ZQAISController ais(database_);
  EXPECT_TRUE(log_.contains("it will not be saved over."));
  EXPECT_EQ(ais.readProblem().kind, ZQAISController::ReadProblem::Kind::protectedInPlace);
  ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
  // With no targets the save would be skipped for that reason alone; this makes sure that the
  // refusal below comes from the protection.
  ASSERT_GT(ais.countOfSenders(), 0u);
  ais.saveSenders();
  EXPECT_TRUE(log_.contains("Not saving AIS senders over the unreadable AIS database"));
  // A link that leads nowhere doesn't exist as far as fs::exists is concerned, as that follows it.
  // Treating it as a missing file would let a save put a new file in place of the link.
  EXPECT_TRUE(fs::is_symlink(database_));
  EXPECT_FALSE(fs::exists(dir_ / "unmounted"));
}

// A type 4 report of a base station whose clock gives the year.
std::string baseStationReport(std::uint32_t mmsi, unsigned year) {
  kh::AisBitWriter w;
  w.add(4, 6).add(0, 2).add(mmsi, 30);
  // The year has 14 bits, so 9999 still fits.
  w.add(year, 14).add(6, 4).add(15, 5).add(12, 5).add(30, 6).add(0, 6);  // 15 June, 12:30:00
  w.add(1, 1).addSigned(-1 * 600000, 28).addSigned(50 * 600000, 27);     // 1W 50N
  w.add(1, 4).add(0, 10).add(0, 1).add(0, 19);
  return w.sentences().front() + "\r\n";
}

// One bad value never sinks the save: entries the XML form can't hold are
// left out one by one, and every other target is written. Regression: a base
// station reporting 2100 made the writer refuse the whole list.
TEST_F(Controller, OnlyTargetsNotWritableAsXmlAreLeftOut) {
  struct Case {
    const char* name;
    unsigned baseStationYear;
    const char* comment;  // on the fourth target
    std::size_t saved;
  };
  // The traffic gives 12 targets and the base station makes 13; 12 saved means that the fourth
  // target was left out. XML 1.0 doesn't allow the character 0x01, and the byte 0xFF can't occur
  // in UTF-8.
  const Case cases[] = {
      {"base station in 2100", 2100, "", 13},
      {"base station in 9999", 9999, "", 13},
      {"control character in a text", 2024, "NORTH\x01PIER", 12},
      {"bad UTF-8 in a text", 2024, "bad \xFF byte", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Otherwise the controller would start with the targets saved by the case before, and the
    // count of 12 would not hold.
    fs::remove(database_);
    {
      ZQAISController ais(database_);
      ais.decodeAISStuffInNMEAString(kh::realAisTrafficText());
      ASSERT_EQ(ais.countOfSenders(), 12u);
      ais.decodeAISStuffInNMEAString(baseStationReport(2320001, c.baseStationYear));
      // Puts the base station's reported time into a sighting as transmissionDate, the value whose
      // year the writer has to cope with.
      for (const auto& sender : ais.senders()) sender->recordSighting();
      ais.senders()[3]->setUserComments(c.comment);
      ais.saveSenders();
    }
    EXPECT_EQ(log_.contains("Excluding from save AISSender not valid as plist:"), c.saved == 12);
    ASSERT_TRUE(kh::fileTypeOf(database_));
    ZQAISController back(database_);
    EXPECT_EQ(back.countOfSenders(), c.saved);
    // The number 2320001 is padded with zeros to the nine digits of an MMSI.
    const auto station = back.senderWithMMSI("002320001");
    ASSERT_TRUE(station);
    const auto expected = kh::dateFromCalendar(static_cast<int>(c.baseStationYear), 6, 15, 12, 30,
                                               0, kh::TimeZone::gmt());
    ASSERT_EQ(station->sightings().size(), 1u);
    // The date has to come back to the second, for the year 9999 as well; the station being
    // present would not show that.
    EXPECT_EQ(station->sightings()[0]["transmissionDate"], kh::Value(*expected));
  }
}

}  // namespace
