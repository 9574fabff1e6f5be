// ZQARCSRawChartData.hpp: the files of a chart being opened, read whole into
// memory (ZQARCSChartData.hpp reads them), with their tile and palette
// indexes.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSPalette.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "platform/Value.hpp"

/// The raw data of an opening chart; every file is held whole for the whole
/// opening, and the indexes keep offsets into the rasters.
struct ZQARCSRawChartData {
  std::vector<kh::Bytes> pArray;  ///< panel files 00 to nInsetPlans
  std::vector<kh::Bytes> nArray;  ///< note files 00 to nInsetPlans
  std::optional<kh::Bytes> CHR, LOR, CHI, LOI, PAL;
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> highResTileIndex;
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> lowResTileIndex;
  std::optional<ZQPaletteIndex> paletteIndex;

  /// The file under its extension key ("CHR", "LOR", "CHI", "LOI", "PAL");
  /// null when absent or the key is another.
  const kh::Bytes* dataForKey(std::string_view key) const;
};
