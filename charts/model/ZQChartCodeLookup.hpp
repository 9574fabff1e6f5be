// ZQChartCodeLookup.hpp: the chart code tables (MISC/*.TAB, the note
// categories) as the panel and note readers (ZQARCSPanelReader.hpp) use them.
// ValueChartCodeLookup answers from the controller's tables; tests use their
// own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The chart code tables as the panel and note readers use them.
class ZQChartCodeLookup {
 public:
  virtual ~ZQChartCodeLookup() = default;
  /// The text of the code in the table (ZQDprojectionCodes,
  /// ZQDhorizontalDatumCodes, ZQDunitCodes, ZQDverticalDatumCodes); nullopt
  /// when the table or code is missing.
  virtual std::optional<std::string> textForCode(std::string_view table,
                                                 std::string_view code) const = 0;
  /// The note type's text ("types" of ZQDnoteCodes); nullopt when missing.
  virtual std::optional<std::string> noteTypeText(std::string_view type) const = 0;
  /// The category text of a type's first letter ("categories").
  virtual std::optional<std::string> noteCategoryText(std::string_view letter) const = 0;
};
