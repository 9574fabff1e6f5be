/*
 * Turns chunks of AIS text into a list of targets with their sightings, and keeps that list in a
 * property list file. A chunk is cut into sentences with a good checksum, multi-part messages are
 * assembled, and each finished one is parsed by type and handed to the sender with its MMSI,
 * created if new; types 12 and 14 become signal notifications. senders_ is the master list:
 * byMMSI_ is an index over it, rebuilt when stale, and four arrays hold the sightings by class,
 * refilled on ZQNAISSightingsNeedRebuilding. A failed read of the file can block later saves.
 */
#include "ais/ZQAISController.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "ais/AisText.hpp"
#include "ais/AisValues.hpp"
#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISSearchAndRescueAircraft.hpp"
#include "ais/ZQAISShip.hpp"
#include "ais/ZQAISSignal.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UndoManager.hpp"

namespace {

// Stops before the last letter, so that it matches both "!AIVDM" and "!AIVDO".
constexpr std::string_view kSentenceStart = "!AIVD";

const char* plistTypeName(const kh::Value& value) {
  switch (value.type()) {
    case kh::Value::Type::null:
      return "null";
    case kh::Value::Type::boolean:
      return "boolean";
    case kh::Value::Type::integer:
      return "integer";
    case kh::Value::Type::real:
      return "real";
    case kh::Value::Type::string:
      return "string";
    case kh::Value::Type::data:
      return "data";
    case kh::Value::Type::date:
      return "date";
    case kh::Value::Type::array:
      return "array";
    case kh::Value::Type::dictionary:
      return "dictionary";
    case kh::Value::Type::uid:
      return "uid";
  }
  return "unknown";
}

// Gives null for a class name it does not know. The names here, in fileClassOf and in
// isFileClassName must stay the same set, or a target would be saved and then skipped on reading.
std::shared_ptr<ZQAISSender> senderOfFileClass(std::string_view className, const kh::Value& plist) {
  if (className == kh::kAisDatabaseClassShip) return ZQAISShip::initWithPlist(plist);
  if (className == kh::kAisDatabaseClassAidToNavigation) {
    return ZQAISAidToNavigation::initWithPlist(plist);
  }
  if (className == kh::kAisDatabaseClassBaseStation) return ZQAISBaseStation::initWithPlist(plist);
  if (className == kh::kAisDatabaseClassSearchAndRescueAircraft) {
    return ZQAISSearchAndRescueAircraft::initWithPlist(plist);
  }
  return nullptr;
}

// An empty name marks a class that has no place in the file; saveSenders leaves such senders out.
std::string_view fileClassOf(ZQAISSender::SenderClass senderClass) {
  switch (senderClass) {
    case ZQAISSender::SenderClass::ship:
      return kh::kAisDatabaseClassShip;
    case ZQAISSender::SenderClass::aidToNavigation:
      return kh::kAisDatabaseClassAidToNavigation;
    case ZQAISSender::SenderClass::baseStation:
      return kh::kAisDatabaseClassBaseStation;
    case ZQAISSender::SenderClass::searchAndRescueAircraft:
      return kh::kAisDatabaseClassSearchAndRescueAircraft;
    default:
      return {};
  }
}

bool isFileClassName(std::string_view name) {
  return name == kh::kAisDatabaseClassShip || name == kh::kAisDatabaseClassAidToNavigation ||
         name == kh::kAisDatabaseClassBaseStation ||
         name == kh::kAisDatabaseClassSearchAndRescueAircraft;
}

// The unfinished sentence at the end of the text, to be completed by the next
// chunk: from the last "!" when it starts "!AIVD" (or is cut inside those
// five characters) and has no "*" with its two checksum digits yet.
std::string_view unfinishedTail(std::string_view text) {
  const std::size_t bang = text.rfind('!');
  if (bang == std::string_view::npos) return {};
  const std::string_view tail = text.substr(bang);
  // A chunk can end inside the start mark itself: "!AI" is kept, "!GP" is not.
  if (tail.size() < kSentenceStart.size()) {
    return kSentenceStart.starts_with(tail) ? tail : std::string_view{};
  }
  if (!tail.starts_with(kSentenceStart)) return {};
  // The star and two digits make three characters. A tail ending in "*5" has two from the star on
  // and is kept; one ending in "*5C" has three and is complete.
  const std::size_t star = tail.find('*');
  if (star != std::string_view::npos && tail.size() - star >= 3) return {};
  return tail;
}

// The targets complete before the point where an XML database was cut off
// (a full disk, a copy broken off): the text up to the last target dictionary
// closed directly inside the root list, with the list and the property list
// closed after it. Nothing when no target is complete or that does not parse.
std::optional<kh::Value> salvagedTargets(const kh::Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.find("<plist") == std::string_view::npos) return std::nullopt;
  const std::size_t root = text.find("<array>");
  if (root == std::string_view::npos) return std::nullopt;
  // The scan begins at the root list's own tag, which brings depth to 1. A target dictionary
  // raises it to 2 and anything nested goes higher, so a "/dict" that brings it back to 1 ends a
  // whole target.
  int depth = 0;
  std::size_t lastTargetEnd = std::string_view::npos;
  for (std::size_t at = root; (at = text.find('<', at)) != std::string_view::npos;) {
    const std::size_t close = text.find('>', at);
    // The file was cut inside a tag; what was found before it still counts.
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(at + 1, close - at - 1);
    // Tags are compared whole, so an empty element such as "<array/>" does not change the depth,
    // as it has no closing tag.
    if (tag == "array" || tag == "dict") {
      ++depth;
    } else if (tag == "/array" || tag == "/dict") {
      --depth;
      // Back at 0 the root list is closed, and no target can follow.
      if (depth <= 0) break;
      if (tag == "/dict" && depth == 1) lastTargetEnd = close + 1;
    }
    at = close + 1;
  }
  if (lastTargetEnd == std::string_view::npos) return std::nullopt;
  // The text after the last complete target is dropped. At that point just the root list and the
  // plist element are open, so two closing tags are enough.
  std::string repaired(text.substr(0, lastTargetEnd));
  repaired += "\n</array>\n</plist>\n";
  std::optional<kh::Value> list = kh::readPropertyList(
      std::span(reinterpret_cast<const std::uint8_t*>(repaired.data()), repaired.size()));
  if (!list || !list->isArray()) return std::nullopt;
  return list;
}

}  // namespace

ZQAISController::ZQAISController(std::filesystem::path databaseURL)
    : databaseURL_(std::move(databaseURL)) {
  // Reading comes before observing: readSenders fills the sighting arrays itself and needs no
  // rebuild for each target.
  readSenders();
  rebuildToken_ = kh::NotificationCenter::defaultCenter().addObserver(
      this, ZQNAISSightingsNeedRebuilding, nullptr,
      [this](const kh::Notification& notification) { rebuildSightings(notification); });
}

ZQAISController::~ZQAISController() {
  kh::NotificationCenter::defaultCenter().removeObserver(rebuildToken_);
  // The registered undo actions capture this, so they must go before the controller does. The same
  // holds for the observer above.
  if (kh::UndoManager* undo = ZQAISSender::undoManager()) undo->removeAllActionsWithTarget(this);
}

// --- Decoding ---------------------------------------------------------------

bool ZQAISController::checksumMatchesForNMEAString(std::string_view text) {
  // The C function stops at the first NUL and would check just the part before it, so such text is
  // refused. The copy below supplies the terminator that a string view lacks.
  if (text.find('\0') != std::string_view::npos) return false;
  const std::string sentence(text);
  std::uint8_t checksum = 0;
  return check_nmea_checksum(sentence.c_str(), &checksum) == 0;
}

std::vector<std::string> ZQAISController::aivdmStringsInString(std::string_view text) {
  std::vector<std::string> candidates;
  std::size_t from = 0;
  // from can equal the size when the text ends with a start mark; the piece is then empty and the
  // loop ends.
  while (from <= text.size()) {
    const std::size_t next = text.find(kSentenceStart, from);
    // A piece ends where the next start mark begins, so a sentence that was broken off is not
    // joined to the one after it.
    const std::string_view piece =
        text.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from);
    const std::size_t star = piece.find('*');
    if (star != std::string_view::npos && piece.size() - star >= 3) {
      // The search stepped over the start mark, so it is put back before the checksum is taken.
      // Cutting three characters from the star on drops line ends and other text behind the
      // digits.
      std::string candidate(kSentenceStart);
      candidate.append(piece.substr(0, star + 3));
      if (checksumMatchesForNMEAString(candidate)) candidates.push_back(std::move(candidate));
    }
    if (next == std::string_view::npos) break;
    from = next + kSentenceStart.size();
  }
  return candidates;
}

// The result is a chunk code: empty, not NMEA, no message, or the code of the last message
// completed in this chunk. Chunks must come in stream order, because the unfinished end of one is
// put in front of the next.
int ZQAISController::decodeAISStuffInNMEAString(std::string_view text) {
  if (text.empty()) return kh::kAisChunkEmpty;
  std::string combined;
  combined.reserve(pendingSentence_.size() + text.size());
  combined.append(pendingSentence_).append(text);
  pendingSentence_.clear();
  // A sentence cut by the end of the chunk waits for the next one; one that
  // is longer than any sentence can be is no sentence.
  const std::string_view tail = unfinishedTail(combined);
  // The tail also stays in combined, but without its two checksum digits it is not picked as a
  // sentence below, so it is not decoded twice.
  if (!tail.empty() && tail.size() <= kh::kNmeaMaxSentenceLength) pendingSentence_ = tail;

  const bool hasStart = combined.find_first_of("$!") != std::string::npos;
  // The tail is stored before this return. A chunk with just the first half of a sentence and no
  // star yet is reported as not NMEA, but is still completed by the next call.
  if (!hasStart || combined.find('*') == std::string::npos) return kh::kAisChunkNotNMEA;

  int result = kh::kAisChunkNoMessage;
  for (const std::string& sentence : aivdmStringsInString(combined)) {
    const bool own = sentence.starts_with("!AIVDO");
    Group* group = groupForSentence_(sentence, own);
    // Used when the sentence belongs to no group, as with a one-part message. It starts zeroed for
    // each sentence, so nothing carries over.
    AisAssembly single;
    std::memset(&single, 0, sizeof single);
    AisAssembly& assembly = group != nullptr ? group->assembly : single;
    const int status = assemble_vdm(&assembly, sentence.c_str());
    if (group != nullptr &&
        (status == kh::kAisAssembleComplete || status == kh::kAisAssembleOutOfSequence)) {
      // Finished or broken off; the record is copied on before the slot goes.
      AisAssembly finished = assembly;
      // group points into groups_, so its distance from data() is its index. The erase ends the
      // use of both group and assembly, which is why the loop continues from here with the copy.
      groups_.erase(groups_.begin() + (group - groups_.data()));
      if (status == kh::kAisAssembleComplete)
        result = updateCollectionsWithAIVDMData(finished, own);
      continue;
    }
    // Other states leave result as it was, so a first part alone still reports no message.
    if (status == kh::kAisAssembleComplete) result = updateCollectionsWithAIVDMData(assembly, own);
  }
  return result;
}

// Finds or opens the slot in which a multi-part message is collected. "!AIVDM,2,1,3,B,..." opens a
// slot for other vessels, channel B, id 3, and "!AIVDM,2,2,3,B,..." finds it again. The result is
// null for a one-part sentence, for one with too few fields and for a later part without a slot.
// The pointer holds until groups_ next changes.
ZQAISController::Group* ZQAISController::groupForSentence_(const std::string& sentence, bool own) {
  // "!AIVDM,count,number,id,channel,payload,fill*hh"
  const char* countField = nmea_next_field(sentence.c_str());
  const char* numberField = countField != nullptr ? nmea_next_field(countField) : nullptr;
  const char* idField = numberField != nullptr ? nmea_next_field(numberField) : nullptr;
  const char* channelField = idField != nullptr ? nmea_next_field(idField) : nullptr;
  if (channelField == nullptr || nmea_uint(countField) <= 1) return nullptr;
  const unsigned id = nmea_uint(idField);
  // An empty channel field begins at its own delimiter. It is stored as NUL, so that parts without
  // a channel still match each other.
  const char channel = *channelField == ',' || *channelField == '*' ? '\0' : *channelField;
  for (Group& group : groups_) {
    // Source, channel and id must all agree, since parts of different messages can arrive
    // interleaved. A new first part with the same three values also gets the slot in progress, and
    // assemble_vdm decides what becomes of the parts already there.
    if (group.own == own && group.channel == channel && group.id == id) {
      group.lastUse = ++groupUses_;
      return &group;
    }
  }
  // A continuation of no group in progress is refused by the assembly itself.
  if (nmea_uint(numberField) != 1) return nullptr;
  // Two sources, two channels and ten identifiers make 40 at the most in
  // real traffic; past that the group heard from longest ago goes.
  constexpr std::size_t kMostGroups = 40;
  // Room is made before the new slot is added, so there are never more than 40. groupUses_ goes up
  // at each use, so the smallest lastUse marks the slot idle the longest.
  if (groups_.size() >= kMostGroups) {
    groups_.erase(
        std::min_element(groups_.begin(), groups_.end(),
                         [](const Group& a, const Group& b) { return a.lastUse < b.lastUse; }));
  }
  Group& group = groups_.emplace_back();
  std::memset(&group.assembly, 0, sizeof group.assembly);
  group.own = own;
  group.channel = channel;
  group.id = id;
  group.lastUse = ++groupUses_;
  return &group;
}

// Works on its own copy of the record, so reading the payload leaves the caller's as it was. The
// result is kAisChunkHandled in each case, also for a type without a parser or a failed parse; it
// does not say that a target changed.
int ZQAISController::updateCollectionsWithAIVDMData(AisAssembly data, bool isOwnVessel) {
  // The first six bits of the payload are the message type and must be taken before a parser reads
  // on from there.
  const unsigned type = get_6bit(&data.payload, 6);
  if (type < 1 || type > 24) return kh::kAisChunkHandled;
  data.messageType = static_cast<std::uint8_t>(type);
  const int t = static_cast<int>(type);

  auto apply = [&](auto& record, auto parse) {
    std::memset(&record, 0, sizeof record);
    // Parsing comes before the lookup, so a message that fails to decode creates no target. The
    // record type must belong to t, because updateWithAISMessage casts it back by that number.
    if (parse(&data, &record) != kh::kAisDecoded) return;
    if (std::shared_ptr<ZQAISSender> sender =
            returnOrCreateAISSenderOfType(t, record.mmsi, isOwnVessel)) {
      sender->updateWithAISMessage(&record, t);
    }
  };
  // Signals go out as notifications and neither look up nor create a target.
  auto signal = [&](auto& record, auto parse) {
    std::memset(&record, 0, sizeof record);
    if (parse(&data, &record) == kh::kAisDecoded) recordSignalWithMessage(&record, t);
  };

  switch (type) {
    case 1: {
      AisMessage1 m;
      apply(m, parse_ais_1);
      break;
    }
    case 2: {
      AisMessage2 m;
      apply(m, parse_ais_2);
      break;
    }
    case 3: {
      AisMessage3 m;
      apply(m, parse_ais_3);
      break;
    }
    case 4: {
      AisMessage4 m;
      apply(m, parse_ais_4);
      break;
    }
    case 5: {
      AisMessage5 m;
      apply(m, parse_ais_5);
      break;
    }
    case 9: {
      AisMessage9 m;
      apply(m, parse_ais_9);
      break;
    }
    case 12: {
      AisMessage12 m;
      signal(m, parse_ais_12);
      break;
    }
    case 14: {
      AisMessage14 m;
      signal(m, parse_ais_14);
      break;
    }
    case 18: {
      AisMessage18 m;
      apply(m, parse_ais_18);
      break;
    }
    case 19: {
      AisMessage19 m;
      apply(m, parse_ais_19);
      break;
    }
    case 21: {
      AisMessage21 m;
      apply(m, parse_ais_21);
      break;
    }
    case 24: {
      AisMessage24 m;
      apply(m, parse_ais_24);
      break;
    }
    default:
      break;
  }
  return kh::kAisChunkHandled;
}

// Looks first at the own vessel, then in the list, and creates a sender last. The type decides the
// class just for a new one; a known MMSI keeps the object it has.
std::shared_ptr<ZQAISSender> ZQAISController::returnOrCreateAISSenderOfType(int type,
                                                                            std::uint32_t mmsi,
                                                                            bool isOwnVessel) {
  const std::string text = kh::aisMmsiText(mmsi);
  std::shared_ptr<ZQAISSender> sender;
  // An own vessel first heard as such is not in senders_, so the lookup by MMSI would miss it and
  // a second object would be made.
  if (isOwnVessel && ownVessel_ && ownVessel_->mmsiSender() == text) sender = ownVessel_;
  if (!sender) sender = senderWithMMSI(text);
  if (!sender) {
    switch (type) {
      case 1:
      case 2:
      case 3:
      case 5:
      case 18:
      case 19:
      case 24:
        sender = std::make_shared<ZQAISShip>(text);
        break;
      case 4:
        sender = std::make_shared<ZQAISBaseStation>(text);
        break;
      case 9:
        sender = std::make_shared<ZQAISSearchAndRescueAircraft>(text);
        break;
      case 21:
        sender = std::make_shared<ZQAISAidToNavigation>(text);
        break;
      default:
        return nullptr;
    }
    // A new own vessel is left out of the list and held through ownVessel_.
    if (!isOwnVessel) appendSenderFromRadio_(sender);
  }
  if (isOwnVessel && ownVessel_ != sender) setOwnVessel(sender);
  // The flag follows the sentence just decoded, in both directions.
  sender->setIsOwnVessel(isOwnVessel);
  // Posted when the status turns to received, not for each message. This happens before the caller
  // applies the message, so observers see the target without its new values.
  if (sender->receivingStatus() != kh::kAisReceivingStatusReceived) {
    sender->setReceivingStatus(kh::kAisReceivingStatusReceived);
    kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSenderAdded, sender.get());
  }
  return sender;
}

void ZQAISController::recordSignalWithMessage(const void* message, int type) {
  std::shared_ptr<ZQAISSignal> signal = ZQAISSignal::signalWithAISMessage(message, type);
  if (signal) {
    // Observers get a raw pointer, and the share held here ends with this call; one that keeps the
    // signal needs a share of its own.
    kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSignalReceived,
                                                                 signal.get());
  }
}

// --- The list of targets ----------------------------------------------------

void ZQAISController::insertSender_(std::shared_ptr<ZQAISSender> sender, std::size_t index) {
  ZQAISSender* raw = sender.get();
  // Must be worked out before the insert, which changes the size.
  const bool atEnd = index == senders_.size();
  kh::willChangeValueForKey(*this, "senders");
  senders_.insert(senders_.begin() + static_cast<long>(index), std::move(sender));
  kh::didChangeValueForKey(*this, "senders");
  // Appending keeps the first target of each MMSI where it was.
  if (indexValid_ && atEnd) {
    byMMSI_.try_emplace(raw->mmsiSender(), raw);
  } else {
    // A target put in front of others may now be the first with its MMSI, which the index has to
    // show, so it is built anew on the next lookup.
    indexValid_ = false;
  }
}

// Adds a target without registering an undo, unlike insertObject. appendedFromRadio_ is set just
// around the post, so that rebuildSightings, running inside it, can recognise an append that needs
// no rebuild.
void ZQAISController::appendSenderFromRadio_(std::shared_ptr<ZQAISSender> sender) {
  ZQAISSender* raw = sender.get();
  insertSender_(std::move(sender), senders_.size());
  appendedFromRadio_ = raw;
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding, raw);
  appendedFromRadio_ = nullptr;
}

// Compares objects, not MMSIs, since two targets can share one. Gives -1 when the target is not in
// the list.
long ZQAISController::indexOfSender_(const ZQAISSender* sender) const {
  for (std::size_t i = 0; i < senders_.size(); ++i) {
    if (senders_[i].get() == sender) return static_cast<long>(i);
  }
  return -1;
}

void ZQAISController::insertObject(std::shared_ptr<ZQAISSender> sender, long index) {
  // An index equal to the size is allowed and appends; a null sender or any other index outside
  // the list changes nothing.
  if (!sender || index < 0 || index > static_cast<long>(senders_.size())) return;
  ZQAISSender* raw = sender.get();
  insertSender_(std::move(sender), static_cast<std::size_t>(index));
  if (kh::UndoManager* undo = ZQAISSender::undoManager()) {
    // The position is looked up when the undo runs, because the list may have changed by then. If
    // the target is gone, the index is -1 and the removal does nothing.
    undo->registerUndoWithTarget(
        this, [this, raw] { removeObjectFromSendersAtIndex(indexOfSender_(raw)); });
    // Undoing a deletion comes through here too, and must not rename that action to an addition.
    if (!undo->isUndoing()) undo->setActionName(kh::aisText("Add AIS Target"));
  }
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding, raw);
}

void ZQAISController::removeObjectFromSendersAtIndex(long index) {
  if (index < 0 || index >= static_cast<long>(senders_.size())) return;
  // This share keeps the target alive after the erase, for the undo action and for the
  // notification below.
  std::shared_ptr<ZQAISSender> removed = senders_[static_cast<std::size_t>(index)];
  kh::willChangeValueForKey(*this, "senders");
  senders_.erase(senders_.begin() + index);
  kh::didChangeValueForKey(*this, "senders");
  // The index may still point to the removed target, and a later one with the same MMSI may have
  // become the first.
  indexValid_ = false;
  if (kh::UndoManager* undo = ZQAISSender::undoManager()) {
    undo->registerUndoWithTarget(this, [this, removed, index] {
      // The list may be shorter by the time of the undo: a target removed at index 5 goes back at
      // 3 if three are left.
      insertObject(removed, std::min(index, static_cast<long>(senders_.size())));
    });
    if (!undo->isUndoing()) undo->setActionName(kh::aisText("Delete AIS Target"));
  }
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsNeedRebuilding,
                                                               removed.get());
}

void ZQAISController::deleteSender(const ZQAISSender* sender) {
  const long index = indexOfSender_(sender);
  if (index >= 0) removeObjectFromSendersAtIndex(index);
}

void ZQAISController::deleteSighting(const kh::Value& sighting) {
  std::shared_ptr<ZQAISSender> sender = senderForSighting(sighting);
  if (!sender) return;
  const kh::Array& list = sender->sightings();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == sighting) {
      // Removes the first equal sighting and returns at once, as list refers to the array that
      // this call changes.
      sender->removeObjectFromSightingsAtIndex(static_cast<long>(i));
      return;
    }
  }
}

void ZQAISController::rebuildIndex_() const {
  byMMSI_.clear();
  byMMSI_.reserve(senders_.size());
  // try_emplace keeps the entry already there, so the first target of a repeated MMSI wins, as it
  // does when appending.
  for (const auto& sender : senders_) byMMSI_.try_emplace(sender->mmsiSender(), sender.get());
  indexValid_ = true;
  indexMmsiChanges_ = ZQAISSender::mmsiChangeCount();
}

std::shared_ptr<ZQAISSender> ZQAISController::senderWithMMSI(std::string_view mmsi) const {
  // The index goes stale in two ways: the list changes, or a sender gets another MMSI. The change
  // count reveals the second, which the list itself cannot show.
  if (!indexValid_ || indexMmsiChanges_ != ZQAISSender::mmsiChangeCount()) rebuildIndex_();
  auto found = byMMSI_.find(std::string(mmsi));
  if (found == byMMSI_.end()) return nullptr;
  // Turns the index's raw pointer back into a share, which works because the list already owns the
  // sender through a shared_ptr.
  return std::static_pointer_cast<ZQAISSender>(found->second->shared_from_this());
}

std::shared_ptr<ZQAISSender> ZQAISController::senderForSighting(const kh::Value& sighting) const {
  // A sighting without a string under "mmsiSender" belongs to no target and gives null.
  const std::string* mmsi = sighting["mmsiSender"].string();
  return mmsi != nullptr ? senderWithMMSI(*mmsi) : nullptr;
}

// --- Sightings --------------------------------------------------------------

const char* ZQAISController::sightingKeyForClass_(ZQAISSender::SenderClass senderClass) {
  switch (senderClass) {
    case ZQAISSender::SenderClass::ship:
      return "shipSightings";
    case ZQAISSender::SenderClass::aidToNavigation:
      return "aidSightings";
    case ZQAISSender::SenderClass::searchAndRescueAircraft:
      return "aircraftSightings";
    case ZQAISSender::SenderClass::baseStation:
      return "baseStationSightings";
    default:
      return nullptr;
  }
}

// Must cover the same classes as sightingArrayForSenderClass and sightingKeyForClass_:
// rebuildSightings checks just the array for null and then uses the state and the key unchecked.
ZQAISController::RebuildState* ZQAISController::rebuildStateOf_(
    ZQAISSender::SenderClass senderClass) {
  switch (senderClass) {
    case ZQAISSender::SenderClass::ship:
      return &shipRebuild_;
    case ZQAISSender::SenderClass::aidToNavigation:
      return &aidRebuild_;
    case ZQAISSender::SenderClass::searchAndRescueAircraft:
      return &aircraftRebuild_;
    case ZQAISSender::SenderClass::baseStation:
      return &baseStationRebuild_;
    default:
      return nullptr;
  }
}

kh::Array* ZQAISController::sightingArrayForSenderClass(ZQAISSender::SenderClass senderClass) {
  switch (senderClass) {
    case ZQAISSender::SenderClass::ship:
      return &shipSightings_;
    case ZQAISSender::SenderClass::aidToNavigation:
      return &aidSightings_;
    case ZQAISSender::SenderClass::searchAndRescueAircraft:
      return &aircraftSightings_;
    case ZQAISSender::SenderClass::baseStation:
      return &baseStationSightings_;
    default:
      kh::log("Attempted to get sighting array for AIS sender of unknown class. Returning nil.");
      return nullptr;
  }
}

// Refills the array of one class, the class of the sender in the notification. A notification
// whose object is null or no sender is logged and changes nothing.
void ZQAISController::rebuildSightings(const kh::Notification& notification) {
  const auto* sender = dynamic_cast<const ZQAISSender*>(notification.object);
  if (sender == nullptr) {
    kh::log("Attempted to get sighting array for AIS sender of unknown class. Returning nil.");
    return;
  }
  const ZQAISSender::SenderClass senderClass = sender->senderClass();
  kh::Array* list = sightingArrayForSenderClass(senderClass);
  if (list == nullptr) return;
  RebuildState* state = rebuildStateOf_(senderClass);
  // A new target without sightings, appended at the end of an unchanged list,
  // leaves the rebuilt list as it is: spares a walk over every target for
  // each station heard for the first time.
  if (sender == appendedFromRadio_ && sender->sightings().empty() && state->asRebuilt &&
      state->sightingsChanges == ZQAISSender::sightingsChangeCount()) {
    // The array is untouched, but observers are still told, as after a full rebuild.
    kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsEdited,
                                                                 notification.object);
    return;
  }
  const char* key = sightingKeyForClass_(senderClass);
  kh::willChangeValueForKey(*this, key);
  // Collects the sightings anew in the order of senders_, between the two change calls, so that
  // key observers see one change. An order set earlier through a setter such as setShipSightings
  // is lost here.
  list->clear();
  for (const auto& each : senders_) {
    if (each->senderClass() != senderClass) continue;
    const kh::Array& sightings = each->sightings();
    list->insert(list->end(), sightings.begin(), sightings.end());
  }
  state->asRebuilt = true;
  // The shortcut above holds just while this count stays the same; a later change to sightings
  // makes the next rebuild a full one.
  state->sightingsChanges = ZQAISSender::sightingsChangeCount();
  kh::didChangeValueForKey(*this, key);
  kh::NotificationCenter::defaultCenter().postNotificationName(ZQNAISSightingsEdited,
                                                               notification.object);
}

// --- The database file ------------------------------------------------------

void ZQAISController::keepUnreadableDatabaseAside_() {
  std::filesystem::path aside;
  // Tries ".unreadable", then ".unreadable-1" up to ".unreadable-999", and stops at the first name
  // not in use, so copies from earlier failures are kept.
  for (int n = 0; n < 1000; ++n) {
    aside = databaseURL_;
    aside += n == 0 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
    if (!kh::fileTypeOf(aside)) break;
  }
  std::string error;
  if (kh::copyFile(databaseURL_, aside, &error)) {
    kh::log("Kept the unreadable AIS database as " + aside.string() + ".");
    readProblem_ = {ReadProblem::Kind::keptAside, aside};
    return;
  }
  // Without a copy the file itself is all that is left of the user's targets.
  protectUnreadableDatabase_ = true;
  // The flag set above makes saveSenders refuse to write, and readProblem_ records which of the
  // two outcomes applied.
  readProblem_ = {ReadProblem::Kind::protectedInPlace, {}};
  kh::log("Could not keep the unreadable AIS database aside (" + error +
          "); it will not be saved over.");
}

// Loads the targets and tells three failures apart: no file, which leaves an empty list that may
// be saved later; a file that cannot be read, which blocks saving; and a file that does not parse,
// which is kept aside and then searched for complete targets.
void ZQAISController::readSenders() {
  if (databaseURL_.empty()) {
    kh::log("Cannot read AIS senders: databaseURL is nil.");
    return;
  }
  const std::string url = databaseURL_.string();
  std::optional<kh::Bytes> bytes = kh::readFile(databaseURL_);
  std::optional<kh::Value> plist;
  if (bytes) plist = kh::readPropertyList(*bytes);
  if (!plist || !plist->isArray()) {
    kh::log("Failed to create AIS sender array from URL: " + url);
    if (!bytes) {
      // A file that is there but cannot be read (its permissions, a link to a
      // volume that is not mounted, a read error) still holds the user's
      // targets: the ones heard this session must not replace it.
      if (kh::fileTypeOf(databaseURL_)) {
        protectUnreadableDatabase_ = true;
        readProblem_ = {ReadProblem::Kind::protectedInPlace, {}};
        kh::log("Could not read the AIS database at " + url + "; it will not be saved over.");
      }
      return;
    }
    // The copy is made before anything is salvaged, because a later save writes the shortened list
    // over the original.
    keepUnreadableDatabaseAside_();
    plist = salvagedTargets(*bytes);
    if (!plist) return;
    kh::log("Reading the " + std::to_string(plist->count()) +
            " AIS senders complete before the damage in " + url + ".");
  }
  for (const kh::Value& element : *plist->array()) {
    if (!element.isDictionary()) {
      kh::log("Object in AIS sender array from URL: " + url + " is not an NSDictionary (is a " +
              plistTypeName(element) + "). Skipping.");
      continue;
    }
    const kh::Value& classValue = element[kh::kAisDatabaseClassKey];
    const std::string* className = classValue.string();
    // An entry with no class at all is skipped without a log line further down; a class of the
    // wrong type is logged here.
    if (className == nullptr && !classValue.isNull()) {
      kh::log("Class of AIS sender in array from URL: " + url + " is not a string (is a " +
              plistTypeName(classValue) + "). Skipping.");
      continue;
    }
    if (className == nullptr || !isFileClassName(*className)) continue;
    std::shared_ptr<ZQAISSender> sender = senderOfFileClass(*className, element);
    if (!sender) {
      kh::log("Could not create " + *className + " from NSDictionary. Skipping.");
      continue;
    }
    if (kh::Array* list = sightingArrayForSenderClass(sender->senderClass())) {
      // The arrays are filled directly, in file order, since the constructor does not yet observe
      // the rebuild notification.
      const char* key = sightingKeyForClass_(sender->senderClass());
      kh::willChangeValueForKey(*this, key);
      list->insert(list->end(), sender->sightings().begin(), sender->sightings().end());
      kh::didChangeValueForKey(*this, key);
    }
    // Comes last because the move gives up the sender whose sightings are read above.
    // insertSender_ registers no undo, so loading cannot be undone.
    insertSender_(std::move(sender), senders_.size());
  }
}

void ZQAISController::saveSenders() {
  if (databaseURL_.empty()) {
    kh::log("Cannot save AIS senders: databaseURL is nil.");
    return;
  }
  // An empty list is not written, which leaves an existing file as it is.
  if (senders_.empty()) {
    kh::log("No AIS senders in array, so skipping save.");
    return;
  }
  const std::string url = databaseURL_.string();
  if (protectUnreadableDatabase_) {
    kh::log("Not saving AIS senders over the unreadable AIS database at " + url + ".");
    return;
  }
  kh::Array list;
  list.reserve(senders_.size());
  // Writes what is in senders_; an own vessel held just through ownVessel_ is not saved.
  for (const auto& sender : senders_) {
    const std::string_view className = fileClassOf(sender->senderClass());
    if (className.empty()) continue;
    kh::Dictionary entry;
    entry.set(std::string(kh::kAisDatabaseClassKey), std::string(className));
    for (const std::string& key : sender->staticKeys()) {
      kh::Value value = sender->valueForKey(key);
      // Empty values are left out, so an entry holds just the keys that have something to say.
      if (!kh::aisIsEmptyValue(value)) entry.set(key, std::move(value));
    }
    kh::Value value(std::move(entry));
    // One entry that can't be written is left out; the others are saved.
    if (!kh::isWritableAsXmlPropertyList(value)) {
      kh::log("Excluding from save AISSender not valid as plist: " + value.debugDescription());
      continue;
    }
    list.push_back(std::move(value));
  }
  std::string error;
  if (!kh::writePropertyListFile(databaseURL_, kh::Value(std::move(list)), kh::PlistFormat::xml,
                                 &error)) {
    kh::log("Failed to save AIS database to path: " + url);
  }
}

// --- Accessors --------------------------------------------------------------

void ZQAISController::setSenders(std::vector<std::shared_ptr<ZQAISSender>> senders) {
  kh::setAndNotify(*this, "senders", senders_, std::move(senders));
  // The new list makes the index stale. The sighting arrays are not refilled here; clearing the
  // flags below makes the next rebuild of each class a full one.
  indexValid_ = false;
  for (RebuildState* state :
       {&shipRebuild_, &aidRebuild_, &aircraftRebuild_, &baseStationRebuild_}) {
    state->asRebuilt = false;
  }
}

void ZQAISController::setOwnVessel(std::shared_ptr<ZQAISSender> vessel) {
  kh::setAndNotify(*this, "ownVessel", ownVessel_, std::move(vessel));
}

// The array given here stays until the next full rebuild of its class, which replaces it with the
// sightings in the order of senders_. The three setters below work the same way.
void ZQAISController::setShipSightings(kh::Array sightings) {
  kh::setAndNotify(*this, "shipSightings", shipSightings_, std::move(sightings));
  shipRebuild_.asRebuilt = false;  // the application's own order, a sorted copy
}

void ZQAISController::setAidSightings(kh::Array sightings) {
  kh::setAndNotify(*this, "aidSightings", aidSightings_, std::move(sightings));
  aidRebuild_.asRebuilt = false;  // the application's own order, a sorted copy
}

void ZQAISController::setAircraftSightings(kh::Array sightings) {
  kh::setAndNotify(*this, "aircraftSightings", aircraftSightings_, std::move(sightings));
  aircraftRebuild_.asRebuilt = false;  // the application's own order, a sorted copy
}

void ZQAISController::setBaseStationSightings(kh::Array sightings) {
  kh::setAndNotify(*this, "baseStationSightings", baseStationSightings_, std::move(sightings));
  baseStationRebuild_.asRebuilt = false;  // the application's own order, a sorted copy
}

// Changes just the path; nothing is read from the new place or saved to the old one.
void ZQAISController::setDatabaseURL(std::filesystem::path url) {
  kh::setAndNotify(*this, "databaseURL", databaseURL_, std::move(url));
}

kh::Value ZQAISController::valueForKey(std::string_view key) const {
  if (key == "shipSightings") return shipSightings_;
  if (key == "aidSightings") return aidSightings_;
  if (key == "aircraftSightings") return aircraftSightings_;
  if (key == "baseStationSightings") return baseStationSightings_;
  // The path is given out as a plain string, not as a URL.
  if (key == "databaseURL") return databaseURL_.string();
  if (key == "countOfSenders") return countOfSenders();
  return kh::Object::valueForKey(key);
}
