// hcrf_tiles_fuzz.cpp: arbitrary bytes through the binary HCRF readers: the
// PAL record index with its palettes and packing tables, the CHI/LOI tile
// index, the tile decoder and the panel and note readers. The first bytes
// choose the reader and cut the rest into the files it takes.
// Run with scripts/fuzz hcrf_tiles SECONDS.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "charts/model/ValueChartCodeLookup.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartData.hpp"
#include "charts/model/ZQARCSPalette.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSTileDecoder.hpp"
#include "fuzz/QuietLog.hpp"
#include "platform/Value.hpp"

namespace {

// Takes a two-byte length, then that many bytes (or what is left).
kh::Bytes take(std::span<const std::uint8_t>& in) {
  if (in.size() < 2) {
    in = {};
    return {};
  }
  const std::size_t wanted = std::size_t(in[0]) | (std::size_t(in[1]) << 8);
  in = in.subspan(2);
  const std::size_t n = std::min(wanted, in.size());
  kh::Bytes out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
  in = in.subspan(n);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  if (size < 3) return 0;
  std::span<const std::uint8_t> in(data, size);
  const std::uint8_t mode = in[0] % 2;
  const int xTiles = 1 + in[1] % 8;
  const int yTiles = 1 + in[2] % 8;
  in = in.subspan(3);

  if (mode == 0) {
    // PAL, index and raster, then a decode through every subtype the PAL has.
    const kh::Bytes pal = take(in);
    const kh::Bytes index = take(in);
    const kh::Bytes raster(in.begin(), in.end());
    std::optional<ZQPaletteIndex> palettes = kh::indexPALRecords(&pal);
    if (palettes && kh::buildPalettesAndLookupTables(*palettes, pal)) {
      if (auto tiles = kh::indexTileData(&index, "CHI")) {
        for (int paletteType = 1; paletteType <= 3; ++paletteType) {
          (void)kh::generateChartTiles(raster, *tiles, *palettes, paletteType, 4, xTiles, yTiles);
          (void)kh::generateChartTiles(raster, *tiles, *palettes, paletteType, 3, xTiles, yTiles);
        }
      }
    }
  } else {
    // Panel files and note files, as many as the input holds (at most four).
    std::vector<kh::Bytes> panels;
    std::vector<kh::Bytes> notes;
    for (int i = 0; i < 4 && !in.empty(); ++i) {
      panels.push_back(take(in));
      notes.push_back(take(in));
    }
    ZQARCSChart chart;
    const kh::Value noCodes;
    const kh::ValueChartCodeLookup codes(noCodes);
    (void)kh::panelsForChart(chart, &panels, &notes, codes);
  }
  return 0;
}
