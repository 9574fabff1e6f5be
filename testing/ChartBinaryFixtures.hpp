// ChartBinaryFixtures.hpp: generated binary halves of HCRF charts for tests
// and benchmarks: panel files pNN and note files nNN, the palette file PAL
// with palettes and packing-code tables, CHR/LOR rasters packed by an encoder
// that uses every packing type (long runs, runs across rows, row copies,
// pairs and triples), CHI/LOI indexes, each ending with its CRC-32.
//
// Each fixture also says what a correct reader must find: the colour index of
// every pixel of every tile (index-file order, rows from the top), the
// palettes, and the panels' conversion constants. Broken variants damage one
// thing each, the way a hostile or corrupted chart would.
//
// Example:
//   auto chart = kh::fixtures::smallTwoPanelChart();
//   chart.writeTo(folder);                // folder/<number>.p00, .n00, ..., .PAL
//   auto broken = kh::fixtures::brokenVariant(chart, kh::fixtures::Broken::rasterCutShort);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Value.hpp"

namespace kh::fixtures {

/// One record: the text followed by the marker 0x0B 0x0D 0x0A.
void appendRecord(Bytes& out, std::string_view text);
/// The text padded with blanks (or cut) to exactly `width` characters.
std::string fixedWidth(std::string_view text, std::size_t width);
/// A little-endian 16- or 32-bit number.
void appendLE16(Bytes& out, unsigned value);
void appendLE32(Bytes& out, std::uint32_t value);
/// Appends the CRC-32 of everything in `out` as four bytes, LSB first.
void appendCRC(Bytes& out);

// --- Panels and notes -------------------------------------------------------

/// A panel whose conversions are linear: HR pixel x = x0 + (lon - lon0) * sx
/// and HR pixel y counted downwards = y0 - (lat - lat0) * sy, the same for
/// WGS84 shifted by the panel's shift (seconds = minutes x 60).
struct LinearPanel {
  std::string title = "Main Chart";
  std::string projection = "01";
  std::string spheroid = "WGS 84";
  int scale = 50000;
  std::string horizontalDatum = "WGS";
  std::string shiftN = "9999999";
  std::string shiftE = "9999999";
  double lon0 = -5400.0, lat0 = 181800.0;  // seconds of arc
  double x0 = 0.0, y0 = 0.0;               // HR pixels, y downwards
  double sx = 0.1, sy = 0.1;               // HR pixels per second of arc
  bool wgs84 = true;                       // false: set 2 begins with "9"
  /// The four projection parameters; the fourth is the panel's rotation in
  /// degrees (clockwise positive).
  std::array<double, 4> projectionParameters{50.0, 51.0, 52.0, 53.0};
  /// Outline as (lon, lat) seconds; written as 17-byte vertices.
  std::vector<std::array<double, 2>> vertices;
  /// Coefficient sets to write instead of the linear ones (texts as stored).
  std::vector<std::vector<std::string>> coefficientOverride;
};

/// The 26 coefficient texts of a linear set (23 characters each).
std::vector<std::string> linearCoefficients(double inX0, double inY0, double outX0, double outY0,
                                            double scaleX, double scaleY);
/// A 17-byte vertex text for (lon, lat) in seconds of arc.
std::string vertexText(double lon, double lat);
/// A panel file: its sub-panels in order; no sub-panels gives a page of
/// general notes (empty second record).
Bytes panelFile(const std::vector<LinearPanel>& subPanels);

struct NoteSpec {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // HR pixels, y from the top
  std::string type = "C1";
  char obscures = 'N';
};
/// A note file; `countText` replaces the two-digit count when not empty.
Bytes noteFile(const std::vector<NoteSpec>& notes, std::string_view countText = {});

// --- Palettes and packing tables --------------------------------------------

struct PaletteColour {
  std::uint8_t index, red, green, blue;
};
struct PackingEntry {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> values;  // after the type byte
};
/// One PAL record (8-byte header then body). `lengthOverride` and
/// `countOverride` (when not negative) replace the header's fields.
Bytes palPaletteRecord(int subtype, const std::vector<PaletteColour>& colours,
                       int lengthOverride = -1);
Bytes palTableRecord(int subtype, const std::vector<PackingEntry>& entries, int lengthOverride = -1,
                     int countOverride = -1);
/// A record of any type and subtype (skipped by readers), with a body of
/// `bodyBytes` bytes that look like a palette record's header.
Bytes palOtherRecord(std::uint8_t type, std::uint8_t subtype, std::size_t bodyBytes = 0);
/// The PAL file: header record ('P', count at bytes 36-37), then the records.
Bytes palFile(const std::vector<Bytes>& records, int declaredCount = -1);

/// The fixture palettes 1 to 3 (day, dusk, night) of `colours` colours.
std::vector<PaletteColour> fixturePalette(int subtype, int colours);
/// A packing table for colours 0 to colours-1 (at most 16) that holds every
/// packing type: inline-count runs per colour, a row copy, whole-row runs,
/// a whole-tile run, runs ending in a second colour, pairs and triples.
std::vector<PackingEntry> fixturePackingTable(int colours);

// --- The encoder ------------------------------------------------------------

/// Colour indexes of one 128 x 128 tile, rows from the top.
using TileIndexes = std::vector<std::uint8_t>;

/// Packs tiles through a packing table: at each row start that repeats the
/// row above, a row copy; otherwise the longest fitting code for the run at
/// hand (runs may cross rows), single pixels as pairs or triples when the
/// table has them, else an inline-count run.
class TilePacker {
 public:
  explicit TilePacker(const std::vector<PackingEntry>& table);
  Bytes pack(const TileIndexes& tile) const;
  /// How often each packing type (1 to 7) was used since construction.
  const std::array<std::size_t, 8>& typeCounts() const { return typeCounts_; }

 private:
  int code(int type, int a, int b = -1, int c = -1) const;
  std::vector<PackingEntry> table_;
  std::unordered_map<std::uint64_t, int> codes_;  // (type, values) -> code
  mutable std::array<std::size_t, 8> typeCounts_{};
};

/// Random runs of random colours across the whole tile (for round trips).
TileIndexes randomTile(std::mt19937& rng, int colours);
/// Tile (x, y) of a generated chart-like picture: sea and shallows with depth
/// contours, land, grid lines and scattered soundings, seeded.
TileIndexes chartLikeTile(int tileX, int tileY, std::uint32_t seed);

// --- Whole charts -----------------------------------------------------------

struct Raster {
  Bytes data;   // packed tiles then CRC-32
  Bytes index;  // 8-byte records then CRC-32
};
/// Packs the tiles (row by row from the top) into a raster and its index.
Raster packRaster(const std::vector<TileIndexes>& tiles, int xTiles, int yTiles,
                  const TilePacker& packer);

struct ChartBinaryFixture {
  std::string chartNumber;
  int nInsetPlans = 0;
  int xTilesHR = 0, yTilesHR = 0, xTilesLR = 0, yTilesLR = 0;
  double hiLoScaleFactor = 1.0;
  int colours = 16;
  std::vector<LinearPanel> panels;  // what panel files 00.. hold, in order
  std::vector<Bytes> panelFiles, noteFiles;
  Bytes CHR, CHI, LOR, LOI, PAL;
  std::vector<TileIndexes> hrTiles, lrTiles;  // index-file order
  /// Palettes 1 to 3 as written.
  std::array<std::vector<PaletteColour>, 3> palettes;
  /// The packing-table subtypes written: 4 for HR and 3 for LR, as the chart
  /// selector asks.
  static constexpr int kHRTable = 4;
  static constexpr int kLRTable = 3;

  /// The 0xFFRRGGBB pixel a colour index must decode to in a palette.
  std::uint32_t expectedPixel(std::uint8_t colourIndex, int paletteSubtype) const;
  /// Writes <folder>/<number>.p00, .n00, ..., .CHR, .CHI, .LOR, .LOI, .PAL.
  void writeTo(const std::filesystem::path& folder) const;
};

/// Chart "2000": panel file 00 the main chart, panel file 01 an inset plan
/// (nInsetPlans 1), note files with a few notes (an S3 among them); 4 x 3 HR
/// tiles, 2 x 2 LR tiles (hiLoScaleFactor 2), random tiles. With
/// chartLikeTiles the HR tiles are one chart-like picture instead (for
/// looking at the chart drawn: seams and flips show).
ChartBinaryFixture smallTwoPanelChart(std::uint32_t seed = 7, bool chartLikeTiles = false);
/// A large chart of chart-like tiles (default 80 x 60 HR tiles, LR a quarter
/// in each direction), one linear panel.
ChartBinaryFixture largeChart(int xTilesHR = 80, int yTilesHR = 60, std::uint32_t seed = 1);

/// A chart for looking at (the sample chart database and the opening
/// benchmark): one chart-like picture over xTilesHR x yTilesHR HR tiles, with
/// one main panel covering the whole chart from (lon0, lat0) at its top-left
/// corner (seconds of arc) at pixelsPerSecond in both directions, and with
/// insetPlan a plan of four times the scale in the chart's top-right part
/// (panel file 01, nInsetPlans 1). The LR tiles are the HR picture at a
/// sixteenth (hiLoScaleFactor 16), each pixel its block's commonest colour,
/// so the overview shows the chart.
ChartBinaryFixture sampleChart(const std::string& number, int xTilesHR, int yTilesHR, double lon0,
                               double lat0, double pixelsPerSecond, bool insetPlan,
                               std::uint32_t seed);

/// One damage each.
enum class Broken {
  tileOffsetOutside,     // an HR index offset past the raster's end
  tileOffsetHuge,        // an HR index offset of 2^31 or more
  rasterCutShort,        // CHR cut in the middle of its last tile
  inlineCountCut,        // the last HR tile ends with a type-2 code and no count
  indexTileMissing,      // the HR index lacks its last tile
  indexTilesSwapped,     // two HR index records trade places
  indexMalformedLength,  // the HR index is 3 bytes longer
  paletteColourTooHigh,  // a palette entry with colour index 127
  tableColourTooHigh,    // a packing entry naming colour 200
  tableTooManyEntries,   // a packing table declaring 300 entries
  tableEntryPastRecord,  // a packing table's record length cuts its last entry
  tableBadPackingType,   // a packing entry of type 9
  palRecordTooShort,     // a PAL record whose length is 4
  palRecordPastFile,     // a PAL record whose length runs past the file
  palNotPAL,             // the PAL file does not begin with 'P'
  panelFileCutShort,     // panel file 00 cut inside its coefficients
  panelCountNotDigit,    // panel file 00's sub-panel count is '+'
  noteCountNotDigit,     // note file 00's count is "-2" (sign, digit)
  noteFileCutShort,      // note file 00 ends inside its second note
};
inline constexpr Broken kAllBroken[] = {
    Broken::tileOffsetOutside,    Broken::tileOffsetHuge,       Broken::rasterCutShort,
    Broken::inlineCountCut,       Broken::indexTileMissing,     Broken::indexTilesSwapped,
    Broken::indexMalformedLength, Broken::paletteColourTooHigh, Broken::tableColourTooHigh,
    Broken::tableTooManyEntries,  Broken::tableEntryPastRecord, Broken::tableBadPackingType,
    Broken::palRecordTooShort,    Broken::palRecordPastFile,    Broken::palNotPAL,
    Broken::panelFileCutShort,    Broken::panelCountNotDigit,   Broken::noteCountNotDigit,
    Broken::noteFileCutShort,
};
const char* brokenName(Broken broken);
/// The small chart with one damage (built from the fixture's own parts).
ChartBinaryFixture brokenVariant(const ChartBinaryFixture& chart, Broken broken);

}  // namespace kh::fixtures
