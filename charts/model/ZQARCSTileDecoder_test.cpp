// Tests of the tile decoder: each packing type's edge cases on hand-made
// rasters, round trips of random and chart-like tiles through the fixture's
// packer, the row flip, damaged rasters and indexes, and the parallel decode
// against the one-thread decode.
#include "charts/model/ZQARCSTileDecoder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "charts/model/ZQARCSChartData.hpp"
#include "platform/Log.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// Codes of the hand-made table: 0 run of colour 1 (inline count), 1 a
// 16384-pixel run of colour 2, 2 row copy, 3 pair (1, 2), 4 run of 3 x colour 3
// then colour 4, 5 inline run of colour 5 then colour 6, 6 triple (7, 8, 9),
// 7 a 0-pixel type-1 run, 8 a 0-count type-4 run then colour 4, 9 a run of
// 128 x colour 3.
struct HandDecoder {
  // The colours must differ for a pixel to show which one was written: colour k is (10k, k, 7), so
  // colour 3 is (30, 3, 7). Byte 4k of a palette entry stays 0, because make reads only the three
  // bytes after it.
  HandDecoder() {
    for (std::uint8_t k = 0; k < 10; ++k)
      palette[4u * k + 1] = std::uint8_t(10 * k), palette[4u * k + 2] = std::uint8_t(k),
                       palette[4u * k + 3] = 7;
    // An entry's position is its code byte, and its counts are stored low byte first: 0x00, 0x40
    // is 0x4000 = 16384, one whole tile. Inserting an entry renumbers the codes used in all the
    // tests below.
    const std::vector<fx::PackingEntry> entries = {
        {2, {1}},    {1, {2, 0x00, 0x40}}, {7, {}},        {3, {1, 2}},       {4, {3, 3, 0, 4}},
        {5, {5, 6}}, {6, {7, 8, 9}},       {1, {3, 0, 0}}, {4, {3, 0, 0, 4}}, {1, {3, 128, 0}}};
    const kh::Bytes pal = fx::palFile({fx::palTableRecord(1, entries)});
    table = *kh::packingCodeLookupTableFromPALData(pal, 43);
    // Steps hold finished pixels, so the palette and table must be complete before this call;
    // later changes to them would not reach the decoder.
    decoder = *ZQTileDecoder::make(palette, table);
  }
  std::uint32_t colour(int k) const {
    return ZQARCSTileImage::rgb32(std::uint8_t(10 * k), std::uint8_t(k), 7);
  }
  // Decodes the codes, then fills the rest of the tile with colour 9 runs.
  std::vector<std::uint32_t> decode(kh::Bytes codes,
                                    ZQTileDecodeResult expect = ZQTileDecodeResult::ok) {
    // Nothing is filled in here: unless another result is expected, the codes must produce all
    // 16384 pixels themselves, usually through withFill.
    std::vector<std::uint32_t> pixels(kh::kTilePixelCount, 0);
    EXPECT_EQ(decoder.decodeTile(codes, 0, pixels.data()), expect);
    return pixels;
  }
  ZQPalette palette{};
  ZQPackingCodeTable table{};
  // A placeholder until the constructor body assigns the real decoder. Slots of type 0 name no
  // colour, so make succeeds and the dereference holds.
  ZQTileDecoder decoder = *ZQTileDecoder::make(ZQPalette{}, ZQPackingCodeTable{});
};

// Fills the rest of a tile after `used` pixels with pairs (1, 2).
kh::Bytes withFill(kh::Bytes codes, std::size_t used) {
  // An odd remainder works too: with 3 pixels used, the last pair starts at pixel 16383 and the
  // decoder drops its second colour. With 16384 used, nothing is added.
  for (std::size_t p = used; p < kh::kTilePixelCount; p += 2) codes.push_back(3);
  return codes;
}

TEST(ZQTileDecoder, OneWholeTileRunFillsTheTile) {
  HandDecoder h;
  // One byte is enough because the decoder looks for another code only while the tile is not full.
  const auto pixels = h.decode({1});
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), h.colour(2)), 16384);
}

TEST(ZQTileDecoder, InlineCountForms) {
  struct Case {
    const char* name;
    kh::Bytes count;
    std::size_t pixels;
  };
  // One-byte counts give 257 - n: 0x80 is 257 - 128 = 129 and 0xFF is 2. Counts of 0 and 1
  // therefore need the two-byte form. 0x7F 0xFF is 127 * 256 + 255 = 32767, which is cut to the
  // tile.
  const Case cases[] = {{"0x80: 129", {0x80}, 129},
                        {"0xFF: 2", {0xFF}, 2},
                        {"0x01 0x00: 256", {0x01, 0x00}, 256},
                        {"0x00 0x00: none", {0x00, 0x00}, 0},
                        {"0x00 0x01: 1", {0x00, 0x01}, 1},
                        {"0x7F 0xFF: the rest", {0x7F, 0xFF}, 16384}};
  HandDecoder h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Codes 0 and 5 read their count the same way, but 5 writes one more pixel after the run.
    for (std::uint8_t code : {std::uint8_t(0), std::uint8_t(5)}) {
      kh::Bytes codes{code};
      codes.insert(codes.end(), c.count.begin(), c.count.end());
      const std::size_t used = std::min<std::size_t>(c.pixels + (code == 5 ? 1 : 0), 16384);
      const auto pixels = h.decode(withFill(codes, used));
      const std::uint32_t run = code == 0 ? h.colour(1) : h.colour(5);
      // Counting only within the run's own range means that each pixel there must have the run's
      // colour; for a count of 0 the range is empty.
      EXPECT_EQ(std::size_t(std::count(
                    pixels.begin(),
                    pixels.begin() + std::ptrdiff_t(std::min<std::size_t>(c.pixels, 16384)), run)),
                std::min<std::size_t>(c.pixels, 16384));
      // When the run fills the tile, code 5's closing pixel has no room and is dropped, so there
      // is no index to check. With a count of 0 it lands on pixel 0.
      if (code == 5 && c.pixels < 16384) {
        EXPECT_EQ(pixels[c.pixels], h.colour(6));
      }
    }
  }
}

TEST(ZQTileDecoder, SinglePixelsAndZeroCounts) {
  HandDecoder h;
  // triple, zero type-1 run, zero type-4 run then its pixel, 3 x 3 then 4, pair
  const auto pixels = h.decode(withFill({6, 7, 8, 4, 3}, 3 + 1 + 4 + 2));
  // Code 6 gives pixels 0 to 2, code 7 none, code 8 only its closing pixel 3, code 4 pixels 4 to 7
  // and code 3 the last two. A zero count thus means no pixels, yet the code byte is still
  // consumed.
  const std::uint32_t expected[] = {h.colour(7), h.colour(8), h.colour(9), h.colour(4),
                                    h.colour(3), h.colour(3), h.colour(3), h.colour(4),
                                    h.colour(1), h.colour(2)};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(pixels[i], expected[i]) << i;
}

TEST(ZQTileDecoder, RowCopies) {
  HandDecoder h;
  {
    SCOPED_TRACE("at the start of the fourth row, m = 2 copies the third row twice");
    kh::Bytes codes;
    for (int i = 0; i < 128; ++i) codes.push_back(3);  // rows 0, 1: pairs
    codes.push_back(9);                                // row 2: 128 x colour 3
    // The first 2 is the row-copy code, the second its count m. Row 4 is copied from the freshly
    // written row 3, so both equal row 2.
    codes.insert(codes.end(), {2, 2});                 // rows 3, 4: copies of row 2
    const auto pixels = h.decode(withFill(codes, 5 * 128));
    for (int x = 0; x < 128; ++x) {
      EXPECT_EQ(pixels[std::size_t(3 * 128 + x)], h.colour(3));
      EXPECT_EQ(pixels[std::size_t(4 * 128 + x)], h.colour(3));
    }
    // The first fill pixel follows directly, which shows that the copy ended after two rows.
    EXPECT_EQ(pixels[5 * 128], h.colour(1));
  }
  {
    SCOPED_TRACE("at the start of the last row a copy of 5 stops at the tile's end");
    kh::Bytes codes;
    // 127 rows end at pixel 16256, the last position from which a copy is still made. The count is
    // min(5 * 128, 128), one row, so the tile is full without any fill.
    for (int i = 0; i < 127; ++i) codes.push_back(9);
    codes.insert(codes.end(), {2, 5});
    const auto pixels = h.decode(codes);
    EXPECT_EQ(pixels.back(), h.colour(3));
  }
  {
    SCOPED_TRACE("in the first row a copy copies nothing and its count is passed over");
    kh::LogCapture log;
    log.setEcho(false);
    // After the pair, the copy code stands at pixel 2, where no row lies above. The 9 is its
    // count; taken for a code, it would write 128 pixels of colour 3 and pixel 2 would not be
    // colour 1.
    const auto pixels = h.decode(withFill({3, 2, 9}, 2));
    EXPECT_EQ(pixels[2], h.colour(1));
    EXPECT_TRUE(log.contains("Error: encountered PackingType 7 in the middle of a line"));
  }
}

TEST(ZQTileDecoder, UnknownPackingTypeIsPassedOverAndLoggedOnce) {
  HandDecoder h;
  kh::LogCapture log;
  log.setEcho(false);
  // Codes 200 and 201 lie beyond the ten entries. Each is skipped as one byte without moving the
  // write position, so code 1 still starts at pixel 0 and the fill is never read.
  const auto pixels = h.decode(withFill({200, 201, 1}, 0));
  EXPECT_EQ(pixels[0], h.colour(2));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains(
      "Error: encountered unknown Packing Type:0 (s/be 1 to 7) in raster file at offset 0"));
}

TEST(ZQTileDecoder, ReadsNeverPassTheRaster) {
  HandDecoder h;
  std::vector<std::uint32_t> pixels(kh::kTilePixelCount);
  // In order: no data at all, too few pixels, a code without its count, a two-byte count cut after
  // its first byte, the same two cuts for code 5, and a row copy without its count. The empty
  // raster gives badOffset and the others rasterEnded, hence the comparison with ok alone.
  const kh::Bytes cases[] = {{}, {3, 3}, {0}, {0, 0x10}, {5}, {5, 0x01}, {2}};
  for (const kh::Bytes& codes : cases) {
    SCOPED_TRACE(codes.size());
    EXPECT_NE(h.decoder.decodeTile(codes, 0, pixels.data()), ZQTileDecodeResult::ok);
  }
  const kh::Bytes one{1};
  // Offset 1 equals the raster's size, so it is already one past the last byte.
  EXPECT_EQ(h.decoder.decodeTile(one, 1, pixels.data()), ZQTileDecodeResult::badOffset);
  EXPECT_EQ(h.decoder.decodeTile(one, -1, pixels.data()), ZQTileDecodeResult::badOffset);
}

TEST(ZQTileDecoder, RandomTilesRoundTripThroughThePacker) {
  std::mt19937 rng(11);
  // The packer and the PAL bytes must come from the same entries, or the packed codes would mean
  // something else to the decoder.
  const auto entries = fx::fixturePackingTable(16);
  const fx::TilePacker packer(entries);
  const kh::Bytes pal = fx::palFile(
      {fx::palPaletteRecord(1, fx::fixturePalette(1, 16)), fx::palTableRecord(4, entries)});
  auto index = kh::indexPALRecords(&pal);
  ASSERT_TRUE(index && kh::buildPalettesAndLookupTables(*index, pal));
  const auto decoder =
      ZQTileDecoder::make(*kh::paletteOfSubtype(*index, 1), *kh::lookupTableOfSubtype(*index, 4));
  ASSERT_TRUE(decoder);
  const auto colours = fx::fixturePalette(1, 16);
  // One buffer serves all rounds, since a decode that returns ok has written every pixel.
  std::vector<std::uint32_t> pixels(kh::kTilePixelCount);
  for (int round = 0; round < 60; ++round) {
    // Every third round (2, 5, 8 and so on) uses a chart-like tile, the others a random one.
    const fx::TileIndexes tile =
        round % 3 == 2 ? fx::chartLikeTile(round, round / 2, 5) : fx::randomTile(rng, 16);
    const kh::Bytes packed = packer.pack(tile);
    ASSERT_EQ(decoder->decodeTile(packed, 0, pixels.data()), ZQTileDecodeResult::ok);
    for (std::size_t p = 0; p < pixels.size(); ++p) {
      const auto& c = colours[tile[p]];
      ASSERT_EQ(pixels[p], ZQARCSTileImage::rgb32(c.red, c.green, c.blue))
          << "round " << round << " pixel " << p;
    }
  }
  // The round trips prove nothing about a packing type the packer never chose, so each type must
  // have been used at least once over all rounds.
  for (int type = 1; type <= 7; ++type)
    EXPECT_GT(packer.typeCounts()[std::size_t(type)], 0u) << type;
}

TEST(ZQTileDecoder, ChartTilesDecodeWithRowsFlipped) {
  const auto chart = fx::smallTwoPanelChart();
  ZQARCSRawChartData raw;
  raw.CHR = chart.CHR;
  raw.CHI = chart.CHI;
  raw.PAL = chart.PAL;
  raw.paletteIndex = kh::indexPALRecords(&chart.PAL);
  const auto tables = kh::buildPalettesAndLookupTablesFromRawData(raw);
  ASSERT_TRUE(tables);
  auto index = kh::indexTiles(raw, "CHI");
  ASSERT_TRUE(index);
  std::vector<std::size_t> progress;
  const auto tiles = kh::generateChartTilesFromRawData(
      raw, "CHR", *index, *tables, 2, 4, 4, 3, [&](std::size_t n) { progress.push_back(n); });
  ASSERT_TRUE(tiles);
  EXPECT_EQ(progress, std::vector<std::size_t>{0});
  ASSERT_EQ(tiles->size(), 12u);
  // The last tile's row is 2 in this 4 x 3 grid, so rows become 2 - y: the last tile gets 0 and
  // the first gets 2.
  EXPECT_EQ(tiles->back()->yCoord(), 0);
  EXPECT_EQ(tiles->front()->yCoord(), 2);
  // The flip changes only yCoord. The tiles keep their order in the vector and the pixel rows
  // inside an image still run from the top, so tile i is compared with hrTiles[i] directly.
  for (std::size_t i = 0; i < tiles->size(); ++i) {
    const auto& image = (*tiles)[i]->image();
    ASSERT_TRUE(image);
    for (int y : {0, 63, 127})
      for (int x : {0, 1, 127})
        ASSERT_EQ(image->pixel(x, y),
                  chart.expectedPixel(chart.hrTiles[i][std::size_t(y * 128 + x)], 2))
            << i;
  }
  // No table of the asked subtype, or an index not matching the header, is refused.
  kh::LogCapture log;
  log.setEcho(false);
  // Each call takes a new index: the successful decode above flipped the rows of the tiles in
  // place, and those would now fail the grid check.
  EXPECT_FALSE(kh::generateChartTilesFromRawData(raw, "CHR", *kh::indexTiles(raw, "CHI"), *tables,
                                                 1, 2, 4, 3));
  // 3 x 4 is also 12 tiles, so the size check passes and the coordinates must decide: tile 3
  // should be at column 0, row 1, but is at column 3, row 0.
  EXPECT_FALSE(kh::generateChartTilesFromRawData(raw, "CHR", *kh::indexTiles(raw, "CHI"), *tables,
                                                 1, 4, 3, 4));
  // Only CHR, CHI and PAL were set in raw, so there is no LOR raster to decode.
  EXPECT_FALSE(kh::generateChartTilesFromRawData(raw, "LOR", *kh::indexTiles(raw, "CHI"), *tables,
                                                 1, 4, 4, 3));
  // The product, 10,000,000,000, needs the 64-bit multiplication; it is refused before any image
  // is allocated.
  EXPECT_FALSE(kh::generateChartTilesFromRawData(raw, "CHR", *kh::indexTiles(raw, "CHI"), *tables,
                                                 1, 4, 100000, 100000));
}

TEST(ZQTileDecoder, ProgressEveryTwoHundredTiles) {
  std::vector<std::shared_ptr<ZQARCSTile>> index;
  kh::Bytes raster{0};
  // All 450 tiles decode the same single byte at offset 0, which the table below turns into a run
  // of 16384 pixels.
  for (int i = 0; i < 450; ++i) index.push_back(std::make_shared<ZQARCSTile>(i % 45, i / 45, 1, 0));
  const std::vector<fx::PackingEntry> entries = {{1, {0, 0x00, 0x40}}};
  const kh::Bytes pal =
      fx::palFile({fx::palPaletteRecord(1, {{0, 1, 2, 3}}), fx::palTableRecord(1, entries)});
  auto tables = kh::indexPALRecords(&pal);
  ASSERT_TRUE(tables && kh::buildPalettesAndLookupTables(*tables, pal));
  std::vector<std::size_t> progress;
  ASSERT_TRUE(kh::generateChartTiles(raster, index, *tables, 1, 1, 45, 10,
                                     [&](std::size_t n) { progress.push_back(n); }));
  // Progress reports the tile about to be decoded, so no call follows for the end at 450.
  EXPECT_EQ(progress, (std::vector<std::size_t>{0, 200, 400}));
  EXPECT_EQ(index[0]->yCoord(), 9);
}

TEST(ZQTileDecoder, TileCountsOfAnAbsurdHeaderAreRefused) {
  // Resolution 3 adds both grids: 80 * 60 + 20 * 15 = 5100 tiles.
  EXPECT_TRUE(kh::chartTileCountsAreReasonable(80, 60, 20, 15, 3));
  EXPECT_FALSE(kh::chartTileCountsAreReasonable(999, 999, 1, 1, 2));
  // Resolution 1 counts only the low-resolution grid, here one tile, so the huge high-resolution
  // counts do not matter.
  EXPECT_TRUE(kh::chartTileCountsAreReasonable(999, 999, 1, 1, 1));
  // Signs are checked before the conversion to unsigned, where -1 times -1 would come out as 1.
  EXPECT_FALSE(kh::chartTileCountsAreReasonable(-1, 3, 1, 1, 3));
}

TEST(ParallelTileDecoder, MatchesOneThread) {
  kh::LogCapture capture;
  capture.setEcho(false);
  // 108 tiles exceed kParallelDecodeMinTiles, so seven threads really share the work, in 14 claims
  // of which the last holds 4 tiles.
  const fx::ChartBinaryFixture f = fx::largeChart(12, 9, 5);  // 108 tiles
  kh::Bytes pal = f.PAL;
  auto palIndex = kh::indexPALRecords(&pal);
  ASSERT_TRUE(palIndex);
  ASSERT_TRUE(kh::buildPalettesAndLookupTables(*palIndex, pal));

  // Every call builds its own index, because decoding sets images and flips rows in the tiles it
  // is given; sharing one would spoil the second run and compare images with themselves.
  auto decode = [&](const kh::Bytes& raster, unsigned threads, std::vector<std::size_t>* steps) {
    kh::Bytes index = f.CHI;
    auto tiles = kh::indexTileData(&index, "CHI");
    EXPECT_TRUE(tiles);
    kh::TileProgress progress = [&](std::size_t i) {
      // No lock is needed: progress is called only on the calling thread, even with several
      // workers.
      if (steps) steps->push_back(i);
    };
    capture.clear();
    auto result = kh::generateChartTilesParallel(raster, *tiles, *palIndex, 2, 4, f.xTilesHR,
                                                 f.yTilesHR, threads, progress);
    // The pair holds a copy of the lines, so the next call's clear does not empty it.
    return std::pair{result, capture.lines()};
  };
  std::vector<std::size_t> oneSteps, manySteps;
  auto [one, oneLog] = decode(f.CHR, 1, &oneSteps);
  auto [many, manyLog] = decode(f.CHR, 7, &manySteps);
  ASSERT_TRUE(one && many);
  ASSERT_EQ(one->size(), many->size());
  for (std::size_t i = 0; i < one->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*one)[i]->xCoord(), (*many)[i]->xCoord());
    EXPECT_EQ((*one)[i]->yCoord(), (*many)[i]->yCoord());
    EXPECT_EQ(std::memcmp((*one)[i]->image()->pixels(), (*many)[i]->image()->pixels(),
                          kh::kTilePixelCount * 4),
              0);
  }
  // With a step of 200 and 108 tiles, both runs report only tile 0.
  EXPECT_EQ(oneSteps, manySteps);

  // Damaged rasters fail the same way, naming the same first damaged tile.
  kh::Bytes cut(f.CHR.begin(), f.CHR.begin() + std::ptrdiff_t(f.CHR.size() / 2));
  auto [oneCut, oneCutLog] = decode(cut, 1, nullptr);
  auto [manyCut, manyCutLog] = decode(cut, 7, nullptr);
  EXPECT_FALSE(oneCut);
  EXPECT_FALSE(manyCut);
  ASSERT_FALSE(oneCutLog.empty());
  ASSERT_FALSE(manyCutLog.empty());
  // Several tiles may fail at once on threads, but the lowest one is reported, after all workers
  // have joined. Only the last line is compared, since that is the failure's own line.
  EXPECT_EQ(oneCutLog.back(), manyCutLog.back());
  // A wrong grid is refused before anything is decoded.
  kh::Bytes index = f.CHI;
  auto tiles = kh::indexTileData(&index, "CHI");
  // 13 x 9 asks for 117 tiles against 108 in the index. The refusal leaves the tiles untouched, so
  // the next call can use the same index.
  EXPECT_FALSE(kh::generateChartTilesParallel(f.CHR, *tiles, *palIndex, 1, 4, f.xTilesHR + 1,
                                              f.yTilesHR, 7));
  // The grid is right this time, so the refusal has to come from the palette and table lookup,
  // which precedes the grid check and the start of any thread.
  EXPECT_FALSE(
      kh::generateChartTilesParallel(f.CHR, *tiles, *palIndex, 1, 2, f.xTilesHR, f.yTilesHR, 7));
}

}  // namespace
