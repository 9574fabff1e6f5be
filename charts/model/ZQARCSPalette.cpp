// ZQARCSPalette.cpp: reading the PAL file's records, palettes and tables.
#include "charts/model/ZQARCSPalette.hpp"

#include <string>

#include "charts/model/HCRFRecords.hpp"
#include "platform/Log.hpp"
#include "platform/Printf.hpp"

namespace kh {
namespace {

// Low byte first: the bytes 10 01 (hex) give 0x0110, or 272. The span does not check its index, so
// the caller must know that at + 1 lies inside the data.
int le16(std::span<const std::uint8_t> d, std::size_t at) {
  return d[at] | d[at + 1] << 8;
}

// The end of the record at `offset` (its stated length, cut to the data), or
// nullopt when its header does not fit or states fewer than 8 bytes.
std::optional<std::size_t> recordEnd(std::span<const std::uint8_t> data, int offset) {
  // The offset is compared with the size before the subtraction, which is unsigned and would
  // otherwise wrap to a huge remainder.
  if (offset < 0 || std::size_t(offset) > data.size() ||
      data.size() - std::size_t(offset) < kPALRecordHeaderLength)
    return std::nullopt;
  const std::size_t length = std::size_t(le16(data, std::size_t(offset) + 2));
  // The stated length includes the 8-byte header. A record that runs past the data is refused, not
  // shortened: at offset 90 of 100 bytes, a length of 12 fails because only 10 remain.
  if (length < kPALRecordHeaderLength || length > data.size() - std::size_t(offset))
    return std::nullopt;
  return std::size_t(offset) + length;
}

// Which values of a packing entry (after the type byte) are colour indexes.
bool isColourValue(int packingType, int valueNumber) {
  // Values are numbered from 1, as the type byte is number 0. Counts may take the full byte range,
  // so only the colours named here are held to the palette's limit.
  switch (packingType) {
    case 1:
      return valueNumber == 1;  // colour, count low, count high
    case 4:
      return valueNumber == 1 || valueNumber == 4;  // colour, count, count, colour 2
    case 2:
    case 3:
    case 5:
    case 6:
      return true;  // colours only
    default:
      return false;
  }
}

}  // namespace

// The length includes the type byte, so type 4 has 5 bytes: the type and four values. Entry 0 of
// the table is a filler that lets the type serve as the index, and a result of 0 tells the caller
// that the type is unknown.
int packingEntryLength(int packingType) {
  static constexpr int kLengths[8] = {0, 4, 2, 3, 5, 3, 4, 1};
  return packingType >= 1 && packingType <= 7 ? kLengths[packingType] : 0;
}

// Walks the records once and notes where each recognised one lies, without reading its colours or
// entries; buildPalettesAndLookupTables does that later from the stored offsets. Unknown records
// are logged and passed over, but one that does not fit the data fails the whole index.
std::optional<ZQPaletteIndex> indexPALRecords(const Bytes* data) {
  if (data == nullptr || data->empty()) {
    log("No PAL data found");
    return std::nullopt;
  }
  const std::span<const std::uint8_t> d(*data);
  if (d[0] != 'P') {
    log("First record in .pal file is not the expected header record");
    return std::nullopt;
  }
  // The record count is read from bytes 36 and 37, so at least 38 bytes are needed.
  if (d.size() < 38) {
    log("PAL header record is too short to hold its record count. Returning nil.");
    return std::nullopt;
  }
  // Two ASCII digits: '1' and '2' give 12. A count of 00 skips the loop and ends as a failure,
  // because the index stays empty.
  const int count = (d[36] - '0') * 10 + (d[37] - '0');
  // The header record ends at its marker; the palette records follow it.
  std::size_t offset = std::size_t(ZQOffsetToEOR(d, 0));
  ZQPaletteIndex index;
  for (int i = 0; i < count; ++i) {
    // The offset is stored as an int, so its range is checked before the cast. Once recordEnd
    // succeeds, the header bytes read below are known to be present.
    if (offset > 0x7FFFFFFF || !recordEnd(d, int(offset))) {
      log(kh::printfString(
          "PAL record %d is shorter than its 8-byte header or runs past the end of the "
          "file. Returning nil.",
          i + 1));
      return std::nullopt;
    }
    const int type = d[offset];
    const int subtype = d[offset + 1];
    const int length = le16(d, offset + 2);
    // For a palette this is its number of colours. For a lookup table it is not kept in the index;
    // packingCodeLookupTableFromPALData reads it again from the record.
    const int entries = le16(d, offset + 4);
    if (type == kPALRecordTypePalette) {
      if (subtype >= 1 && subtype <= 3)
        index.push_back({kPaletteIndexTypePalette, subtype, int(offset), length, entries, {}, {}});
      else
        log(kh::printfString("Found palette of unknown type (%X). Skipping.", unsigned(subtype)));
    } else if (type == kPALRecordTypeLookupTable) {
      if (subtype >= 1 && subtype <= 4)
        index.push_back({kPaletteIndexTypeLookupTable, subtype, int(offset), length, 0, {}, {}});
      else
        log(kh::printfString("Found lookup table of unknown type (%X). Skipping.",
                             unsigned(subtype)));
    } else {
      log(kh::printfString(
          "Found record of unknown type (%X). Not 00 (RGB Palette) or FF (lookup table). "
          "Skipping.",
          unsigned(type)));
    }
    // Skipped records are stepped over by their length too. recordEnd has made sure it is at least
    // 8, so the walk moves forward on each pass.
    offset += std::size_t(length);
  }
  if (index.empty()) {
    log("None of the PAL file records was of recognised type & subtype");
    return std::nullopt;
  }
  return index;
}

// Each colour takes four bytes, the first being its own index, so the record may list colours in
// any order and leave some out. Colours left out stay zero, and a repeated index keeps the last
// entry.
std::optional<ZQPalette> paletteFromPALData(std::span<const std::uint8_t> data, int offset,
                                            int nColours) {
  const auto end = recordEnd(data, offset);
  if (!end || nColours < 0) {
    log(kh::printfString("Palette record at offset %d runs past the end of the file", offset));
    return std::nullopt;
  }
  ZQPalette palette{};
  std::size_t at = std::size_t(offset) + kPALRecordHeaderLength;
  for (int i = 0; i < nColours; ++i, at += 4) {
    // The four bytes must lie inside this record, not merely inside the file. A record of 20 bytes
    // holds (20 - 8) / 4 = 3 colours, so asking for a fourth fails.
    if (at > *end || *end - at < 4) {
      log(kh::printfString("Palette record at offset %d holds fewer than its %d colours", offset,
                           nColours));
      return std::nullopt;
    }
    const std::size_t colour = data[at];
    if (colour >= kPaletteColourCount) {
      log(kh::printfString("Palette record at offset %d names colour index %d (s/be 0 to 126)",
                           offset, int(colour)));
      return std::nullopt;
    }
    // The index byte is copied along with the other three: colour 5 fills bytes 20 to 23, and byte
    // 20 is 5.
    for (std::size_t b = 0; b < 4; ++b) palette[4 * colour + b] = data[at + b];
  }
  return palette;
}

// Unpacks entries of varying length into slots of equal size, so that a packing code can find its
// entry by multiplication alone. One bad entry refuses the whole table.
std::optional<ZQPackingCodeTable> packingCodeLookupTableFromPALData(
    std::span<const std::uint8_t> data, int offset) {
  const auto end = recordEnd(data, offset);
  if (!end) {
    log(kh::printfString("Lookup table record at offset %d runs past the end of the file", offset));
    return std::nullopt;
  }
  const int entries = le16(data, std::size_t(offset) + 4);
  // The table has a fixed number of slots, so a larger count must be refused before the loop
  // writes to them.
  if (std::size_t(entries) > kPackingCodeSlotCount) {
    log(kh::printfString(
        "Error reading PAL lookup table. It declares %d entries, more than 256 (At "
        "offset: %d)",
        entries, offset));
    return std::nullopt;
  }
  // Slots beyond the declared entries stay zero, and type 0 is one that packingEntryLength does
  // not recognise.
  ZQPackingCodeTable table{};
  std::size_t at = std::size_t(offset) + kPALRecordHeaderLength;
  for (int k = 0; k < entries; ++k) {
    if (at >= *end) {
      log(kh::printfString(
          "Error reading PAL lookup table. Entry %d runs past its record (At offset: %d)", k,
          int(at)));
      return std::nullopt;
    }
    const int type = data[at];
    const int length = packingEntryLength(type);
    if (length == 0) {
      log(kh::printfString(
          "Error reading PAL lookup table. Packing Type was not 1 - 7. Was %X (At offset: "
          "%d)",
          unsigned(type), int(at)));
      return std::nullopt;
    }
    // The type byte is present, but the values it calls for must fit in the record as well before
    // they are read.
    if (*end - at < std::size_t(length)) {
      log(kh::printfString(
          "Error reading PAL lookup table. Entry %d runs past its record (At offset: %d)", k,
          int(at)));
      return std::nullopt;
    }
    // The slot follows from the entry's place in the list, not from its byte position in the
    // record.
    std::uint8_t* slot = table.data() + std::size_t(k) * kPackingCodeSlotBytes;
    slot[0] = std::uint8_t(type);
    for (int v = 1; v < length; ++v) {
      const std::uint8_t value = data[at + std::size_t(v)];
      if (isColourValue(type, v) && value >= kPaletteColourCount) {
        log(kh::printfString(
            "Error reading PAL lookup table. Colour %d is not 0 - 126 (At offset: %d)", int(value),
            int(at)));
        return std::nullopt;
      }
      slot[v] = value;
    }
    // The step varies with the type: a type 1 entry at byte 8 of the record is followed by one at
    // byte 12, and if that is type 7 the next starts at 13.
    at += std::size_t(length);
  }
  return table;
}

// The data must be the same bytes that indexPALRecords walked, since the stored offsets point into
// them. Records are filled in place and the first failure stops the work, so after false the
// earlier ones keep their results and the later ones are untouched.
bool buildPalettesAndLookupTables(ZQPaletteIndex& index, std::span<const std::uint8_t> data) {
  for (ZQPALRecord& record : index) {
    if (record.type == kPaletteIndexTypeLookupTable) {
      record.lookupTable = packingCodeLookupTableFromPALData(data, record.offset);
      if (!record.lookupTable) {
        log(kh::printfString("Unable to build lookup table of subtype %d", record.subtype));
        return false;
      }
    } else if (record.type == kPaletteIndexTypePalette) {
      record.palette = paletteFromPALData(data, record.offset, record.nColours);
      if (!record.palette) {
        log(kh::printfString("Unable to build palette of subtype %d", record.subtype));
        return false;
      }
    }
  }
  return true;
}

// The search runs to the end, so the last built palette of the subtype wins; records not yet built
// are passed over. The pointer leads into the index and lasts only as long as that record stays in
// place.
const ZQPalette* paletteOfSubtype(const ZQPaletteIndex& index, int subtype) {
  const ZQPalette* found = nullptr;
  for (const ZQPALRecord& r : index)
    if (r.type == kPaletteIndexTypePalette && r.subtype == subtype && r.palette)
      found = &*r.palette;
  return found;
}

// Follows the same rules as paletteOfSubtype: the last built table wins, null means none, and the
// index still owns the result.
const ZQPackingCodeTable* lookupTableOfSubtype(const ZQPaletteIndex& index, int subtype) {
  const ZQPackingCodeTable* found = nullptr;
  for (const ZQPALRecord& r : index)
    if (r.type == kPaletteIndexTypeLookupTable && r.subtype == subtype && r.lookupTable)
      found = &*r.lookupTable;
  return found;
}

}  // namespace kh
