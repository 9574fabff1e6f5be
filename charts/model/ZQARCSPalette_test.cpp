// Tests of the PAL reader: the record index, palettes and packing tables,
// and the damaged files that must be refused without reading past them.
#include "charts/model/ZQARCSPalette.hpp"

#include <gtest/gtest.h>

#include "platform/Log.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// The skipped record's type byte is known (0x00) but its subtype 7 is not, so the case covers a
// bad subtype alone.
TEST(ZQARCSPalette, IndexesRecordsAndSkipsUnknownOnes) {
  const kh::Bytes pal =
      fx::palFile({fx::palOtherRecord(0x00, 7), fx::palPaletteRecord(2, fx::fixturePalette(2, 4)),
                   fx::palTableRecord(4, fx::fixturePackingTable(4))});
  kh::LogCapture log;
  log.setEcho(false);
  const auto index = kh::indexPALRecords(&pal);
  // ASSERT_TRUE ends the test here on nullopt, so the dereferences below never touch an empty
  // optional. The size assertion guards the element accesses in the same way.
  ASSERT_TRUE(index);
  EXPECT_TRUE(log.contains("Found palette of unknown type (7). Skipping."));
  ASSERT_EQ(index->size(), 2u);
  // The index stores its own type numbers, not the file's bytes: 0x00 becomes 1 for a palette and
  // 0xFF becomes 2 for a table.
  EXPECT_EQ((*index)[0].type, 1);
  EXPECT_EQ((*index)[0].subtype, 2);
  EXPECT_EQ((*index)[0].nColours, 4);
  // Eight header bytes plus four colour entries of 4 bytes each.
  EXPECT_EQ((*index)[0].recordLength, 8 + 16);
  EXPECT_EQ((*index)[0].offset, 40 + 3 + 8);  // behind the header record and the skipped one
  EXPECT_EQ((*index)[1].type, 2);
  EXPECT_EQ((*index)[1].subtype, 4);
}

// A skipped record is stepped over by its own length, not by its header's.
TEST(ZQARCSPalette, SkippedRecordsLongerThanTheirHeaderAreSteppedOver) {
  // The third argument is the body size behind the 8-byte header, so the two skipped records take
  // 8 + 24 = 32 and 8 + 16 = 24 bytes. One has an unknown subtype and the other an unknown type,
  // which puts the palette at 43 + 32 + 24 = 99.
  const kh::Bytes pal =
      fx::palFile({fx::palOtherRecord(0x00, 7, 24), fx::palOtherRecord(0x42, 1, 16),
                   fx::palPaletteRecord(2, fx::fixturePalette(2, 4))});
  kh::LogCapture log;
  log.setEcho(false);
  const auto index = kh::indexPALRecords(&pal);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ((*index)[0].subtype, 2);
  EXPECT_EQ((*index)[0].offset, 40 + 3 + 32 + 24);
}

// Two records of one subtype: the later one is the one used.
TEST(ZQARCSPalette, TheLastPaletteAndTableOfASubtypeWin) {
  // Palettes and tables alternate, so the later record of a subtype is not simply the neighbour of
  // the earlier one. The values differ (red 10 against 99, packing value 1 against 7) to show
  // which record was picked.
  const kh::Bytes pal =
      fx::palFile({fx::palPaletteRecord(1, {{1, 10, 10, 10}}), fx::palTableRecord(4, {{2, {1}}}),
                   fx::palPaletteRecord(1, {{1, 99, 98, 97}}), fx::palTableRecord(4, {{2, {7}}})});
  // Not const, because building stores the palettes and tables inside these index records.
  auto index = kh::indexPALRecords(&pal);
  ASSERT_TRUE(index);
  ASSERT_TRUE(kh::buildPalettesAndLookupTables(*index, pal));
  ASSERT_NE(kh::paletteOfSubtype(*index, 1), nullptr);
  // Colour 1 occupies bytes 4 to 7 with its index first, so byte 5 is its red.
  EXPECT_EQ((*kh::paletteOfSubtype(*index, 1))[4 * 1 + 1], 99);
  ASSERT_NE(kh::lookupTableOfSubtype(*index, 4), nullptr);
  // Byte 0 of slot 0 is the packing type; byte 1 is its first value.
  EXPECT_EQ((*kh::lookupTableOfSubtype(*index, 4))[1], 7);
}

TEST(ZQARCSPalette, LogLinesOfRefusedFiles) {
  struct Case {
    const char* name;
    kh::Bytes pal;
    const char* line;
  };
  const kh::Bytes good = fx::palFile({fx::palPaletteRecord(1, fx::fixturePalette(1, 3))});
  // Differs from the good file in its first byte only, so a refusal can come from nothing else.
  kh::Bytes notP = good;
  notP[0] = 'Q';
  // The trailing 4 and 400 replace the record's true length of 8 + 3 * 4 = 20 bytes, and the
  // trailing 5 is the record count declared in the header for a file that holds one record.
  const Case cases[] = {
      {"empty", {}, "No PAL data found"},
      {"not a PAL header", notP, "First record in .pal file is not the expected header record"},
      {"only unknown records",
       fx::palFile({fx::palOtherRecord(0xFF, 9), fx::palOtherRecord(0x42, 1)}),
       "None of the PAL file records was of recognised type & subtype"},
      {"record shorter than its header",
       fx::palFile({fx::palPaletteRecord(1, fx::fixturePalette(1, 3), 4)}), "shorter than its"},
      {"record past the file",
       fx::palFile({fx::palPaletteRecord(1, fx::fixturePalette(1, 3), 400)}), "runs past"},
      {"more records declared than present", fx::palFile({fx::palOtherRecord(0, 1)}, 5),
       "runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps a line logged by an earlier case from satisfying this one.
    kh::LogCapture log;
    log.setEcho(false);
    EXPECT_FALSE(kh::indexPALRecords(&c.pal));
    EXPECT_TRUE(log.contains(c.line));
  }
  EXPECT_FALSE(kh::indexPALRecords(nullptr));
  kh::LogCapture log;
  log.setEcho(false);
  // The unmodified file must be accepted, otherwise the refusals above would prove nothing about
  // the damage.
  const auto index = kh::indexPALRecords(&good);
  EXPECT_TRUE(index);
  // Unknown table and record types name their codes in hexadecimal.
  const kh::Bytes odd = fx::palFile({fx::palOtherRecord(0xFF, 0x1A), fx::palOtherRecord(0x42, 1),
                                     fx::palPaletteRecord(1, fx::fixturePalette(1, 3))});
  EXPECT_TRUE(kh::indexPALRecords(&odd));
  EXPECT_TRUE(log.contains("Found lookup table of unknown type (1A). Skipping."));
  EXPECT_TRUE(log.contains("Found record of unknown type (42). Not 00 (RGB Palette) or FF"));
}

TEST(ZQARCSPalette, PaletteEntriesGoToTheirColourIndex) {
  const kh::Bytes pal = fx::palFile({fx::palPaletteRecord(1, {{5, 10, 20, 30}, {126, 1, 2, 3}})});
  // The reader is called directly, without an index. 43 is where the first palette record starts,
  // as the offsets in the index tests show.
  const auto palette = kh::paletteFromPALData(pal, 43, 2);
  ASSERT_TRUE(palette);
  EXPECT_EQ((*palette)[20], 5);
  EXPECT_EQ((*palette)[21], 10);
  EXPECT_EQ((*palette)[23], 30);
  // Colour 126 is the highest allowed: its blue is byte 507, the last of the 508 in a palette.
  EXPECT_EQ((*palette)[4 * 126 + 3], 3);
  EXPECT_EQ((*palette)[0], 0);  // colours not given stay zero
  kh::LogCapture log;
  log.setEcho(false);
  // Colour 127 would start at byte 508, just past the array, so it has to be refused before
  // anything is written.
  const kh::Bytes high = fx::palFile({fx::palPaletteRecord(1, {{127, 1, 2, 3}})});
  EXPECT_FALSE(kh::paletteFromPALData(high, 43, 1));
  EXPECT_FALSE(kh::paletteFromPALData(pal, 43, 3));  // more colours than the record holds
  // Only two bytes remain from this offset, too few even for the 8-byte record header.
  EXPECT_FALSE(kh::paletteFromPALData(pal, int(pal.size()) - 2, 1));
}

TEST(ZQARCSPalette, PackingTableSlotsHoldTypeAndValues) {
  // One entry for each packing type. In the file the entries are packed at their own lengths, type
  // byte included: 4, 2, 3, 5, 3, 4 and 1 bytes. A wrong length for one type would therefore shift
  // every entry after it.
  const std::vector<fx::PackingEntry> entries = {
      {1, {3, 0x10, 0x02}}, {2, {4}},         {3, {1, 2}}, {4, {5, 1, 0, 6}},
      {5, {7, 8}},          {6, {9, 10, 11}}, {7, {}}};
  const kh::Bytes pal = fx::palFile({fx::palTableRecord(4, entries)});
  const auto table = kh::packingCodeLookupTableFromPALData(pal, 43);
  ASSERT_TRUE(table);
  // Slots have a fixed width of 5 bytes, so types with fewer than four values are padded with
  // zeros.
  const std::uint8_t expected[7][5] = {{1, 3, 0x10, 0x02, 0}, {2, 4, 0, 0, 0}, {3, 1, 2, 0, 0},
                                       {4, 5, 1, 0, 6},       {5, 7, 8, 0, 0}, {6, 9, 10, 11, 0},
                                       {7, 0, 0, 0, 0}};
  for (int k = 0; k < 7; ++k)
    for (int v = 0; v < 5; ++v) EXPECT_EQ((*table)[std::size_t(5 * k + v)], expected[k][v]) << k;
  // Byte 35 is the start of slot 7, the first one behind the seven entries.
  EXPECT_EQ((*table)[35], 0);  // slots not filled stay zero
}

TEST(ZQARCSPalette, BadPackingTablesAreRefused) {
  struct Case {
    const char* name;
    kh::Bytes record;
    const char* line;
  };
  // A type-2 entry of 2 bytes and a type-1 entry of 4, so the intact record is 8 + 6 = 14 bytes
  // long.
  const std::vector<fx::PackingEntry> ok = {{2, {1}}, {1, {2, 5, 0}}};
  // Offset 53 in the first case is 43 + 8 for the header + 2 for the valid entry before the bad
  // one. A length of 12 cuts the second entry in half, while a count of 3 asks for an entry
  // starting exactly at the record's end. In the type-4 case the two 200s pass as counts, and only
  // the last value, 130, is refused as a colour.
  const Case cases[] = {
      {"packing type 0", fx::palTableRecord(4, {{2, {1}}, {0, {}}}),
       "Error reading PAL lookup table. Packing Type was not 1 - 7. Was 0 (At offset: 53)"},
      {"packing type 8", fx::palTableRecord(4, {{8, {}}}), "Packing Type was not 1 - 7. Was 8"},
      {"more than 256 entries", fx::palTableRecord(4, ok, -1, 257), "more than 256"},
      {"entry past its record", fx::palTableRecord(4, ok, 8 + 2 + 2), "runs past its record"},
      {"count past its record", fx::palTableRecord(4, ok, -1, 3), "runs past its record"},
      {"colour 127", fx::palTableRecord(4, {{3, {1, 127}}}), "Colour 127 is not 0 - 126"},
      {"colour of a type-4 tail", fx::palTableRecord(4, {{4, {1, 200, 200, 130}}}), "Colour 130"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kh::Bytes pal = fx::palFile({c.record});
    kh::LogCapture log;
    log.setEcho(false);
    EXPECT_FALSE(kh::packingCodeLookupTableFromPALData(pal, 43));
    EXPECT_TRUE(log.contains(c.line));
  }
  // Type-1 counts are not colours: 200 is a fine count byte.
  const kh::Bytes pal = fx::palFile({fx::palTableRecord(4, {{1, {1, 200, 200}}})});
  EXPECT_TRUE(kh::packingCodeLookupTableFromPALData(pal, 43));
}

TEST(ZQARCSPalette, BuildingReportsTheSubtypeThatFailed) {
  // The bad table, with packing type 9, sits between two good records. Indexing still succeeds
  // because it does not look at table entries; the fault only shows when the tables are built.
  const kh::Bytes pal =
      fx::palFile({fx::palPaletteRecord(1, fx::fixturePalette(1, 3)),
                   fx::palTableRecord(3, {{9, {}}}), fx::palTableRecord(4, {{2, {1}}})});
  auto index = kh::indexPALRecords(&pal);
  ASSERT_TRUE(index);
  kh::LogCapture log;
  log.setEcho(false);
  EXPECT_FALSE(kh::buildPalettesAndLookupTables(*index, pal));
  EXPECT_TRUE(log.contains("Unable to build lookup table of subtype 3"));

  const auto chart = fx::smallTwoPanelChart();
  auto good = kh::indexPALRecords(&chart.PAL);
  ASSERT_TRUE(good);
  ASSERT_TRUE(kh::buildPalettesAndLookupTables(*good, chart.PAL));
  ASSERT_NE(kh::paletteOfSubtype(*good, 2), nullptr);
  // The chart's second palette is the one of subtype 2, and 4 * 3 + 1 is the red of colour 3.
  EXPECT_EQ((*kh::paletteOfSubtype(*good, 2))[4 * 3 + 1], chart.palettes[1][3].red);
  EXPECT_NE(kh::lookupTableOfSubtype(*good, 4), nullptr);
  // Subtypes are counted separately for palettes and tables: subtype 2 exists here as a palette,
  // yet the table lookup must not return it.
  EXPECT_EQ(kh::lookupTableOfSubtype(*good, 2), nullptr);
}

}  // namespace
