// ZQLog.hpp: a log book: a name, a creation date and the entries, oldest
// first. Each entry is a ZQLeg whose end position is the place and time of
// the entry. The own boat keeps one current log; finished ones go to the
// log archive. Copies share the entries list (a copy sees later changes).
//
// Property-list form (the files CurrentLog and ArchivedLogs):
//   "name" (string), "dateCreated" (date), "logEntries" (array of entries);
//   an entry holds "startPosition" and "endPosition" (position dictionaries),
//   "magHeading" (999 when unknown), "speedThroughWater", "tideDirection",
//   "tideRate", "leeway", "magVariation", "speedOverGround" and
//   "courseOverGround" (numbers). Older files name the log "logName".
// Reading checks every value's kind: a log value of the wrong kind or an
// unknown key is left with a "... Ignoring." line, an entry that doesn't read
// is left out with a "... Skipping." line and the rest still read.
//
// Example:
//   auto log = std::make_shared<ZQLog>();   // "Log beginning 5 Mar 09"
//   log->insertChronologicallyEntry(entry);
//   kh::Dictionary stored = log->convertToPlist();
//   auto again = ZQLog::initWithPlist(kh::Value(stored));
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Date.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQLeg;

class ZQLog : public kh::Object {
 public:
  using EntryList = std::vector<std::shared_ptr<ZQLeg>>;

  /// Made now (the computer's clock), named "Log beginning 5 Mar 09" after
  /// that date in the machine's zone, with no entries.
  ZQLog();
  ~ZQLog() override;
  std::string className() const override { return "ZQLog"; }

  /// A log from its dictionary; null for a value that is not a dictionary.
  /// Keys missing from the dictionary keep what a new log has.
  static std::shared_ptr<ZQLog> initWithPlist(const kh::Value& plist);
  /// The log's dictionary; the log and its entries are left unchanged. An
  /// entry holding a number that isn't finite can't be stored and is left
  /// out with a "... Skipping." line.
  kh::Dictionary convertToPlist() const;
  /// A new log with the same name and date sharing this log's entries list.
  std::shared_ptr<ZQLog> copy() const;

  /// After the newest entry whose end date is strictly earlier than the
  /// entry's, so before entries of the same time; first when none is. Null: nothing.
  void insertChronologicallyEntry(std::shared_ptr<ZQLeg> entry);
  /// That very entry, looked for from the newest; nothing when absent.
  void removeEntry(const ZQLeg* entry);

  // The list "logEntries": observers of the key are told of each change.
  const EntryList& logEntries() const { return *logEntries_; }
  void setLogEntries(EntryList entries);
  std::size_t countOfLogEntries() const { return logEntries_->size(); }
  /// An index past the end (insert: above the count) or a null entry is ignored.
  void insertObject(std::shared_ptr<ZQLeg> entry, std::size_t index);
  void removeObjectFromLogEntriesAtIndex(std::size_t index);

  const std::string& name() const { return name_; }
  void setName(std::string value);
  kh::Date dateCreated() const { return dateCreated_; }
  void setDateCreated(kh::Date value);

  /// "name", "dateCreated" and "logEntries" (its count).
  kh::Value valueForKey(std::string_view key) const override;

  /// The name a log made at the date gets.
  static std::string defaultNameForDate(kh::Date date);

 private:
  std::string name_;
  kh::Date dateCreated_;
  std::shared_ptr<EntryList> logEntries_;
};
