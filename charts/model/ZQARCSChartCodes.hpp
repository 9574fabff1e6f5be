// ZQARCSChartCodes.hpp: the chart code tables (countries, units, projections,
// horizontal and vertical datums, note types with their categories) built
// from the MISC/*.TAB files of the publishers' chart databases.
//
// A set of tables is immutable once built: a rebuild makes a new set and
// replaces the shared pointer whole, so a reader on another thread (the
// NZMariner install worker builds tables while the main thread reads them)
// always holds a complete set.
//
// A .TAB file is a 5-byte header, then 36-byte records: code (3 characters),
// text (30), and the three HCRF end-of-record bytes (not checked); code and
// text are trimmed of white space. (length - 5) / 36 records are read, so a
// file shorter than 41 bytes gives none. Where publishers define the same
// code, the earlier publisher (GB, AU, NZ) keeps its text.
//
// Example:
//   auto codes = ZQARCSChartCodes::createChartCodes(publishers);
//   if (codes) codes->textForCode(ZQDhorizontalDatumCodes, "WGS");
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Value.hpp"

class ZQHCRFPublisher;

class ZQARCSChartCodes {
 public:
  using Record = std::pair<std::string, std::string>;  // code, text

  /// The records of a .TAB file, in file order.
  static std::vector<Record> parseCodeTable(std::span<const std::uint8_t> bytes);
  /// The category texts by letter, from the Portolan resource noteCategories.plist
  /// (empty when it is missing or not a dictionary of strings).
  static kh::Dictionary noteCategories();

  /// Builds the tables from each publisher's MISC folder (publishers without
  /// one contribute nothing). Null, logged as "Could not find '<NAME>.TAB' in
  /// the MISC directory for <brand>", when a present MISC folder lacks a table.
  static std::shared_ptr<const ZQARCSChartCodes> createChartCodes(
      const std::vector<std::shared_ptr<ZQHCRFPublisher>>& publishers,
      const kh::Dictionary& categories = noteCategories());

  /// The tables as the chart model shows them: the six keys (ZQDcountryCodes
  /// ... ZQDnoteCodes) that some publisher supplied, each code -> text, except
  /// noteCodes: {"types": code -> text, "categories": letter -> text}.
  const kh::Dictionary& dictionary() const { return codes_; }
  /// The text of a code in one of the five plain tables, or "types" /
  /// "categories" of the note codes with key ZQDnoteCodes and a sub-key.
  std::optional<std::string> textForCode(std::string_view key, std::string_view code,
                                         std::string_view noteSubKey = {}) const;

 private:
  explicit ZQARCSChartCodes(kh::Dictionary codes) : codes_(std::move(codes)) {}
  kh::Dictionary codes_;
};
