// ZQARCSPanelReader.hpp: reading a chart's panel files (pNN) and note files
// (nNN) into ZQARCSPanel and ZQARCSChartNote objects: the work behind
// ZQARCSChart's panelsForChart and notesForPanel.
//
// Panel file: record 1 is not read. An empty record 2 makes the file a page
// of general notes (one "General Notes" panel, the chart a sheet of plans).
// Otherwise byte 1 of record 2 is the digit n of sub-panels; each is six
// records: a 251-byte header, four coefficient records of 23-character items,
// a vertex record of 17-byte positions and a test-point record of 27-byte
// items. Note file: the count as two digits at bytes 36-37 of record 1, then
// 26-byte notes back to back from the start of record 2.
//
// Every field is read within the data: a panel file cut short refuses the
// chart's panels (nullopt, logged); a count that is not digits gives none.
// The chart code tables are reached through ZQChartCodeLookup.
//
// Example:
//   kh::ValueChartCodeLookup codes(controller.chartCodes());
//   auto panels = kh::panelsForChart(chart, &data->pArray, &data->nArray, codes);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSChartNote.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQChartCodeLookup.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;

namespace kh {

/// The chart's panels from its panel and note files (both in file-number
/// order), in file and sub-panel order; a panel's place is its panel index.
/// nullopt for a null panel list or a panel file cut short; an empty list for
/// an empty one. Sets the chart's isSheetOfPlans and panelBorderSDD.
std::optional<std::vector<std::shared_ptr<ZQARCSPanel>>> panelsForChart(
    ZQARCSChart& chart, const std::vector<Bytes>* panelData, const std::vector<Bytes>* noteData,
    const ZQChartCodeLookup& codes);

/// The notes of one note file for the panel; nullopt for null data. A note of
/// type "S3" sets the chart's panelBorderSDD to its rectangle. Notes beyond
/// the data's end are not read (logged).
std::optional<std::vector<std::shared_ptr<ZQARCSChartNote>>> notesForPanel(
    const ZQARCSPanel& panel, ZQARCSChart& chart, const Bytes* data,
    const ZQChartCodeLookup& codes);

}  // namespace kh
