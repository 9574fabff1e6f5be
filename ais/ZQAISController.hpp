// ZQAISController.hpp: the entry of Lookout. It takes the chunks of serial
// text read from the AIS port, finds the !AIVDM / !AIVDO sentences in them,
// assembles and decodes complete messages (ais/Lookout.h), keeps one target
// per MMSI (ais/ZQAISSender.hpp and its subclasses), turns safety messages
// into ZQAISSignal objects, and keeps the AIS database: the targets, the own
// vessel, the sightings of each class of target and the database file.
//
// Chunks are cut wherever the port's read happened to stop: the unfinished
// last sentence of a chunk (at most 82 characters) and a message whose
// sentences are still coming are kept and completed by the next chunk.
//
// It talks back only through notifications on the default centre
// (ais/LookoutConstants.hpp): ZQNAISSenderAdded, ZQNAISSenderUpdated,
// ZQNAISSignalReceived, ZQNAISSightingsNeedRebuilding, ZQNAISSightingsEdited.
// Targets that the radio creates or updates register no undo action; the
// user's own additions and deletions of targets are undoable.
//
// The database file is an XML property list: a list of one dictionary per
// target, "Class" ("Ship", "AidToNavigation", "BaseStation",
// "SearchAndRescueAircraft") and the target's non-empty staticKeys values.
// Reading checks every value's type and skips (and logs) what doesn't fit. A
// file that can't be read is copied aside (AISDatabase.plist.unreadable)
// before anything may replace it; the targets complete before the point where
// an XML file was cut off are still read.
//
// Example:
//   ZQAISController ais(passageData / "AISDatabase.plist");   // reads the file
//   int status = ais.decodeAISStuffInNMEAString(chunk);        // 201-206
//   ais.saveSenders();
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ais/Lookout.h"
#include "ais/ZQAISSender.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQAISController : public kh::Object {
 public:
  /// Empty lists, the address kept, the file read, and registered for
  /// ZQNAISSightingsNeedRebuilding from any object.
  explicit ZQAISController(std::filesystem::path databaseURL);
  ~ZQAISController() override;
  ZQAISController(const ZQAISController&) = delete;
  ZQAISController& operator=(const ZQAISController&) = delete;

  std::string className() const override { return "ZQAISController"; }

  /// 201 empty text, 202 not NMEA, 203 no complete AIS message, 206 at least
  /// one complete message handled (kh::AisChunkResult).
  int decodeAISStuffInNMEAString(std::string_view text);
  /// The candidate sentences of the text: each piece from one "!AIVD" to its
  /// "*hh", kept when its checksum matches. Only the talker "AI" is recognised.
  static std::vector<std::string> aivdmStringsInString(std::string_view text);
  /// check_nmea_checksum of the text gives 0.
  static bool checksumMatchesForNMEAString(std::string_view text);
  /// Dispatches one complete message (a copy of the assembly record); 206.
  int updateCollectionsWithAIVDMData(AisAssembly data, bool isOwnVessel);
  /// The target of the MMSI, made for the first message of a type that makes
  /// targets (1-3, 5, 18, 19, 24 ships; 4 base stations; 9 aircraft; 21 aids
  /// to navigation); null for any other type.
  std::shared_ptr<ZQAISSender> returnOrCreateAISSenderOfType(int type, std::uint32_t mmsi,
                                                             bool isOwnVessel);
  /// Makes a ZQAISSignal of a decoded type 12 or 14 and posts ZQNAISSignalReceived.
  void recordSignalWithMessage(const void* message, int type);

  void readSenders();
  void saveSenders();
  /// What reading found of a database file it could not read: nothing
  /// wrong (no file, or a file that read), a damaged file kept aside under
  /// `keptAs` (saves write a new database), or a file left where it is and
  /// never saved over in this run (it could be neither read nor copied).
  struct ReadProblem {
    enum class Kind { none, keptAside, protectedInPlace };
    Kind kind = Kind::none;
    std::filesystem::path keptAs;
  };
  const ReadProblem& readProblem() const { return readProblem_; }
  /// Rebuilds the sighting list of the class of the notification's object.
  void rebuildSightings(const kh::Notification& notification);

  /// The first target with that MMSI, or null.
  std::shared_ptr<ZQAISSender> senderWithMMSI(std::string_view mmsi) const;
  std::shared_ptr<ZQAISSender> senderForSighting(const kh::Value& sighting) const;
  /// The sighting list of the exact class; null (after a log line) for others.
  kh::Array* sightingArrayForSenderClass(ZQAISSender::SenderClass senderClass);

  std::size_t countOfSenders() const { return senders_.size(); }
  /// Undoable ("Add AIS Target", "Delete AIS Target"); an index outside the
  /// list is ignored (insert: negative or above the count; remove: negative or
  /// at or above it). Each posts ZQNAISSightingsNeedRebuilding.
  void insertObject(std::shared_ptr<ZQAISSender> sender, long index);
  void removeObjectFromSendersAtIndex(long index);
  /// Removes the target where it stands; one not in the list is ignored.
  void deleteSender(const ZQAISSender* sender);
  /// The sighting's target removes the first equal sighting (undoable).
  void deleteSighting(const kh::Value& sighting);

  const std::vector<std::shared_ptr<ZQAISSender>>& senders() const { return senders_; }
  void setSenders(std::vector<std::shared_ptr<ZQAISSender>> senders);
  const std::shared_ptr<ZQAISSender>& ownVessel() const { return ownVessel_; }
  void setOwnVessel(std::shared_ptr<ZQAISSender> vessel);
  const kh::Array& shipSightings() const { return shipSightings_; }
  void setShipSightings(kh::Array sightings);
  const kh::Array& aidSightings() const { return aidSightings_; }
  void setAidSightings(kh::Array sightings);
  const kh::Array& aircraftSightings() const { return aircraftSightings_; }
  void setAircraftSightings(kh::Array sightings);
  const kh::Array& baseStationSightings() const { return baseStationSightings_; }
  void setBaseStationSightings(kh::Array sightings);
  const std::filesystem::path& databaseURL() const { return databaseURL_; }
  void setDatabaseURL(std::filesystem::path url);

  kh::Value valueForKey(std::string_view key) const override;

 private:
  void appendSenderFromRadio_(std::shared_ptr<ZQAISSender> sender);
  void insertSender_(std::shared_ptr<ZQAISSender> sender, std::size_t index);
  long indexOfSender_(const ZQAISSender* sender) const;
  void rebuildIndex_() const;
  void keepUnreadableDatabaseAside_();
  static const char* sightingKeyForClass_(ZQAISSender::SenderClass senderClass);
  struct RebuildState {
    bool asRebuilt = true;               // the list is what a rebuild would make
    std::uint64_t sightingsChanges = 0;  // ZQAISSender::sightingsChangeCount() then
  };
  RebuildState* rebuildStateOf_(ZQAISSender::SenderClass senderClass);

  std::vector<std::shared_ptr<ZQAISSender>> senders_;
  std::shared_ptr<ZQAISSender> ownVessel_;
  kh::Array shipSightings_;
  kh::Array aidSightings_;
  kh::Array aircraftSightings_;
  kh::Array baseStationSightings_;
  std::filesystem::path databaseURL_;

  // A message of several sentences being assembled. Each source (!AIVDM or
  // !AIVDO), radio channel and sequential message identifier has its own, so
  // the sentences of other messages between a group's sentences (a position
  // report between the halves of a type 5, another type 5 on the other
  // channel) cost it nothing.
  struct Group {
    bool own = false;
    char channel = '\0';
    unsigned id = 0;
    std::uint64_t lastUse = 0;
    AisAssembly assembly{};
  };
  /// The group a sentence belongs to (made for its first sentence), or null
  /// for a single-sentence message or a sentence of no group in progress.
  Group* groupForSentence_(const std::string& sentence, bool own);

  // Carried from one chunk to the next: the unfinished last sentence and the
  // groups of sentences being assembled.
  std::string pendingSentence_;
  std::vector<Group> groups_;
  std::uint64_t groupUses_ = 0;

  // The first target of each MMSI, rebuilt when the list or an MMSI changed.
  mutable std::unordered_map<std::string, ZQAISSender*> byMMSI_;
  mutable bool indexValid_ = false;
  mutable std::uint64_t indexMmsiChanges_ = 0;

  // A target the radio has just appended, with no sightings: when nothing else
  // changed since the last rebuild, its class's list is already as rebuilt.
  const ZQAISSender* appendedFromRadio_ = nullptr;
  RebuildState shipRebuild_, aidRebuild_, aircraftRebuild_, baseStationRebuild_;

  // The database file could not be read nor copied aside: never save over it.
  bool protectUnreadableDatabase_ = false;
  ReadProblem readProblem_;
  kh::NotificationCenter::Token rebuildToken_ = 0;
};
