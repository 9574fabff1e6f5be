// ZQLogCSV.hpp: log books as CSV text, the form the library's log export
// writes: a title line "LOG EXPORTED FROM KEELHAVEN 5 March 2009 at 14:05" and
// an empty line, then for each log its "LOG NAME: ..." line, the header, one
// row per entry in the log's order and an empty line.
//
// The text follows RFC 4180: a field holding a comma, a double quote or a
// line break is quoted, its quotes doubled, so a comment never shifts the
// columns; lines end CR LF; UTF-8 as the texts are. Numbers are written in
// the C locale whatever the user's, dates in the machine's zone. A missing
// heading or comment is an empty field.
//
// Example:
//   std::string csv = ZQLogCSVText({log1, log2}, kh::Date::now());
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.hpp"
#include "platform/Object.hpp"

class ZQLeg;
class ZQLog;

/// The header row, without its line end.
inline constexpr std::string_view kZQLogCSVHeader =
    "Date,Time,Time Zone,Latitude,Longitude,Lat (Decimal),Lon (Decimal),Heading,"
    "Course Over Ground,Speed Through Water,Speed Over Ground,Tide Direction,Tide Rate,"
    "Leeway,Magnetic Variation,Comments";

/// One field as RFC 4180 writes it.
std::string ZQCSVField(std::string_view text);

/// The whole export made at `now`. Objects that are not log books are left
/// out with the log line "Export logs: attempted to export something other
/// than a ZQLog".
std::string ZQLogCSVText(const std::vector<std::shared_ptr<kh::Object>>& objects, kh::Date now);

/// One entry's 16 fields joined by commas, without the line end.
std::string ZQLogCSVRow(const ZQLeg& entry);
