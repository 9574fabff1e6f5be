// ChartBinaryFixtures.cpp: the binary chart fixture generator.
#include "testing/ChartBinaryFixtures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <unordered_map>

#include <zlib.h>

namespace kh::fixtures {
namespace {

// The result is held in 128 bytes, so snprintf cuts text after 127 characters; the patterns used
// here stay far below that.
std::string formatted(const char* pattern, auto... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// The pattern gives a sign, one digit, a point, 15 decimals and an exponent: 22 characters for a
// two-digit exponent, such as +1.000000000000000E-01. The blank added by fixedWidth, or a third
// exponent digit, makes 23, so a record of 26 texts is 598 characters long.
std::string coefficientText(double value) {
  return fixedWidth(formatted("%+.15E", value), 23);
}

// Turns seconds of arc into sign, whole degrees and thousandths of a minute without a decimal
// point. For -5400 with three degree digits, a is 5400, degrees is 1 and the remaining 1800
// seconds are 30 minutes, which gives -00130000. The sign is taken from the input, since the sums
// work on the absolute value.
std::string angleText(double seconds, int degreeDigits) {
  const double a = std::fabs(seconds);
  int degrees = int(a / 3600.0);
  long thousandths = std::lround((a - degrees * 3600.0) / 60.0 * 1000.0);
  // Rounding can reach a full 60 minutes: 3599.99 seconds gives 0 degrees and 60000 thousandths.
  // The carry turns that into 1 degree and 00000, so the minutes stay below 60.
  if (thousandths >= 60000) {
    thousandths -= 60000;
    ++degrees;
  }
  return std::string(1, seconds < 0 ? '-' : '+') + formatted("%0*d", degreeDigits, degrees) +
         formatted("%05ld", thousandths);
}

// Packs a packing entry's meaning into one number: c in bits 0 to 7, b in bits 8 to 23, a in bits
// 24 to 31 and the type above them. b has 16 bits because it carries run lengths up to 16384. Type
// 1, colour 2, length 128 gives 0x102008000. Values must be non-negative and fit their fields, or
// different entries would share a key.
std::uint64_t key(int type, int a = 0, int b = 0, int c = 0) {
  return ((std::uint64_t(type) * 256 + std::uint64_t(a)) * 65536 + std::uint64_t(b)) * 256 +
         std::uint64_t(c);
}

// Overwrites four bytes in place and never grows the data, so at + 3 must already lie inside it.
void setLE32(Bytes& data, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) data[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// Replaces the last four bytes with a checksum of what stands before them. It has to run after the
// content was changed; the damaged index then still carries a matching CRC, and the fault lies in
// its records alone.
void rewriteCRC(Bytes& data) {
  if (data.size() < 4) return;
  data.resize(data.size() - 4);
  appendCRC(data);
}

// Each byte is widened to 32 unsigned bits before its shift; a plain byte would be promoted to
// signed int, where a high byte of 128 or more shifted by 24 reaches the sign bit.
std::uint32_t le32(const Bytes& data, std::size_t at) {
  return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
         std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
}

enum class PalDamage {
  none,
  paletteColour,
  tableColour,
  tableCount,
  tableLength,
  tableType,
  recordShort,
  recordPastFile
};

// Writes palettes 1 to 3 and then packing tables 3 and 4, five records in all. Damage goes to
// palette 1 or to table 4, so the other records stay well formed in every variant. Both tables
// have the same entries, which lets fillRasters pack both rasters with one packer.
Bytes buildPAL(int colours, PalDamage damage) {
  std::vector<Bytes> records;
  for (int s = 1; s <= 3; ++s) {
    auto palette = fixturePalette(s, colours);
    // The extra colour is a real entry, so the record's count and length include it and nothing
    // but its index is out of the ordinary.
    if (s == 1 && damage == PalDamage::paletteColour) palette.push_back({127, 1, 2, 3});
    records.push_back(
        palPaletteRecord(s, palette, s == 1 && damage == PalDamage::recordShort ? 4 : -1));
  }
  for (int s = 3; s <= 4; ++s) {
    auto table = fixturePackingTable(colours);
    // -1 lets palTableRecord work out the field from the entries; a value set below replaces the
    // header field and leaves the body as it is.
    int length = -1;
    int count = -1;
    if (s == 4) {
      if (damage == PalDamage::tableColour) table.push_back({2, {200}});
      if (damage == PalDamage::tableType) table.push_back({9, {}});
      if (damage == PalDamage::tableCount) count = 300;
      // The table ends with a triple, which takes four bytes, so a length two bytes short ends in
      // the middle of that entry. The bytes themselves are still written.
      if (damage == PalDamage::tableLength) length = int(palTableRecord(s, table).size()) - 2;
      // Table 4 is the last record of the file, so a length 100 bytes too long points 100 bytes
      // past the file's end.
      if (damage == PalDamage::recordPastFile) length = int(palTableRecord(s, table).size()) + 100;
    }
    records.push_back(palTableRecord(s, table, length, count));
  }
  return palFile(records);
}

}  // namespace

void appendRecord(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0x0B);
  out.push_back(0x0D);
  out.push_back(0x0A);
}

std::string fixedWidth(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

void appendLE16(Bytes& out, unsigned value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

void appendLE32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// The checksum is taken before its own bytes are added, so it covers just the content. Append it
// last: bytes added later would be outside the sum.
void appendCRC(Bytes& out) {
  // zlib's crc32 is the same CRC-32 and an independent check of ours.
  const auto crc = std::uint32_t(::crc32(0L, out.data(), uInt(out.size())));
  appendLE32(out, crc);
}

// A set starts with the input origin and the output origin. The two scales go to places 5 and 16,
// and the other 20 places stay zero, which keeps the conversion linear. Swapping the origins and
// passing the reciprocal scales gives the inverse set, as panelFile does.
std::vector<std::string> linearCoefficients(double inX0, double inY0, double outX0, double outY0,
                                            double scaleX, double scaleY) {
  std::vector<double> c(26, 0.0);
  c[0] = inX0;
  c[1] = inY0;
  c[2] = outX0;
  c[3] = outY0;
  c[5] = scaleX;
  c[16] = scaleY;
  std::vector<std::string> texts;
  for (double v : c) texts.push_back(coefficientText(v));
  return texts;
}

// The arguments come as longitude, latitude, but the text has latitude first. (-5400, 181800)
// becomes +5030000-00130000: 8 characters with two degree digits, then 9 with three.
std::string vertexText(double lon, double lat) {
  return angleText(lat, 2) + angleText(lon, 3);
}

// After the file's header record, a sub-panel takes a heading record of 251 characters, its
// coefficient sets with one record per set, its outline, and the outline again with pixel
// positions. The heading fields are joined without separators, so the width and order of each one
// fix where the next begins.
Bytes panelFile(const std::vector<LinearPanel>& subPanels) {
  Bytes out;
  appendRecord(out, fixedWidth("PANEL FILE", 40));
  if (subPanels.empty()) {
    appendRecord(out, "");
    appendRecord(out, fixedWidth("GENERAL NOTES", 40));
    return out;
  }
  for (std::size_t i = 0; i < subPanels.size(); ++i) {
    const LinearPanel& p = subPanels[i];
    std::string h;
    // The sub-panel's number and the number of sub-panels take one character each, so the digits
    // hold for at most nine sub-panels. brokenVariant overwrites the second of them.
    h += char('0' + int(i + 1));
    h += char('0' + int(subPanels.size()));
    h += fixedWidth(p.title, 100);
    h += fixedWidth(p.projection, 2);
    h += fixedWidth(p.spheroid, 30);
    h += fixedWidth("6378137.000", 13);
    h += fixedWidth("0.0066943800", 12);
    // Eight is a minimum width: a scale of more than eight digits would push the later fields to
    // the right.
    h += formatted("%8d", p.scale);
    for (double parameter : p.projectionParameters) h += fixedWidth(formatted("%+.6f", parameter), 12);
    h += fixedWidth(p.horizontalDatum, 3);
    h += "A";   // sub-area
    h += "M";   // depth units
    h += "LA";  // depth datum
    h += "M";   // height units
    h += "MH";  // height datum
    h += fixedWidth(p.shiftN, 7);
    h += fixedWidth(p.shiftE, 7);
    h += fixedWidth("0.05", 6);
    h += fixedWidth("0.06", 6);
    appendRecord(out, h);
    // Given override sets replace all the computed ones and are written as they stand, without
    // padding, so their texts must already have the stored width.
    std::vector<std::vector<std::string>> sets = p.coefficientOverride;
    if (sets.empty()) {
      // 9999999 in either shift means that it isn't known; the WGS84 origin is then the panel's
      // own origin.
      const bool known = p.shiftN != "9999999" && p.shiftE != "9999999";
      // The shift in minutes is subtracted from the origin, so adding it to a WGS84 position gives
      // the position on the panel's datum. With shiftE +0.1080 and lon0 -5400, the shift is 6.48
      // seconds and lonW is -5406.48.
      const double lonW = p.lon0 - (known ? std::atof(p.shiftE.c_str()) * 60.0 : 0.0);
      const double latW = p.lat0 - (known ? std::atof(p.shiftN.c_str()) * 60.0 : 0.0);
      // The sets go in the order position to pixel, pixel to position, then the same pair for
      // WGS84. The y scale is negative because latitude grows upwards while pixel rows count
      // downwards. sx and sy must not be zero, as the inverse sets divide by them.
      sets.push_back(linearCoefficients(p.lon0, p.lat0, p.x0, p.y0, p.sx, -p.sy));
      sets.push_back(linearCoefficients(p.x0, p.y0, p.lon0, p.lat0, 1.0 / p.sx, -1.0 / p.sy));
      if (p.wgs84) {
        sets.push_back(linearCoefficients(lonW, latW, p.x0, p.y0, p.sx, -p.sy));
        sets.push_back(linearCoefficients(p.x0, p.y0, lonW, latW, 1.0 / p.sx, -1.0 / p.sy));
      } else {
        // The filler texts are padded like real coefficients, so these records have the same
        // length as computed ones and the records behind them keep their places.
        sets.push_back(std::vector<std::string>(26, fixedWidth("99999999999", 23)));
        sets.push_back(std::vector<std::string>(26, fixedWidth("99999999999", 23)));
      }
    }
    for (const auto& set : sets) {
      std::string r;
      for (const auto& t : set) r += t;
      appendRecord(out, r);
    }
    std::string v;
    for (const auto& q : p.vertices) v += vertexText(q[0], q[1]);
    appendRecord(out, v);
    // Here a vertex takes 27 characters: its 17-character position, then x and y in five each. The
    // pixels come from the linear fields, even when coefficientOverride is set. In the small
    // chart's plan, (-3600, 180100) gives x = 320 + 400 * 0.4 = 480 and y = 0 + 900 * 0.4 = 360.
    std::string t;
    for (const auto& q : p.vertices) {
      const double x = p.x0 + (q[0] - p.lon0) * p.sx;
      const double y = p.y0 - (q[1] - p.lat0) * p.sy;
      t += vertexText(q[0], q[1]) + formatted("%5ld", std::lround(x)) +
           formatted("%5ld", std::lround(y));
    }
    appendRecord(out, t);
  }
  return out;
}

// The count stands at bytes 36 and 37, and the marker takes 38 to 40, so the notes start at byte
// 41. They share one record at 26 bytes each: four numbers of five digits, two for the type, one
// flag and three blanks. Without notes the count is 00 and the second record is empty.
Bytes noteFile(const std::vector<NoteSpec>& notes, std::string_view countText) {
  Bytes out;
  std::string header = fixedWidth("NOTE FILE", 36);
  header += countText.empty() ? formatted("%02d", int(notes.size())) : fixedWidth(countText, 2);
  appendRecord(out, header);
  std::string body;
  for (const NoteSpec& n : notes)
    body += formatted("%05d%05d%05d%05d", n.x1, n.y1, n.x2, n.y2) + fixedWidth(n.type, 2) +
            std::string(1, n.obscures) + "   ";
  appendRecord(out, body);
  return out;
}

Bytes palPaletteRecord(int subtype, const std::vector<PaletteColour>& colours, int lengthOverride) {
  Bytes out{0x00, std::uint8_t(subtype)};
  // The stored length includes the 8-byte header: 16 colours give 8 + 64 = 72.
  const unsigned length = unsigned(8 + 4 * colours.size());
  appendLE16(out, lengthOverride >= 0 ? unsigned(lengthOverride) : length);
  appendLE16(out, unsigned(colours.size()));
  appendLE16(out, 0);
  for (const PaletteColour& c : colours) out.insert(out.end(), {c.index, c.red, c.green, c.blue});
  return out;
}

Bytes palTableRecord(int subtype, const std::vector<PackingEntry>& entries, int lengthOverride,
                     int countOverride) {
  // Entries differ in size by type, so the body is built first and its size then gives the length
  // field.
  Bytes body;
  for (const PackingEntry& e : entries) {
    body.push_back(e.type);
    body.insert(body.end(), e.values.begin(), e.values.end());
  }
  Bytes out{0xFF, std::uint8_t(subtype)};
  appendLE16(out, lengthOverride >= 0 ? unsigned(lengthOverride) : unsigned(8 + body.size()));
  appendLE16(out, countOverride >= 0 ? unsigned(countOverride) : unsigned(entries.size()));
  appendLE16(out, 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes palOtherRecord(std::uint8_t type, std::uint8_t subtype, std::size_t bodyBytes) {
  Bytes out{type, subtype};
  // The length covers the body too, so a reader that steps by it lands on the next record and
  // passes over the palette-like bytes.
  appendLE16(out, unsigned(8 + bodyBytes));
  appendLE16(out, 0);
  appendLE16(out, 0);
  // A reader that skips only the header finds a palette of subtype 1 here.
  for (std::size_t i = 0; i < bodyBytes; ++i) out.push_back(i % 8 == 2 ? 8 : i % 8 == 1 ? 1 : 0);
  return out;
}

// The count is at bytes 36 and 37 and blanks fill the header up to 40. The binary records follow
// back to back without end markers; their own length fields separate them. declaredCount changes
// the stated number, not the records written.
Bytes palFile(const std::vector<Bytes>& records, int declaredCount) {
  Bytes out;
  std::string header = fixedWidth("PAL FIXTURE", 36);
  header[0] = 'P';
  header += formatted("%02d", declaredCount >= 0 ? declaredCount : int(records.size()));
  appendRecord(out, fixedWidth(header, 40));
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// The factors give neighbouring indexes clearly different colours, and the subtype shifts every
// channel, so reading the wrong palette shows up at any index. Index 1 in palette 1 is red 53 + 17
// = 70, green 97 + 31 = 128, blue 29 + 71 = 100.
std::vector<PaletteColour> fixturePalette(int subtype, int colours) {
  std::vector<PaletteColour> p;
  for (int k = 0; k < colours; ++k)
    p.push_back({std::uint8_t(k), std::uint8_t((k * 53 + subtype * 17) % 256),
                 std::uint8_t((k * 97 + subtype * 31) % 256),
                 std::uint8_t((k * 29 + subtype * 71) % 256)});
  return p;
}

// An entry's position in the list is its code, so inserting or reordering entries changes every
// packed tile. Codes 0 to C-1 are the inline-count runs of the colours with the same numbers,
// which brokenVariant relies on. With 16 colours the table has 16 + 1 + 16 + 1 + 16 + 16 + 64 + 64
// = 194 entries.
std::vector<PackingEntry> fixturePackingTable(int colours) {
  const auto C = std::uint8_t(std::clamp(colours, 1, 16));
  std::vector<PackingEntry> t;
  for (std::uint8_t c = 0; c < C; ++c) t.push_back({2, {c}});
  t.push_back({7, {}});
  // The run length is two bytes, low byte first: 128, 0 is 128 pixels, as many as a row has.
  for (std::uint8_t c = 0; c < C; ++c) t.push_back({1, {c, 128, 0}});
  t.push_back({1, {0, 0x00, 0x40}});  // 16384: the whole tile
  // Five pixels of c and then one of the next colour, six in all; the last colour is followed by
  // colour 0.
  for (std::uint8_t c = 0; c < C; ++c) t.push_back({4, {c, 5, 0, std::uint8_t((c + 1) % C)}});
  for (std::uint8_t c = 0; c < C; ++c) t.push_back({5, {c, std::uint8_t((c + 1) % C)}});
  // Pairs stop at 8 colours and triples at 4 because a code is written as one byte. All pairs of
  // 16 colours would already take 256 codes by themselves.
  const std::uint8_t P = std::min<std::uint8_t>(C, 8);
  for (std::uint8_t a = 0; a < P; ++a)
    for (std::uint8_t b = 0; b < P; ++b) t.push_back({3, {a, b}});
  const std::uint8_t T = std::min<std::uint8_t>(C, 4);
  for (std::uint8_t a = 0; a < T; ++a)
    for (std::uint8_t b = 0; b < T; ++b)
      for (std::uint8_t c = 0; c < T; ++c) t.push_back({6, {a, b, c}});
  return t;
}

// Turns the table round, from the meaning of an entry to its code, so that pack can ask for a code
// by type, colours and length. Lengths stored as two bytes are joined into one number to match the
// keys that code() builds.
TilePacker::TilePacker(const std::vector<PackingEntry>& table) : table_(table) {
  for (std::size_t k = 0; k < table_.size(); ++k) {
    const PackingEntry& e = table_[k];
    // Values that an entry lacks count as 0, so a short entry is never read past its end.
    auto v = [&](std::size_t i) { return i < e.values.size() ? int(e.values[i]) : 0; };
    std::uint64_t kk = 0;
    switch (e.type) {
      case 1:
        kk = key(1, v(0), v(1) | v(2) << 8);
        break;
      case 2:
        kk = key(2, v(0));
        break;
      case 3:
        kk = key(3, v(0), v(1));
        break;
      case 4:
        kk = key(4, v(0), v(1) | v(2) << 8, v(3));
        break;
      case 5:
        kk = key(5, v(0), v(1));
        break;
      case 6:
        kk = key(6, v(0), v(1), v(2));
        break;
      case 7:
        kk = key(7);
        break;
      default:
        // An unknown type gets no key but still uses up its position, so the codes of later
        // entries stay in step with the table.
        continue;
    }
    // emplace keeps the first key it meets, so of two equal entries the lower code is used.
    codes_.emplace(kk, int(k));
  }
}

// Unused values become 0, just as the constructor leaves them, so both sides form the same key. -1
// means that the table has no such entry.
int TilePacker::code(int type, int a, int b, int c) const {
  const auto found = codes_.find(key(type, a, b < 0 ? 0 : b, c < 0 ? 0 : c));
  return found == codes_.end() ? -1 : found->second;
}

// Packs greedily from pixel p: it tries the choices below in order, takes the first that the table
// offers and moves p past the pixels covered. The order decides the output, and a tile must have
// all 16384 indexes. typeCounts_ adds up over all calls, including one that ends with an empty
// result.
Bytes TilePacker::pack(const TileIndexes& t) const {
  constexpr std::size_t N = 128 * 128;
  Bytes out;
  // Counts from 2 to 129 take one byte, 257 - count: 2 is 255 and 129 is 128. Others take two
  // bytes, high byte first: 1 is 0, 1 and 300 is 1, 44. A count is at most 16384, so the high byte
  // never exceeds 64, and a first byte of 128 or more marks the short form.
  auto emitCount = [&](std::size_t count) {
    if (count >= 2 && count <= 129) {
      out.push_back(std::uint8_t(257 - count));
    } else {
      out.push_back(std::uint8_t(count >> 8));
      out.push_back(std::uint8_t(count & 0xFF));
    }
  };
  auto use = [&](int k, int type) {
    out.push_back(std::uint8_t(k));
    ++typeCounts_[std::size_t(type)];
  };
  const int copy = code(7, 0);
  std::size_t p = 0;
  while (p < N) {
    // A row copy needs a row above it, so the first row is left out. Without a copy entry in the
    // table, rows are packed as ordinary runs.
    if (p % 128 == 0 && p >= 128 && copy >= 0) {
      const std::size_t row = p / 128;
      std::size_t m = 0;
      // Each following row is compared with the same row, the one above p, so m counts the rows
      // that repeat it without a gap. One code and one count byte then cover them all.
      while (row + m < 128 && m < 255 &&
             std::equal(t.begin() + std::ptrdiff_t((row + m) * 128),
                        t.begin() + std::ptrdiff_t((row + m + 1) * 128),
                        t.begin() + std::ptrdiff_t((row - 1) * 128)))
        ++m;
      if (m > 0) {
        use(copy, 7);
        out.push_back(std::uint8_t(m));
        p += 128 * m;
        continue;
      }
    }
    const int c = t[p];
    std::size_t L = 1;
    while (p + L < N && t[p + L] == c) ++L;
    int k = -1;
    // L can equal N only when p is 0 and the tile has a single colour. The fixture table has this
    // entry for colour 0; tiles of another single colour go on to the next choice.
    if (L == N && (k = code(1, c, int(N))) >= 0) {
      use(k, 1);
      p += L;
      continue;
    }
    // Takes 128 pixels of the run wherever it starts and leaves the rest to the next pass. A run
    // of 300 that begins in the middle of a row gives two such codes, with 44 pixels left over.
    if (L >= 128 && (k = code(1, c, 128)) >= 0) {
      use(k, 1);
      p += 128;
      continue;
    }
    // Triples and pairs are for pixels whose right neighbour differs. The triple comes first
    // because it covers more pixels with one byte.
    if (L == 1 && p + 2 < N && (k = code(6, c, t[p + 1], t[p + 2])) >= 0) {
      use(k, 6);
      p += 3;
      continue;
    }
    if (L == 1 && p + 1 < N && (k = code(3, c, t[p + 1])) >= 0) {
      use(k, 3);
      p += 2;
      continue;
    }
    // Types 4 and 5 include the pixel that ends the run, so they need one inside the tile; a run
    // that reaches the tile's end is left to type 2.
    if (p + L < N) {
      const int d = t[p + L];
      // The length must match the entry exactly: in the fixture table, five pixels and then the
      // next colour.
      if ((k = code(4, c, int(L), d)) >= 0) {
        use(k, 4);
        p += L + 1;
        continue;
      }
      if ((k = code(5, c, d)) >= 0) {
        use(k, 5);
        // The count leaves out the ending pixel, which p still has to pass, hence L + 1 below.
        emitCount(L);
        p += L + 1;
        continue;
      }
    }
    k = code(2, c);
    if (k < 0) return {};  // the table can't encode this colour
    use(k, 2);
    emitCount(L);
    p += L;
  }
  return out;
}

// Shapes 0 to 4 give single pixels, 6 to 8 runs of 2 to 40, and 9 long runs that can cross several
// rows; 5 repeats rows at a row start and is a single pixel elsewhere. colours must be at least 1.
// The distributions' output is left to the standard library, so one seed can give other tiles on
// another platform.
TileIndexes randomTile(std::mt19937& rng, int colours) {
  TileIndexes t(128 * 128);
  std::uniform_int_distribution<int> colour(0, colours - 1);
  std::uniform_int_distribution<int> shape(0, 9);
  std::size_t p = 0;
  while (p < t.size()) {
    const int s = shape(rng);
    std::size_t run = 1;
    if (s >= 6) run = std::uniform_int_distribution<std::size_t>(2, 40)(rng);
    // Shape 9 has already drawn a short run in the line above. Skipping that draw would shift the
    // generator and change the rest of the tile.
    if (s == 9) run = std::uniform_int_distribution<std::size_t>(100, 700)(rng);
    if (s == 5 && p % 128 == 0 && p >= 128) {  // repeat rows
      const std::size_t rows = std::uniform_int_distribution<std::size_t>(1, 4)(rng);
      for (std::size_t r = 0; r < rows && p < t.size(); ++r)
        for (std::size_t x = 0; x < 128; ++x, ++p) t[p] = t[p - 128];
      continue;
    }
    const auto c = std::uint8_t(colour(rng));
    for (std::size_t i = 0; i < run && p < t.size(); ++i) t[p++] = c;
  }
  return t;
}

// Every value comes from the pixel's place in the whole picture, not in the tile, so neighbouring
// tiles join without seams and a tile can be made by itself. Later steps paint over earlier ones:
// zone, contour, grid line, sounding, and then the stipple on what is still land.
TileIndexes chartLikeTile(int tileX, int tileY, std::uint32_t seed) {
  // Colours: 0 deep water (white), 1 shallows, 2 drying, 3 land, 4 black
  // lines and soundings, 5 magenta grid.
  const double phase = double(seed % 1000) * 0.01;
  auto zoneAt = [&](int X, int Y) {
    const double f = std::sin(X / 700.0 + phase) + std::sin(Y / 530.0 + 2 * phase) +
                     0.6 * std::sin((X + Y) / 1300.0);
    return f < 0.4 ? 0 : f < 1.0 ? 1 : f < 1.3 ? 2 : 3;
  };
  TileIndexes t(128 * 128);
  // Zones of the tile and of one pixel beyond its right and lower edges.
  std::vector<int> zone(129 * 129);
  for (int y = 0; y < 129; ++y)
    for (int x = 0; x < 129; ++x)
      zone[std::size_t(y * 129 + x)] = zoneAt(tileX * 128 + x, tileY * 128 + y);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int X = tileX * 128 + x;
      const int Y = tileY * 128 + y;
      const int z = zone[std::size_t(y * 129 + x)];
      std::uint8_t c = std::uint8_t(z);
      // A contour is a pixel whose right or lower neighbour lies in another zone. The extra column
      // and row of zone let the tile's last pixels be compared too, so contours don't break at
      // tile edges.
      if (z != zone[std::size_t(y * 129 + x + 1)] || z != zone[std::size_t((y + 1) * 129 + x)])
        c = 4;
      if (X % 1024 == 0 || Y % 1024 == 0) c = 5;
      // A sounding: a 5 x 7 digit in half of the 24-pixel cells of water.
      const std::uint32_t cell =
          (std::uint32_t(X / 24) * 73856093u) ^ (std::uint32_t(Y / 24) * 19349663u) ^ seed;
      const int cx = X % 24 - 10;
      const int cy = Y % 24 - 10;
      // The digit fills columns 10 to 14 and rows 10 to 16 of its cell. Its dots are bits 0 to 19
      // of the cell's hash; cy % 4 makes the last three rows repeat the first three and keeps the
      // shift below 32.
      if (z <= 1 && cell % 2 == 0 && cx >= 0 && cx < 5 && cy >= 0 && cy < 7 &&
          ((cell >> (cx + 5 * (cy % 4))) & 1u))
        c = 4;
      // Land is stippled, as printed land tints are.
      if (c == 3 && Y % 3 == 0 && (X + Y / 3) % 4 == 0) c = 2;
      t[std::size_t(y * 128 + x)] = c;
    }
  }
  return t;
}

// An index record is column, row, packed length and offset into the data, 8 bytes in all; 4 x 3
// tiles make 96 bytes and the CRC. Column and row have one byte each, so a raster can have up to
// 256 tiles either way. tiles must hold xTiles * yTiles entries.
Raster packRaster(const std::vector<TileIndexes>& tiles, int xTiles, int yTiles,
                  const TilePacker& packer) {
  Raster r;
  for (int row = 0; row < yTiles; ++row) {
    for (int col = 0; col < xTiles; ++col) {
      const Bytes packed = packer.pack(tiles[std::size_t(row * xTiles + col)]);
      r.index.push_back(std::uint8_t(col));
      r.index.push_back(std::uint8_t(row));
      appendLE16(r.index, unsigned(std::min<std::size_t>(packed.size(), 0xFFFF)));
      // The offset is the data's size before this tile is added, so it must be written ahead of
      // the insert. The checksum follows the last tile and moves no offset.
      appendLE32(r.index, std::uint32_t(r.data.size()));
      r.data.insert(r.data.end(), packed.begin(), packed.end());
    }
  }
  appendCRC(r.data);
  appendCRC(r.index);
  return r;
}

// paletteSubtype runs from 1 to 3. An index that the palette lacks gives opaque black, and if an
// index occurs twice the later entry counts. Index 1 in palette 1 gives 0xFF468064.
std::uint32_t ChartBinaryFixture::expectedPixel(std::uint8_t colourIndex,
                                                int paletteSubtype) const {
  std::uint32_t r = 0, g = 0, b = 0;
  for (const PaletteColour& c : palettes[std::size_t(paletteSubtype - 1)])
    if (c.index == colourIndex) {
      r = c.red;
      g = c.green;
      b = c.blue;
    }
  return 0xFF000000u | r << 16 | g << 8 | b;
}

void ChartBinaryFixture::writeTo(const std::filesystem::path& folder) const {
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& extension, const Bytes& bytes) {
    // Binary mode keeps the bytes as they are; text mode on Windows would put another 0x0D before
    // each 0x0A.
    std::ofstream out(folder / (chartNumber + "." + extension), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  for (std::size_t k = 0; k < panelFiles.size(); ++k)
    write(formatted("p%02d", int(k)), panelFiles[k]);
  for (std::size_t k = 0; k < noteFiles.size(); ++k)
    write(formatted("n%02d", int(k)), noteFiles[k]);
  write("CHR", CHR);
  write("CHI", CHI);
  write("LOR", LOR);
  write("LOI", LOI);
  write("PAL", PAL);
}

namespace {

// Call this last: it reads colours, the tile counts and both tile lists, which must be set by
// then. The packer's table must be the one that buildPAL writes for subtypes 3 and 4, or the codes
// in the rasters would mean something else to a reader.
void fillRasters(ChartBinaryFixture& f) {
  for (int s = 1; s <= 3; ++s) f.palettes[std::size_t(s - 1)] = fixturePalette(s, f.colours);
  f.PAL = buildPAL(f.colours, PalDamage::none);
  const TilePacker packer(fixturePackingTable(f.colours));
  Raster hr = packRaster(f.hrTiles, f.xTilesHR, f.yTilesHR, packer);
  Raster lr = packRaster(f.lrTiles, f.xTilesLR, f.yTilesLR, packer);
  f.CHR = std::move(hr.data);
  f.CHI = std::move(hr.index);
  f.LOR = std::move(lr.data);
  f.LOI = std::move(lr.index);
}

}  // namespace

ChartBinaryFixture smallTwoPanelChart(std::uint32_t seed, bool chartLikeTiles) {
  ChartBinaryFixture f;
  f.chartNumber = "2000";
  f.nInsetPlans = 1;
  f.xTilesHR = 4;
  f.yTilesHR = 3;
  f.xTilesLR = 2;
  f.yTilesLR = 2;
  f.hiLoScaleFactor = 2.0;
  LinearPanel main;
  main.title = "Approaches to Keel Harbour";
  main.shiftN = "-0.0420";
  main.shiftE = "+0.1080";
  // At 0.1 pixels per second, 3000 seconds of longitude are 300 pixels and 3840 of latitude are
  // 384, the height of three tiles. The plan starts at x 320, to the right of this panel.
  main.vertices = {{-5400, 181800}, {-2400, 181800}, {-2400, 177960}, {-5400, 177960}};
  LinearPanel plan;
  plan.title = "Keel Harbour";
  plan.scale = 12500;
  plan.lon0 = -4000;
  plan.lat0 = 181000;
  plan.x0 = 320;
  plan.y0 = 0;
  plan.sx = 0.4;
  plan.sy = 0.4;
  // This makes the plan's two WGS84 sets filler texts, so the chart has one panel with these
  // conversions and one without.
  plan.wgs84 = false;
  plan.vertices = {{-4000, 181000}, {-3600, 181000}, {-3600, 180100}, {-4000, 180100}};
  f.panels = {main, plan};
  f.panelFiles = {panelFile({main}), panelFile({plan})};
  f.noteFiles = {noteFile({{10, 300, 110, 200, "C1", 'N'}, {200, 380, 300, 330, "S3", 'Y'}}),
                 noteFile({{330, 100, 400, 50, "T2", 'N'}})};
  // One generator serves the HR and then the LR tiles, so changing how many random HR tiles are
  // made also changes the LR tiles. Without chartLikeTiles, tile 0 has a single colour, which
  // gives the whole-tile run something to pack, and tile 1 is chart-like.
  std::mt19937 rng(seed);
  for (int i = 0; i < f.xTilesHR * f.yTilesHR; ++i)
    f.hrTiles.push_back(chartLikeTiles ? chartLikeTile(i % f.xTilesHR, i / f.xTilesHR, seed)
                        : i == 0       ? TileIndexes(128 * 128, 0)
                        : i == 1       ? chartLikeTile(3, 5, seed)
                                       : randomTile(rng, f.colours));
  for (int i = 0; i < f.xTilesLR * f.yTilesLR; ++i) f.lrTiles.push_back(randomTile(rng, f.colours));
  fillRasters(f);
  return f;
}

ChartBinaryFixture largeChart(int xTilesHR, int yTilesHR, std::uint32_t seed) {
  ChartBinaryFixture f;
  f.chartNumber = "4000";
  f.nInsetPlans = 0;
  f.colours = 6;
  f.xTilesHR = xTilesHR;
  f.yTilesHR = yTilesHR;
  // Rounds up, so a partly filled LR tile is still counted: 80 gives 20 and 81 gives 21.
  f.xTilesLR = std::max(1, (xTilesHR + 3) / 4);
  f.yTilesLR = std::max(1, (yTilesHR + 3) / 4);
  f.hiLoScaleFactor = 4.0;
  LinearPanel main;
  main.title = "Keel Sound";
  // A tile of 128 pixels at the default 0.1 pixels per second spans 1280 seconds, so the outline
  // fits the picture exactly.
  main.vertices = {{-5400, 181800},
                   {-5400 + xTilesHR * 1280.0, 181800},
                   {-5400 + xTilesHR * 1280.0, 181800 - yTilesHR * 1280.0},
                   {-5400, 181800 - yTilesHR * 1280.0}};
  f.panels = {main};
  f.panelFiles = {panelFile({main})};
  f.noteFiles = {noteFile({})};
  for (int y = 0; y < yTilesHR; ++y)
    for (int x = 0; x < xTilesHR; ++x) f.hrTiles.push_back(chartLikeTile(x, y, seed));
  // These LR tiles are parts of a second picture at full detail, not the HR picture made smaller;
  // sampleChart is the one that reduces it.
  for (int y = 0; y < f.yTilesLR; ++y)
    for (int x = 0; x < f.xTilesLR; ++x) f.lrTiles.push_back(chartLikeTile(x * 4, y * 4, seed + 1));
  fillRasters(f);
  return f;
}

ChartBinaryFixture sampleChart(const std::string& number, int xTilesHR, int yTilesHR, double lon0,
                               double lat0, double pixelsPerSecond, bool insetPlan,
                               std::uint32_t seed) {
  constexpr int kLowResStep = 16;  // HR pixels per LR pixel
  ChartBinaryFixture f;
  f.chartNumber = number;
  f.colours = 6;  // the chart-like picture's
  f.xTilesHR = xTilesHR;
  f.yTilesHR = yTilesHR;
  // Rounds up, so 17 HR tiles need 2 LR tiles; the part beyond the HR picture stays colour 0.
  f.xTilesLR = std::max(1, (xTilesHR + kLowResStep - 1) / kLowResStep);
  f.yTilesLR = std::max(1, (yTilesHR + kLowResStep - 1) / kLowResStep);
  f.hiLoScaleFactor = kLowResStep;
  const double width = xTilesHR * 128.0, height = yTilesHR * 128.0;  // HR pixels
  LinearPanel main;
  main.title = "Main Chart";
  main.shiftN = "0.0000";
  main.shiftE = "0.0000";
  main.lon0 = lon0;
  main.lat0 = lat0;
  main.projectionParameters = {lat0 / 3600, lon0 / 3600, 0, 0};  // not rotated
  main.sx = main.sy = pixelsPerSecond;
  // A pixel is 0.1 mm of paper (a 254 dpi scan); a second of latitude 30.87 m.
  main.scale = int(std::lround(30.87 / pixelsPerSecond / 0.0001));
  const double lonE = lon0 + width / pixelsPerSecond, latS = lat0 - height / pixelsPerSecond;
  main.vertices = {{lon0, lat0}, {lonE, lat0}, {lonE, latS}, {lon0, latS}};
  f.panels = {main};
  f.panelFiles = {panelFile({main})};
  f.noteFiles = {noteFile({})};
  if (insetPlan) {
    // The copy takes over shifts, datum and projection from the main panel; title, scale, origins
    // and outline are replaced below.
    LinearPanel plan = main;
    plan.title = "Plan";
    plan.scale = main.scale / 4;
    plan.sx = plan.sy = pixelsPerSecond * 4;
    plan.x0 = std::floor(width * 0.62);
    plan.y0 = std::floor(height * 0.06);
    // The plan is about a third of the chart each way. At four times the scale it spans planWidth
    // / 4 chart pixels, so its left edge lies planWidth / 8 before the middle. For a width of
    // 1280, planWidth is 409 and it reaches 51.125 pixels to either side of 640.
    const double planWidth = std::floor(width * 0.32), planHeight = std::floor(height * 0.34);
    // The plan shows the middle of the chart, enlarged.
    plan.lon0 = lon0 + (width / 2 - planWidth / 8) / pixelsPerSecond;
    plan.lat0 = lat0 - (height / 2 - planHeight / 8) / pixelsPerSecond;
    const double planE = plan.lon0 + planWidth / plan.sx, planS = plan.lat0 - planHeight / plan.sy;
    plan.vertices = {{plan.lon0, plan.lat0}, {planE, plan.lat0}, {planE, planS}, {plan.lon0, planS}};
    f.nInsetPlans = 1;
    f.panels.push_back(plan);
    f.panelFiles.push_back(panelFile({plan}));
    f.noteFiles.push_back(noteFile({}));
  }
  for (int y = 0; y < yTilesHR; ++y)
    for (int x = 0; x < xTilesHR; ++x) f.hrTiles.push_back(chartLikeTile(x, y, seed));
  // Each LR pixel the colour most of its HR block has (rows from the top);
  // beyond the HR picture, deep water.
  for (int ty = 0; ty < f.yTilesLR; ++ty) {
    for (int tx = 0; tx < f.xTilesLR; ++tx) {
      TileIndexes tile(128 * 128, 0);
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          // Counts the colours in the 16 x 16 HR block under one LR pixel. The HR tiles must all
          // exist by now, since a block is looked up through them.
          std::array<int, 16> counts{};
          for (int dy = 0; dy < kLowResStep; ++dy) {
            for (int dx = 0; dx < kLowResStep; ++dx) {
              const int X = (tx * 128 + x) * kLowResStep + dx;
              const int Y = (ty * 128 + y) * kLowResStep + dy;
              if (X >= width || Y >= height) continue;
              const TileIndexes& hr = f.hrTiles[std::size_t((Y / 128) * xTilesHR + X / 128)];
              ++counts[hr[std::size_t((Y % 128) * 128 + X % 128)] & 15];
            }
          }
          // max_element returns the first of equal counts, so a tie goes to the lower colour
          // index. If the block lies wholly beyond the picture, all counts are zero and the pixel
          // keeps colour 0.
          const auto most = std::max_element(counts.begin(), counts.end());
          if (*most > 0) tile[std::size_t(y * 128 + x)] = std::uint8_t(most - counts.begin());
        }
      }
      f.lrTiles.push_back(std::move(tile));
    }
  }
  fillRasters(f);
  return f;
}

// The switch has no default, so a compiler can warn when a new damage has no name here; a value
// outside the enum gives a question mark.
const char* brokenName(Broken broken) {
  switch (broken) {
    case Broken::tileOffsetOutside:
      return "tileOffsetOutside";
    case Broken::tileOffsetHuge:
      return "tileOffsetHuge";
    case Broken::rasterCutShort:
      return "rasterCutShort";
    case Broken::inlineCountCut:
      return "inlineCountCut";
    case Broken::indexTileMissing:
      return "indexTileMissing";
    case Broken::indexTilesSwapped:
      return "indexTilesSwapped";
    case Broken::indexMalformedLength:
      return "indexMalformedLength";
    case Broken::paletteColourTooHigh:
      return "paletteColourTooHigh";
    case Broken::tableColourTooHigh:
      return "tableColourTooHigh";
    case Broken::tableTooManyEntries:
      return "tableTooManyEntries";
    case Broken::tableEntryPastRecord:
      return "tableEntryPastRecord";
    case Broken::tableBadPackingType:
      return "tableBadPackingType";
    case Broken::palRecordTooShort:
      return "palRecordTooShort";
    case Broken::palRecordPastFile:
      return "palRecordPastFile";
    case Broken::palNotPAL:
      return "palNotPAL";
    case Broken::panelFileCutShort:
      return "panelFileCutShort";
    case Broken::panelCountNotDigit:
      return "panelCountNotDigit";
    case Broken::noteCountNotDigit:
      return "noteCountNotDigit";
    case Broken::noteFileCutShort:
      return "noteFileCutShort";
  }
  return "?";
}

// Works on a copy, so one chart can serve for all the damages. The offsets used below fit the
// layout of smallTwoPanelChart: at least two HR tiles, and two notes in note file 00.
ChartBinaryFixture brokenVariant(const ChartBinaryFixture& chart, Broken broken) {
  ChartBinaryFixture f = chart;
  // Steps back over the CRC and one 8-byte record. With 12 tiles the index has 100 bytes and the
  // last record starts at 88.
  const std::size_t lastRecord = f.CHI.size() - 4 - 8;
  switch (broken) {
    case Broken::tileOffsetOutside:
      // Bytes 4 to 7 are the first record's offset. The new value lies 10 bytes past the raster's
      // end, its CRC included.
      setLE32(f.CHI, 4, std::uint32_t(f.CHR.size() + 10));
      rewriteCRC(f.CHI);
      break;
    case Broken::tileOffsetHuge:
      setLE32(f.CHI, 4, 0x80000000u);
      rewriteCRC(f.CHI);
      break;
    case Broken::rasterCutShort: {
      // The last record's offset is where the last tile begins, so earlier tiles stay whole. The
      // cut keeps half of the tile, at least one byte, and takes the raster's CRC with it.
      const std::size_t last = le32(f.CHI, lastRecord + 4);
      const std::size_t length = f.CHR.size() - 4 - last;
      f.CHR.resize(last + std::max<std::size_t>(1, length / 2));
      break;
    }
    case Broken::inlineCountCut: {
      const std::size_t last = le32(f.CHI, lastRecord + 4);
      f.CHR.resize(last);
      f.CHR.push_back(1);  // code 1: an inline-count run of colour 1, its count missing
      break;
    }
    case Broken::indexTileMissing:
      // The raster keeps the tile's bytes; just its index record goes, and the CRC is made to
      // match the shorter index.
      f.CHI.erase(f.CHI.begin() + std::ptrdiff_t(lastRecord),
                  f.CHI.begin() + std::ptrdiff_t(lastRecord + 8));
      rewriteCRC(f.CHI);
      break;
    case Broken::indexTilesSwapped:
      // Column, row, length and offset move together, so both records still describe their tiles
      // and just their order is wrong.
      std::swap_ranges(f.CHI.begin(), f.CHI.begin() + 8, f.CHI.begin() + 8);
      rewriteCRC(f.CHI);
      break;
    case Broken::indexMalformedLength:
      // The three bytes come after the CRC, which is not rewritten, so the length no longer fits
      // whole records and a checksum: 103 bytes instead of 100 for 12 tiles.
      f.CHI.insert(f.CHI.end(), {1, 2, 3});
      break;
    case Broken::paletteColourTooHigh:
      f.PAL = buildPAL(f.colours, PalDamage::paletteColour);
      break;
    case Broken::tableColourTooHigh:
      f.PAL = buildPAL(f.colours, PalDamage::tableColour);
      break;
    case Broken::tableTooManyEntries:
      f.PAL = buildPAL(f.colours, PalDamage::tableCount);
      break;
    case Broken::tableEntryPastRecord:
      f.PAL = buildPAL(f.colours, PalDamage::tableLength);
      break;
    case Broken::tableBadPackingType:
      f.PAL = buildPAL(f.colours, PalDamage::tableType);
      break;
    case Broken::palRecordTooShort:
      f.PAL = buildPAL(f.colours, PalDamage::recordShort);
      break;
    case Broken::palRecordPastFile:
      f.PAL = buildPAL(f.colours, PalDamage::recordPastFile);
      break;
    case Broken::palNotPAL:
      f.PAL[0] = 'X';
      break;
    case Broken::panelFileCutShort:
      // The header record takes 43 bytes and the heading 254, so the first coefficient record
      // starts at 297. Byte 600 is 303 characters into it, inside its 14th coefficient.
      f.panelFiles[0].resize(600);
      break;
    case Broken::panelCountNotDigit: {
      // Record 2 begins behind record 1's marker; its byte 1 is the count.
      const std::size_t second = 40 + 3;
      f.panelFiles[0][second + 1] = '+';
      break;
    }
    case Broken::noteCountNotDigit:
      f.noteFiles[0][36] = '-';
      f.noteFiles[0][37] = '2';
      break;
    case Broken::noteFileCutShort:
      // 41 bytes of header record, one whole note of 26, then 10 bytes of the second, which leave
      // it x1 and y1 and nothing more.
      f.noteFiles[0].resize(41 + 26 + 10);
      break;
  }
  return f;
}

}  // namespace kh::fixtures
