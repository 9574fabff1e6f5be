// ZQARCSChartCodes.cpp: reading the .TAB code tables.
#include "charts/model/ZQARCSChartCodes.hpp"

#include <array>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"

namespace {

// A table is a 5-byte header followed by fixed 36-byte records, so record i starts at 5 + 36 * i:
// the second one at byte 41. Within a record the code takes bytes 0 to 2 and the text bytes 3 to
// 32; the last three bytes are not read.
constexpr std::size_t kTabHeaderLength = 5;
constexpr std::size_t kTabRecordLength = 36;
constexpr std::size_t kTabCodeWidth = 3;
constexpr std::size_t kTabTextOffset = 3;
constexpr std::size_t kTabTextWidth = 30;

struct TableFile {
  std::string_view key;
  std::string_view baseName;
};
// In the order the tables are built.
constexpr std::array<TableFile, 6> kTables = {{
    {ZQDcountryCodes, "COUNTRY"},
    {ZQDunitCodes, "UNIT"},
    {ZQDprojectionCodes, "PROJCODE"},
    {ZQDhorizontalDatumCodes, "HORDAT"},
    {ZQDverticalDatumCodes, "VERDAT"},
    {ZQDnoteCodes, "NOTETYPE"},
}};

constexpr std::string_view kNoteTypes = "types";
constexpr std::string_view kNoteCategories = "categories";

}  // namespace

// Returns the records in file order with both fields trimmed. Duplicate codes are kept here;
// createChartCodes decides which one counts.
std::vector<ZQARCSChartCodes::Record> ZQARCSChartCodes::parseCodeTable(
    std::span<const std::uint8_t> bytes) {
  std::vector<Record> records;
  // Besides skipping files without a whole record, this keeps the unsigned subtraction below from
  // wrapping when there are fewer than 5 bytes.
  if (bytes.size() < kTabHeaderLength + kTabRecordLength) return records;
  // Rounds down, so a partial record at the end is ignored: 120 bytes give 115 / 36 = 3 records,
  // with 7 bytes left over.
  const std::size_t count = (bytes.size() - kTabHeaderLength) / kTabRecordLength;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = kTabHeaderLength + i * kTabRecordLength;
    auto code = kh::hcrfField(bytes, start, kTabCodeWidth);
    auto text = kh::hcrfField(bytes, start + kTabTextOffset, kTabTextWidth);
    if (!code || !text) break;  // cannot happen within count; kept as the guard
    records.emplace_back(std::string(kh::trimWhiteSpace(*code)),
                         std::string(kh::trimWhiteSpace(*text)));
  }
  return records;
}

// A missing or unreadable list gives an empty dictionary, not a failure, and entries whose value
// isn't a string are dropped.
kh::Dictionary ZQARCSChartCodes::noteCategories() {
  kh::Dictionary categories;
  auto path = kh::pathForResource("noteCategories", ZQDplist, kh::kPortolanResourcesFolder);
  if (!path) return categories;
  auto value = kh::readPropertyListFile(*path);
  if (!value || !value->dictionary()) return categories;
  for (const auto& entry : *value->dictionary())
    if (entry.value.isString()) categories.set(entry.key, entry.value);
  return categories;
}

// Merges the tables of all publishers into one dictionary per key. The order of publishers
// matters, since the first to define a code wins.
std::shared_ptr<const ZQARCSChartCodes> ZQARCSChartCodes::createChartCodes(
    const std::vector<std::shared_ptr<ZQHCRFPublisher>>& publishers,
    const kh::Dictionary& categories) {
  kh::Dictionary codes;
  for (const auto& publisher : publishers) {
    if (!publisher) continue;
    auto folder = publisher->folderPathHD();
    if (!folder) continue;
    auto misc = kh::findPathIgnoringCase(*folder, std::string(ZQDMISC));
    // A publisher with no MISC folder is passed over, but once the folder exists all six tables
    // must be readable, or the whole build returns null.
    if (!misc || kh::fileTypeOf(*misc) != kh::FileType::directory) continue;
    for (const TableFile& file : kTables) {
      const std::string name = std::string(file.baseName) + "." + std::string(ZQDTAB);
      auto path = kh::findPathIgnoringCase(*misc, name);
      std::optional<kh::Bytes> bytes;
      if (path && kh::fileTypeOf(*path) == kh::FileType::regular) bytes = kh::readFile(*path);
      if (!bytes) {
        kh::log("Could not find '" + std::string(file.baseName) +
                ".TAB' in the MISC directory for " + publisher->brand());
        return nullptr;
      }
      kh::Dictionary table;
      // Starts from what earlier publishers supplied, so that the set below extends their table
      // instead of replacing it.
      if (const kh::Value* existing = codes.find(file.key); existing && existing->dictionary())
        table = *existing->dictionary();
      for (auto& [code, text] : parseCodeTable(*bytes))
        if (!table.contains(code)) table.set(std::move(code), std::move(text));
      codes.set(std::string(file.key), std::move(table));
    }
  }
  // Must follow the merge: it nests the note table one level deeper, and the loop above expects
  // codes directly under the key.
  if (kh::Value* notes = codes.find(ZQDnoteCodes); notes && notes->dictionary()) {
    kh::Dictionary types = *notes->dictionary();
    kh::Dictionary letters;
    for (const auto& entry : types) {
      if (entry.key.empty()) continue;
      // Codes sharing a first character share a category: "AB" and "AC" both look up "A". A letter
      // without a category text gets no entry.
      const std::string letter = entry.key.substr(0, 1);
      if (letters.contains(letter)) continue;
      if (const kh::Value* text = categories.find(letter)) letters.set(letter, *text);
    }
    *notes = kh::Dictionary{{std::string(kNoteTypes), std::move(types)},
                            {std::string(kNoteCategories), std::move(letters)}};
  }
  return std::shared_ptr<const ZQARCSChartCodes>(new ZQARCSChartCodes(std::move(codes)));
}

// Note codes need noteSubKey: "types" with the full code, or "categories" with its first letter.
// Without it the search meets the two nested dictionaries and finds no text. The other tables are
// flat and take an empty noteSubKey.
std::optional<std::string> ZQARCSChartCodes::textForCode(std::string_view key,
                                                         std::string_view code,
                                                         std::string_view noteSubKey) const {
  const kh::Value* table = codes_.find(key);
  if (!table) return std::nullopt;
  if (!noteSubKey.empty())
    table = table->dictionary() ? table->dictionary()->find(noteSubKey) : nullptr;
  if (!table || !table->dictionary()) return std::nullopt;
  const kh::Value* text = table->dictionary()->find(code);
  if (!text || !text->string()) return std::nullopt;
  return *text->string();
}
