/*
 * Turns GPX text into plain records through expat, and writes such records back as text. Both ways
 * of reading feed chunks to one parsing loop, whose C callbacks forward to a reader object; it
 * holds at most one open point, path and track, and moves each into its parent at the end tag. A
 * bad position or time stops the parser from inside a callback, so the loop sees a failed parse
 * and the half-built document is dropped. Writing is a single pass over the records, with the
 * bounds taken from the same rounded and folded coordinates that the points are written with.
 */
#include "navigation/ZQGPXDocument.hpp"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "navigation/NavigationConstants.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

// Records hold seconds of arc and the file holds degrees, so lat="1.5" is stored as 5400.
constexpr double kSecondsPerDegree = 3600.0;
// Also keeps each chunk's size well inside the int that XML_Parse takes.
constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr std::string_view kTrimmed = " \t\n\r\v\f";

// The result points into the caller's characters and must not outlive them. Text of nothing but
// white space gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kTrimmed);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kTrimmed) - first + 1);
}

// --- Reading numbers and dates -----------------------------------------------

// An xsd:decimal ("-1.5", "+.5", "7."): no exponent, no "nan" or "inf".
std::optional<double> decimalValue(std::string_view text) {
  text = trimmed(text);
  std::string_view digits = text;
  // from_chars takes no leading '+', so the sign comes off here and a '-' is put back on the
  // result at the end. The loop below then refuses a second sign.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  bool seenDigit = false;
  bool seenPoint = false;
  // from_chars alone would accept "nan" and "inf", so each character is checked before it is
  // called.
  for (const char c : digits) {
    if (c >= '0' && c <= '9') {
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      return std::nullopt;
    }
  }
  // A lone "." or "+" gets through the loop without being a number.
  if (!seenDigit) return std::nullopt;
  double value = 0.0;
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  // A number too large for a double comes back as an error code and counts as unreadable.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return (!text.empty() && text[0] == '-') ? -value : value;
}

// Exactly `count` ASCII digits at text[at...]; -1 otherwise.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Checked here so that callers may ask for positions past the end of the text, as the zone
  // parsing does.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<kh::Date> ZQGPXDateTime(std::string_view text) {
  text = trimmed(text);
  // YYYY-MM-DDThh:mm:ss, then an optional fraction and zone.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = digitsAt(text, 0, 4);
  const int month = digitsAt(text, 5, 2);
  const int day = digitsAt(text, 8, 2);
  int hour = digitsAt(text, 11, 2);
  const int minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionStart = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // A point must be followed by at least one digit. The digits are skipped, not rounded: 30.999
    // stays second 30.
    if (at == fractionStart) return std::nullopt;
  }
  int offsetSeconds = 0;
  if (at < text.size()) {
    if (text[at] == 'Z') {
      ++at;
    } else if (text[at] == '+' || text[at] == '-') {
      // A short zone such as "+02" is refused without reading past its end: digitsAt checks the
      // length itself, and the size comparison comes before text[at + 3] is looked at.
      const int offsetHours = digitsAt(text, at + 1, 2);
      const int offsetMinutes = digitsAt(text, at + 4, 2);
      if (at + 6 != text.size() || text[at + 3] != ':' || offsetHours < 0 || offsetMinutes < 0 ||
          offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 14 * 60) {
        return std::nullopt;
      }
      // Local time is ahead of UTC for a '+', so the offset is subtracted at the end:
      // 12:20:30+02:00 gives 7200 and becomes 10:20:30 UTC.
      offsetSeconds = (text[at] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
      at += 6;
    }
  }
  if (at != text.size()) return std::nullopt;
  // xsd:dateTime allows 24:00:00 for the end of a day: the next day's start.
  const bool endOfDay = hour == 24 && minute == 0 && second == 0;
  // Looked up as 23:00:00 with an hour added afterwards, so the ends of months and years need no
  // handling here: 2009-05-31T24:00:00Z is 23:00 on 31 May plus 3600 seconds, or 1 June 00:00.
  if (endOfDay) hour = 23;
  const std::optional<kh::Date> date =
      kh::dateFromCalendar(year, month, day, hour, minute, second, kh::TimeZone::gmt());
  if (!date) return std::nullopt;
  return date->addingSeconds((endOfDay ? 3600.0 : 0.0) - offsetSeconds);
}

int ZQGPXGraphicTypeForTag(std::string_view tag) {
  if (tag == "wpt") return kZQGraphicWaypoint;
  if (tag == "rtept") return kZQGraphicRoutePoint;
  if (tag == "trkpt") return kZQGraphicTrackPoint;
  if (tag == "rte") return kZQGraphicRoute;
  if (tag == "trkseg") return kZQGraphicTrackSegment;
  if (tag == "trk") return kZQGraphicTrack;
  return 0;
}

std::string ZQGPXDateTimeString(kh::Date date) {
  // The ".000" is literal text, so a fraction of a second in the date is not written.
  return kh::formatDate(date, "%Y-%m-%dT%H:%M:%S.000Z", kh::TimeZone::gmt());
}

// --- Reading the document ---------------------------------------------------------

namespace {

// The element handling of one read. Objects are open from their start tag
// to the end tag at the same depth; an element that can't open an object
// where it stands (a "trkpt" outside a "trkseg") is ignored with its end tag.
class GPXReader {
 public:
  // The parser stays owned by parseChunks; it is kept here so that a handler can stop it.
  explicit GPXReader(XML_Parser parser) : parser_(parser) {}

  // Objects arrive here only when they close, and parseChunks hands the document out only after
  // the last chunk has parsed.
  ZQGPXDocument document;

  void start(std::string_view name, const XML_Char** attributes) {
    // Counted before any return, even inside "extensions", so that end() sees the same number for
    // the same element.
    ++depth_;
    // At an end tag the text is what came since the latest start tag, which for an element without
    // children, such as "name", is its whole content.
    text_.clear();
    if (extensionsDepth_ != 0) return;
    if (name == "extensions") {
      // The outermost "extensions" sets the depth; nested ones return above and so can't end the
      // skipping early.
      extensionsDepth_ = depth_;
      return;
    }
    const int type = ZQGPXGraphicTypeForTag(name);
    switch (type) {
      case kZQGraphicWaypoint:
        if (!point_ && !path_ && !track_) openPoint(type, attributes);
        break;
      case kZQGraphicRoutePoint:
      case kZQGraphicTrackPoint:
        // The open path must be of the point's own kind, and a point inside another point must not
        // replace it.
        if (!point_ && path_ &&
            pathType_ ==
                (type == kZQGraphicRoutePoint ? kZQGraphicRoute : kZQGraphicTrackSegment)) {
          openPoint(type, attributes);
        }
        break;
      case kZQGraphicRoute:
        if (!point_ && !path_ && !track_) openPath(type);
        break;
      case kZQGraphicTrackSegment:
        // closePath() relies on this test: a segment is opened only while there is a track to
        // receive it.
        if (!point_ && !path_ && track_) openPath(type);
        break;
      case kZQGraphicTrack:
        if (!point_ && !path_ && !track_) {
          track_.emplace();
          trackDepth_ = depth_;
        }
        break;
      default:
        break;
    }
  }

  void end(std::string_view name) {
    // The value before the decrement is the depth that start() recorded for this element.
    const int depth = depth_--;
    if (extensionsDepth_ != 0) {
      if (depth == extensionsDepth_) extensionsDepth_ = 0;
      return;
    }
    // Depths are compared, not names, so an ignored element can't close an open one. With an
    // "rtept" open at depth 3, the end of another "rtept" nested in it comes at depth 4 and
    // matches nothing, and a "name" after it still lands on the outer point.
    if (point_ && depth == pointDepth_) {
      closePoint();
    } else if (path_ && depth == pathDepth_) {
      closePath();
    } else if (track_ && depth == trackDepth_) {
      document.tracks.push_back(std::move(*track_));
      track_.reset();
    } else if (name == "time") {
      // The time of a route or of the metadata is passed over, even an unreadable one; only a
      // point's time can abort the read.
      if (point_) readTime();
    } else if (name == "name") {
      // The name goes to the innermost open object. With none open, as in "metadata", it is
      // dropped.
      std::string value(trimmed(text_));
      if (point_) {
        point_->name = std::move(value);
      } else if (path_) {
        path_->name = std::move(value);
      } else if (track_) {
        track_->name = std::move(value);
      }
    } else if (name == "cmt") {
      // A "cmt" replaces what a "desc" has set, while a "desc" fills only an absent or empty
      // comment, so a "cmt" with text wins in either order.
      if (point_) point_->comment = std::string(trimmed(text_));
    } else if (name == "desc") {
      if (point_ && point_->comment.value_or("").empty()) {
        point_->comment = std::string(trimmed(text_));
      }
    }
  }

  void characters(std::string_view text) {
    // Appended because expat may deliver one run of text in several calls, for instance around
    // "&amp;".
    if (extensionsDepth_ == 0) text_ += text;
  }

 private:
  void abort(const std::string& line) {
    kh::log(line);
    // XML_FALSE makes the stop final: the running XML_Parse returns an error and parseChunks gives
    // up. expat may still call a handler after this, such as the end handler of an empty element,
    // so the reader's state must stay consistent.
    XML_StopParser(parser_, XML_FALSE);
  }

  void openPoint(int type, const XML_Char** attributes) {
    std::optional<std::string_view> latText;
    std::optional<std::string_view> lonText;
    // expat passes names and values alternately, with a null name at the end.
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
      const std::string_view attribute = a[0];
      if (attribute == "lat") latText = a[1];
      if (attribute == "lon") lonText = a[1];
    }
    const std::optional<double> lat = latText ? decimalValue(*latText) : std::nullopt;
    const std::optional<double> lon = lonText ? decimalValue(*lonText) : std::nullopt;
    // The limits themselves are positions: lon="180" is kept as 648000 seconds.
    if (!lat || !lon || std::fabs(*lat) > 90.0 || std::fabs(*lon) > 180.0) {
      abort("GPX import: aborting. Could not read the position lat=\"" +
            std::string(latText.value_or("")) + "\" lon=\"" + std::string(lonText.value_or("")) +
            "\"");
      return;
    }
    point_.emplace();
    point_->latSeconds = *lat * kSecondsPerDegree;
    point_->lonSeconds = *lon * kSecondsPerDegree;
    pointType_ = type;
    pointDepth_ = depth_;
  }

  void closePoint() {
    // A route or track point was opened only inside a path, and in well-formed XML it closes
    // before that path, so path_ is set in the other branch.
    if (pointType_ == kZQGraphicWaypoint) {
      document.waypoints.push_back(std::move(*point_));
    } else {
      path_->points.push_back(std::move(*point_));
    }
    // Moving from the value leaves the optional engaged. Without the reset, start() would take the
    // point for still open and ignore those that follow.
    point_.reset();
  }

  void openPath(int type) {
    path_.emplace();
    pathType_ = type;
    pathDepth_ = depth_;
  }

  void closePath() {
    if (pathType_ == kZQGraphicRoute) {
      document.routes.push_back(std::move(*path_));
    } else {
      track_->segments.push_back(std::move(*path_));
    }
    path_.reset();
  }

  void readTime() {
    // The text goes in untrimmed, since ZQGPXDateTime trims it, and the log then shows it as the
    // file has it.
    const std::optional<kh::Date> time = ZQGPXDateTime(text_);
    if (!time) {
      abort("GPX import: aborting. Could not parse date: " + text_);
      return;
    }
    point_->time = time;
  }

  XML_Parser parser_;
  std::string text_;
  // The root element has depth 1, which leaves 0 free to mean "not inside".
  int depth_ = 0;
  int extensionsDepth_ = 0;  // depth of the open "extensions", 0 outside
  // The optionals tell what is open. The type and depth that go with one mean something only while
  // it is set and keep old values afterwards.
  std::optional<ZQGPXPoint> point_;
  int pointType_ = 0;
  int pointDepth_ = 0;
  std::optional<ZQGPXPath> path_;
  int pathType_ = 0;
  int pathDepth_ = 0;
  std::optional<ZQGPXTrack> track_;
  int trackDepth_ = 0;
};

// These three have the C signatures expat needs; the first argument is the pointer given to
// XML_SetUserData.
void XMLCALL startElement(void* reader, const XML_Char* name, const XML_Char** attributes) {
  static_cast<GPXReader*>(reader)->start(name, attributes);
}
void XMLCALL endElement(void* reader, const XML_Char* name) {
  static_cast<GPXReader*>(reader)->end(name);
}
void XMLCALL characterData(void* reader, const XML_Char* text, int length) {
  // expat's text has no terminating null, so the length has to go along.
  static_cast<GPXReader*>(reader)->characters(
      std::string_view(text, static_cast<std::size_t>(length)));
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

struct FileClose {
  // unique_ptr runs its deleter only on a non-null pointer, so a failed fopen never gets here.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Feeds the chunks `next` gives (false at the end or on a read error, which
// sets *failed) to a fresh parser.
template <typename NextChunk>
std::optional<ZQGPXDocument> parseChunks(NextChunk next) {
  // Plain (not namespace-aware) parsing: element names as they stand.
  ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) {
    kh::log("GPX import: failed to create NSXMLParser object");
    return std::nullopt;
  }
  // Lives on the stack beside the parser for the whole loop, so the pointer registered below stays
  // valid in every callback.
  GPXReader reader(parser.get());
  XML_SetUserData(parser.get(), &reader);
  XML_SetElementHandler(parser.get(), startElement, endElement);
  XML_SetCharacterDataHandler(parser.get(), characterData);
  // Keeps expat from asking for an external DTD or parameter entity. No handler for other external
  // entities is set either, so a reference to one adds no text.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  std::string_view chunk;
  bool failed = false;
  bool more = true;
  while (more) {
    more = next(&chunk, &failed);
    // The last call must carry the final flag even with an empty chunk, because only then does
    // expat report a missing root or unclosed elements. A file of exactly 65536 bytes takes two
    // rounds: a full chunk, then an empty final one.
    if (failed || XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()),
                            more ? XML_FALSE : XML_TRUE) != XML_STATUS_OK) {
      // After an abort this line follows the more exact one that the reader has logged.
      kh::log("GPX import: parse failed");
      return std::nullopt;
    }
  }
  return std::move(reader.document);
}

}  // namespace

std::optional<ZQGPXDocument> ZQGPXDocument::readFile(const std::filesystem::path& path) {
  if (path.empty()) {
    kh::log("GPX import: nil or zero-length path");
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    kh::log("GPX import: failed to create NSXMLParser object");
    return std::nullopt;
  }
  // Each round overwrites the buffer that the chunk points into; expat keeps its own copy of a
  // token that runs on into the next chunk.
  std::string buffer(kReadChunkBytes, '\0');
  return parseChunks([&](std::string_view* chunk, bool* failed) {
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
    *chunk = std::string_view(buffer.data(), count);
    // A short count can mean the end or a failure, and only ferror tells them apart.
    if (std::ferror(file.get())) *failed = true;
    return count == buffer.size();
  });
}

std::optional<ZQGPXDocument> ZQGPXDocument::read(std::string_view text) {
  return parseChunks([&](std::string_view* chunk, bool*) {
    *chunk = text.substr(0, std::min(text.size(), kReadChunkBytes));
    // Only the view shrinks, not the caller's text. 200000 bytes go in as three chunks of 65536
    // and a final one of 3392; an empty text goes in as one empty final chunk, which expat
    // rejects.
    text.remove_prefix(chunk->size());
    return !text.empty();
  });
}

// --- Writing -----------------------------------------------------------------------

namespace {

// The code point of the UTF-8 sequence at text[*at], moving *at past it;
// nullopt (and one byte skipped) for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t* at) {
  // A plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++*at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    ++*at;
    return std::nullopt;
  }
  // The text ends in the middle of a sequence.
  if (*at + length > text.size()) {
    ++*at;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(*at + i) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so decoding resumes at the byte that didn't fit: in C3
      // followed by "A", the C3 is dropped and the "A" is kept.
      ++*at;
      return std::nullopt;
    }
    // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (byte(*at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    ++*at;
    return std::nullopt;
  }
  *at += length;
  return value;
}

// XML 1.0's Char production.
bool allowedInXML(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Element text and attribute values: markup characters escaped, characters
// XML 1.0 forbids and malformed UTF-8 dropped.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = nextCodePoint(text, &at);
    // nextCodePoint has already moved `at` on, so skipping a character can't stall the loop.
    if (!c || !allowedInXML(*c)) continue;
    switch (*c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Copies the original bytes, which need no encoding again.
        out.append(text.substr(start, at - start));
    }
  }
}

// Degrees rounded to the six decimals written, longitudes folded into
// [-180, 180) after rounding and latitudes kept within +-90, as the schema asks.
double exportLatitude(double seconds) {
  const double degrees = std::round(seconds / kSecondsPerDegree * 1e6) / 1e6;
  return std::clamp(degrees, -90.0, 90.0);
}
double exportLongitude(double seconds) {
  // fmod leaves a value strictly between -360 and 360, so a single turn added or taken off below
  // is enough.
  double degrees = std::fmod(seconds / kSecondsPerDegree, 360.0);
  // Rounding comes before the fold because it can reach the limit: 179.99999997 becomes 180 and is
  // then written as -180.000000.
  degrees = std::round(degrees * 1e6) / 1e6;
  if (degrees >= 180.0) degrees -= 360.0;
  if (degrees < -180.0) degrees += 360.0;
  return degrees == 0.0 ? 0.0 : degrees;  // never "-0.000000"
}
std::string coordinate(double degrees) {
  return kh::formatDouble(degrees, 6);
}

void appendElementLine(std::string& out, std::string_view indent, std::string_view tag,
                       const std::optional<std::string>& value) {
  if (!value || value->empty()) return;
  const std::size_t before = out.size();
  out.append(indent).append("<").append(tag).append(">");
  const std::size_t textStart = out.size();
  appendEscaped(out, *value);
  if (out.size() == textStart) {  // nothing was left of the text
    // Takes the opening tag back too, so a value made up only of dropped characters leaves no
    // empty element.
    out.resize(before);
    return;
  }
  out.append("</").append(tag).append(">\n");
}

void appendPoint(std::string& out, std::string_view tag, const ZQGPXPoint& point) {
  out.append("<").append(tag).append(" lat=\"").append(
      coordinate(exportLatitude(point.latSeconds)));
  out.append("\" lon=\"").append(coordinate(exportLongitude(point.lonSeconds))).append("\">\n");
  // The schema fixes the order of a point's children: time, then name, then cmt.
  if (point.time) appendElementLine(out, "\t", "time", ZQGPXDateTimeString(*point.time));
  appendElementLine(out, "\t", "name", point.name);
  appendElementLine(out, "\t", "cmt", point.comment);
  out.append("</").append(tag).append(">\n");
}

template <typename Visit>
void forEachPoint(const ZQGPXDocument& d, Visit visit) {
  // Must reach the same points that gpxText() writes, or the bounds would not fit the file.
  for (const ZQGPXPoint& p : d.waypoints) visit(p);
  for (const ZQGPXPath& route : d.routes) {
    for (const ZQGPXPoint& p : route.points) visit(p);
  }
  for (const ZQGPXTrack& track : d.tracks) {
    for (const ZQGPXPath& segment : track.segments) {
      for (const ZQGPXPoint& p : segment.points) visit(p);
    }
  }
}

}  // namespace

std::string ZQGPXDocument::boundsString() const {
  // Marks the first point, which sets all four limits. Starting from the zeros would stretch the
  // box to 0, 0: a lone point at latitude 50 would get minlat 0.
  bool any = false;
  double minLat = 0.0, maxLat = 0.0, minLon = 0.0, maxLon = 0.0;
  forEachPoint(*this, [&](const ZQGPXPoint& p) {
    // The coordinates as exported, so a point stored at +180 counts as -180, as it is written.
    const double lat = exportLatitude(p.latSeconds);
    const double lon = exportLongitude(p.lonSeconds);
    minLat = any ? std::min(minLat, lat) : lat;
    maxLat = any ? std::max(maxLat, lat) : lat;
    minLon = any ? std::min(minLon, lon) : lon;
    maxLon = any ? std::max(maxLon, lon) : lon;
    any = true;
  });
  return "<bounds minlat=\"" + coordinate(minLat) + "\" minlon=\"" + coordinate(minLon) +
         "\" maxlat=\"" + coordinate(maxLat) + "\" maxlon=\"" + coordinate(maxLon) + "\" />";
}

std::string ZQGPXDocument::gpxText(kh::Date now) const {
  std::string out;
  std::size_t points = 0;
  forEachPoint(*this, [&](const ZQGPXPoint&) { ++points; });
  // Only an estimate that saves reallocations; longer names and comments make the string grow as
  // usual.
  out.reserve(512 + points * 160);  // a track point with its time is about 120 bytes
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<gpx \n";
  out += "version=\"1.1\"\n";
  out += "creator=\"Keelhaven - https://keelhaven.org/\"\n";
  out += "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n";
  out += "xmlns=\"http://www.topografix.com/GPX/1/1\"\n";
  out +=
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
  out += "<metadata>\n";
  // Time comes before bounds because the schema orders the children of "metadata".
  out += "<time>" + ZQGPXDateTimeString(now) + "</time>\n";
  out += boundsString() + "\n";
  out += "</metadata>\n";
  for (const ZQGPXPoint& waypoint : waypoints) appendPoint(out, "wpt", waypoint);
  for (const ZQGPXPath& route : routes) {
    out += "<rte>\n";
    appendElementLine(out, "\t", "name", route.name);
    // Goes before the points, since the schema wants name and cmt ahead of any "rtept".
    appendElementLine(out, "\t", "cmt", "Created: " + ZQGPXDateTimeString(route.created));
    for (const ZQGPXPoint& p : route.points) appendPoint(out, "rtept", p);
    out += "</rte>\n";
  }
  for (const ZQGPXTrack& track : tracks) {
    out += "<trk>\n";
    appendElementLine(out, "\t", "name", track.name);
    appendElementLine(out, "\t", "cmt", "Created: " + ZQGPXDateTimeString(track.created));
    // GPX 1.1 has no name or comment for a segment, so only its points are written.
    for (const ZQGPXPath& segment : track.segments) {
      out += "<trkseg>\n";
      for (const ZQGPXPoint& p : segment.points) appendPoint(out, "trkpt", p);
      out += "</trkseg>\n";
    }
    out += "</trk>\n";
  }
  out += "</gpx>\n";
  return out;
}
