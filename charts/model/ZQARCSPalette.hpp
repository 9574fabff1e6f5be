// ZQARCSPalette.hpp: the palette file PAL: its record index, its colour
// palettes and its packing-code tables.
//
// PAL: record 1 is a header ('P' at byte 0, the number of palette records as
// two ASCII digits at bytes 36-37); the palette records follow from the start
// of record 2, back to back, each with an 8-byte header: type (0x00 RGB
// palette, 0xFF packing-code table), subtype, record length (header
// included, little-endian), entry count (little-endian), two unread bytes.
//
// A palette record's body is `nColours` entries (colour index, red, green,
// blue); the palette built from it is 127 entries of 4 bytes. A packing-code
// table's body is one entry per code 0, 1, 2, ..., each its packing type
// (1 to 7) and that type's values; the table built from it is 256 slots of 5
// bytes (type, values). Every record, entry and colour index is checked
// against the data and the tables; bad data gives nullopt with a log line.
//
// Example:
//   auto index = kh::indexPALRecords(&palBytes);
//   if (index && kh::buildPalettesAndLookupTables(*index, palBytes)) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Value.hpp"

/// 127 entries of (colour index, red, green, blue); colour k is bytes
/// 4k + 1 to 4k + 3.
using ZQPalette = std::array<std::uint8_t, kh::kPaletteBytes>;
/// 256 slots of (packing type, value 1 to value 4); code byte k decodes
/// through slot k.
using ZQPackingCodeTable = std::array<std::uint8_t, kh::kPackingCodeTableBytes>;

/// One recognised PAL record: the entry of the palette index.
struct ZQPALRecord {
  int type = 0;          ///< kPaletteIndexTypePalette (1) or kPaletteIndexTypeLookupTable (2)
  int subtype = 0;       ///< 1 to 3 for palettes, 1 to 4 for tables
  int offset = 0;        ///< of the record's first byte in the PAL data
  int recordLength = 0;  ///< bytes, the 8-byte header included
  int nColours = 0;      ///< palettes only
  /// Filled by buildPalettesAndLookupTables.
  std::optional<ZQPalette> palette;
  std::optional<ZQPackingCodeTable> lookupTable;
};

/// The palette index: the recognised records in file order.
using ZQPaletteIndex = std::vector<ZQPALRecord>;

namespace kh {

/// Indexes the PAL records. Null or empty data logs "No PAL data found"; a
/// first byte other than 'P' logs "First record in .pal file is not the
/// expected header record"; records of unknown type or subtype are logged and
/// skipped; none recognised logs "None of the PAL file records was of
/// recognised type & subtype". A record shorter than its header or running
/// past the data refuses the whole file. Each gives nullopt.
std::optional<ZQPaletteIndex> indexPALRecords(const Bytes* data);

/// The palette of the record at `offset` with `nColours` entries. nullopt when
/// an entry runs past its record or the data, or names a colour index of 127
/// or more (logged).
std::optional<ZQPalette> paletteFromPALData(std::span<const std::uint8_t> data, int offset,
                                            int nColours);

/// The packing-code table of the record at `offset`. nullopt, logged, for a
/// packing type outside 1 to 7 ("Error reading PAL lookup table. Packing Type
/// was not 1 - 7. ..."), more than 256 entries, an entry running past its
/// record, or a colour value of 127 or more.
std::optional<ZQPackingCodeTable> packingCodeLookupTableFromPALData(
    std::span<const std::uint8_t> data, int offset);

/// Builds every palette and table of the index into it. False after logging
/// "Unable to build lookup table of subtype %d" or "Unable to build palette of
/// subtype %d".
bool buildPalettesAndLookupTables(ZQPaletteIndex& index, std::span<const std::uint8_t> data);

/// The last built palette of the subtype, or null.
const ZQPalette* paletteOfSubtype(const ZQPaletteIndex& index, int subtype);
/// The last built packing-code table of the subtype, or null.
const ZQPackingCodeTable* lookupTableOfSubtype(const ZQPaletteIndex& index, int subtype);

/// Entry length in bytes (type byte included) of a packing type; 0 for a type
/// outside 1 to 7.
int packingEntryLength(int packingType);

}  // namespace kh
