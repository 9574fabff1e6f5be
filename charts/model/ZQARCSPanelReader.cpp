// ZQARCSPanelReader.cpp: the panel and note file readers.
#include "charts/model/ZQARCSPanelReader.hpp"

#include <algorithm>
#include <cmath>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Printf.hpp"

namespace kh {
namespace {

// Panel header layout: offset and width of each field.
using Field = kh::HCRFFieldPlace;
// The fields lie back to back: each offset is the one before plus its width, and the last, 245 +
// 6, ends at 251, which is kPanelHeaderLength. Changing one width therefore moves every offset
// behind it.
constexpr Field kSubPanelNumber{0, 1};
constexpr Field kNSubPanels{1, 1};
constexpr Field kPanelTitle{2, 100};
constexpr Field kProjection{102, 2};
constexpr Field kSpheroid{104, 30};
constexpr Field kSemiMajorAxis{134, 13};
constexpr Field kESquared{147, 12};
constexpr Field kSscale{159, 8};
constexpr Field kProjectionParameter[4] = {{167, 12}, {179, 12}, {191, 12}, {203, 12}};
constexpr Field kHorizontalDatum{215, 3};
constexpr Field kHorizontalDatumSubArea{218, 1};
constexpr Field kDepthUnits{219, 1};
constexpr Field kDepthDatum{220, 2};
constexpr Field kHeightUnits{222, 1};
constexpr Field kHeightDatum{223, 2};
constexpr Field kShiftN{225, 7};
constexpr Field kShiftE{232, 7};
constexpr Field kShiftNSAccuracy{239, 6};
constexpr Field kShiftEWAccuracy{245, 6};
/// The header record runs on to the first marker at or after this byte.
constexpr std::size_t kPanelHeaderLength = 251;

constexpr std::size_t kCoefficientWidth = 23;
constexpr std::size_t kVertexWidth = 17;
// 27 bytes are a position of kVertexWidth, 17, and then two pixel numbers of 5 characters each.
constexpr std::size_t kTestPointWidth = 27;
// Four coordinates of 5 characters, a type of 2 and one flag character use the first 23 bytes. The
// last 3 are stepped over but not read.
constexpr std::size_t kNoteWidth = 26;
constexpr Field kNoteCount{36, 2};

// A field of text that may be cut short: the part inside, empty beyond.
std::string_view subText(std::string_view text, std::size_t offset, std::size_t width) {
  // string_view::substr throws when the offset lies beyond the end, so this test must come first.
  // A width that runs past the end needs no test, as substr cuts it.
  if (offset >= text.size()) return {};
  return text.substr(offset, width);
}

// A count written as decimal digits; a character that is not a digit gives 0
// (none), so no sign, blank or letter becomes a count.
int digitCount(std::string_view text) {
  if (text.empty()) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // The one caller passes a single byte, so n stays within 0 to 9. A longer text could overflow,
    // as nothing here limits the number of digits.
    n = n * 10 + (c - '0');
  }
  return n;
}

// The items of `width` bytes that start inside the record, the last one cut at
// the record's end.
std::vector<std::string_view> recordItems(std::span<const std::uint8_t> data,
                                          const HCRFRecord& record, std::size_t width) {
  std::vector<std::string_view> items;
  const std::string_view text = asText(data).substr(record.start, record.length());
  // A record of 50 bytes at width 23 gives items of 23, 23 and 4 bytes, and an empty record gives
  // none. Callers must therefore expect a short last item. The items are views into the data, so
  // they must not outlive it.
  for (std::size_t at = 0; at < text.size(); at += width) items.push_back(text.substr(at, width));
  return items;
}

// A code the table lacks reads as kUnknownCodeText and does not fail the panel.
std::string lookUp(const ZQChartCodeLookup& codes, std::string_view table, std::string_view code) {
  return codes.textForCode(table, code).value_or(std::string(kUnknownCodeText));
}

// Reads one sub-panel from `offset`; on success `offset` is behind its
// test-point record. nullopt when the file ends before the panel does.
std::shared_ptr<ZQARCSPanel> readSubPanel(std::span<const std::uint8_t> data, std::size_t& offset,
                                          const ZQARCSChart& chart,
                                          const ZQChartCodeLookup& codes) {
  // All 251 bytes must be there. After this check every field below lies inside the header, so
  // plain substr will do where record items need subText.
  const auto header = hcrfField(data, offset, kPanelHeaderLength);
  if (!header) return nullptr;
  auto field = [&](Field f) { return header->substr(f.offset, f.width); };
  auto panel = std::make_shared<ZQARCSPanel>();
  panel->setSubPanelNumber(lenientInt(field(kSubPanelNumber)));
  panel->setNSubPanelsInPanel(lenientInt(field(kNSubPanels)));
  // Only the title and the spheroid lose their padding. The other text fields keep their full
  // width, so a semi-major axis reads as "6378137.000  " with its two blanks.
  panel->setPanelTitle(std::string(trimBlanks(field(kPanelTitle))));
  panel->setProjection(lookUp(codes, ZQDprojectionCodes, field(kProjection)));
  panel->setSpheroid(std::string(trimBlanks(field(kSpheroid))));
  panel->setSemiMajorAxis(std::string(field(kSemiMajorAxis)));
  panel->setESquared(std::string(field(kESquared)));
  panel->setSscale(lenientInt(field(kSscale)));
  panel->setProjectionParameter1(std::string(field(kProjectionParameter[0])));
  panel->setProjectionParameter2(std::string(field(kProjectionParameter[1])));
  panel->setProjectionParameter3(std::string(field(kProjectionParameter[2])));
  panel->setProjectionParameter4(std::string(field(kProjectionParameter[3])));
  panel->setHorizontalDatum(lookUp(codes, ZQDhorizontalDatumCodes, field(kHorizontalDatum)));
  panel->setHorizontalDatumSubArea(std::string(field(kHorizontalDatumSubArea)));
  panel->setDepthUnits(lookUp(codes, ZQDunitCodes, field(kDepthUnits)));
  panel->setDepthDatum(lookUp(codes, ZQDverticalDatumCodes, field(kDepthDatum)));
  panel->setHeightUnits(lookUp(codes, ZQDunitCodes, field(kHeightUnits)));
  panel->setHeightDatum(lookUp(codes, ZQDverticalDatumCodes, field(kHeightDatum)));
  panel->setShiftToLocalMinsN(std::string(field(kShiftN)));
  panel->setShiftToLocalMinsE(std::string(field(kShiftE)));
  panel->setShiftNSAccuracyMins(std::string(field(kShiftNSAccuracy)));
  panel->setShiftEWAccuracyMins(std::string(field(kShiftEWAccuracy)));
  // The shifts count as built in only if neither is the "unknown" text. This compares whole
  // strings, which is why both fields are stored exactly as read.
  panel->setHasBuiltInShifts(panel->shiftToLocalMinsN() != ZQD9999999 &&
                             panel->shiftToLocalMinsE() != ZQD9999999);

  // The search for the end of the header starts behind its fixed fields, so no byte within them
  // can be taken for the marker. The result is the start of the first coefficient record.
  std::size_t next = std::size_t(ZQOffsetToEOR(data, std::int32_t(offset + kPanelHeaderLength)));
  std::vector<std::vector<std::string>> sets;
  // The sets keep their file order and stay text. Their length is not checked here: a set with too
  // few items is still stored, and convertPoint then has to deal with it.
  for (int t = 0; t < 4; ++t) {
    const auto record = hcrfRecordAt(data, next);
    if (!record) return nullptr;
    std::vector<std::string> texts;
    for (std::string_view item : recordItems(data, *record, kCoefficientWidth))
      texts.emplace_back(item);
    sets.push_back(std::move(texts));
    // After the fourth pass this is the start of the vertex record.
    next = record->next;
  }
  panel->setPositionConversionCoefficients(std::move(sets));

  const auto vertexRecord = hcrfRecordAt(data, next);
  if (!vertexRecord) return nullptr;
  std::vector<Point> vertices;
  for (std::string_view item : recordItems(data, *vertexRecord, kVertexWidth))
    vertices.push_back(positionFromVertexText(item));
  panel->setVertices(std::move(vertices));

  const auto testRecord = hcrfRecordAt(data, vertexRecord->next);
  if (!testRecord) return nullptr;
  std::vector<Point> lonLats;
  std::vector<Point> pixels;
  for (std::string_view item : recordItems(data, *testRecord, kTestPointWidth)) {
    // The last item may be cut short, so each part goes through subText. An item of 20 bytes still
    // has its whole position, three characters of x and an empty y.
    lonLats.push_back(positionFromVertexText(subText(item, 0, kVertexWidth)));
    pixels.push_back(
        {float(lenientInt(subText(item, 17, 5))), float(lenientInt(subText(item, 22, 5)))});
  }
  panel->setTestPointsLatLon(std::move(lonLats));
  panel->setTestPointsXY(std::move(pixels));
  // The offset moves only once the whole panel has been read. The loop in panelsForChart relies on
  // finding the next sub-panel's header here.
  offset = testRecord->next;

  // The sizes are copied, so the chart must have its own before the panels are read. notesForPanel
  // later takes yPixelsHR from the panel to turn the notes' y values over.
  panel->setYPixelsHR(chart.yPixelsHR());
  panel->setYPixelsLR(chart.yPixelsLR());
  panel->setHiLoScaleFactor(chart.hiLoScaleFactor());
  return panel;
}

}  // namespace

std::optional<std::vector<std::shared_ptr<ZQARCSPanel>>> panelsForChart(
    ZQARCSChart& chart, const std::vector<Bytes>* panelData, const std::vector<Bytes>* noteData,
    const ZQChartCodeLookup& codes) {
  if (panelData == nullptr) return std::nullopt;
  std::vector<std::shared_ptr<ZQARCSPanel>> panels;
  for (std::size_t k = 0; k < panelData->size(); ++k) {
    const std::span<const std::uint8_t> data((*panelData)[k]);
    const std::size_t second = std::size_t(ZQOffsetToEOR(data, 0));
    const auto record = hcrfRecordAt(data, second);
    // The second test asks that the empty record be closed within the data. A file that merely
    // stops behind record 1 does not pass as general notes and goes on to the count check.
    if (record && record->length() == 0 && record->next <= data.size()) {
      // A marker right behind record 1: a page of general notes.
      auto general = std::make_shared<ZQARCSPanel>();
      general->setPanelTitle(std::string(kGeneralNotesPanelTitle));
      panels.push_back(std::move(general));
      // The flag is only ever set here, not cleared, so one such file marks the whole chart. Its
      // note file is not read, as the loop moves on.
      chart.setIsSheetOfPlans(true);
      continue;
    }
    // This is the same byte as kNSubPanels in the first sub-panel's header, which is why reading
    // starts at `second` and not behind the count. One digit allows at most 9 sub-panels.
    const auto countField = hcrfField(data, second + 1, 1);
    const int n = countField ? digitCount(*countField) : 0;
    if (n == 0) {
      // A skipped file adds no panel, so a panel's index can differ from its file number. Note
      // files are still matched by k, the file number.
      log(kh::printfString("Panel file %02d holds no sub-panels. Skipping.", int(k)));
      continue;
    }
    std::size_t offset = second;
    // Declared outside the loop so that the notes read for the first sub-panel serve the later
    // ones too.
    std::vector<std::shared_ptr<ZQARCSChartNote>> notes;
    for (int i = 0; i < n; ++i) {
      auto panel = readSubPanel(data, offset, chart, codes);
      if (!panel) {
        log(kh::printfString("Panel file %02d ends inside sub-panel %d. Returning nil.", int(k),
                             i));
        // Panels already read from earlier files are dropped as well, but what was set on the
        // chart by then stays set.
        return std::nullopt;
      }
      // The notes are read once per file, after the first sub-panel, because notesForPanel needs a
      // panel's height. All sub-panels take that height from the same chart, so any of them would
      // give the same rectangles.
      if (i == 0) {
        const Bytes* noteFile =
            noteData != nullptr && k < noteData->size() ? &(*noteData)[k] : nullptr;
        // With no note file for k the result is nullopt and the list stays empty.
        notes = notesForPanel(*panel, chart, noteFile, codes).value_or(notes);
      }
      // The sub-panels hold the same note objects, so a change to a note through one panel shows
      // in the others.
      panel->setChartNotes(notes);
      panels.push_back(std::move(panel));
    }
  }
  return panels;
}

std::optional<std::vector<std::shared_ptr<ZQARCSChartNote>>> notesForPanel(
    const ZQARCSPanel& panel, ZQARCSChart& chart, const Bytes* data,
    const ZQChartCodeLookup& codes) {
  if (data == nullptr) return std::nullopt;
  const std::span<const std::uint8_t> bytes(*data);
  // Two characters, digits with blanks allowed at either end (" 7" is 7); a
  // sign or any other character gives no notes.
  const auto countField = hcrfField(bytes, kNoteCount.offset, kNoteCount.width);
  // A missing or unreadable count gives 0 and so an empty list; nullopt is kept for null data.
  const int count = countField ? digitsOnlyCount(*countField).value_or(0) : 0;
  // The fraction is dropped before the flip, so a height of 5760.7 counts as 5760.
  const double Y = std::trunc(panel.yPixelsHR());
  std::vector<std::shared_ptr<ZQARCSChartNote>> notes;
  std::size_t at = std::size_t(ZQOffsetToEOR(bytes, 0));
  // Notes have no markers between them, so the next one is found by width alone.
  for (int i = 0; i < count; ++i, at += kNoteWidth) {
    const auto item = hcrfField(bytes, at, kNoteWidth);
    if (!item) {
      log(kh::printfString("Note file holds %d of its %d notes. Ignoring the rest.", i, count));
      break;
    }
    const double x1 = lenientInt(item->substr(0, 5));
    const double y1 = lenientInt(item->substr(5, 5));
    const double x2 = lenientInt(item->substr(10, 5));
    const double y2 = lenientInt(item->substr(15, 5));
    auto note = std::make_shared<ZQARCSChartNote>();
    // File y counts downwards and the path's y upwards, so y1, the larger value, becomes the lower
    // edge. With Y = 5760, the note 10, 500, 110, 400 gives origin (10, 5260) and size 100 by 100.
    note->setNotePath(std::make_shared<BezierPath>(
        BezierPath::withRect(Rect{{float(x1), float(Y - y1)}, {float(x2 - x1), float(y1 - y2)}})));
    const std::string type(item->substr(20, 2));
    note->setNoteType(type);
    note->setNoteObscures(std::string(item->substr(22, 1)));
    // Unlike the panel's codes, an unknown type or category reads as empty text, not as
    // kUnknownCodeText. The category is looked up by the first letter of the type alone.
    note->setTypeString(codes.noteTypeText(type).value_or(""));
    note->setCategoryString(codes.noteCategoryText(type.substr(0, 1)).value_or(""));
    // The chart is handed the note's own path object, not a copy. If several notes are "S3", the
    // last one read wins.
    if (type == "S3") chart.setPanelBorderSDD(note->notePath());
    notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace kh
