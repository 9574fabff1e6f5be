// StringTable.hpp: user-facing texts by table, the English text being the key.
// A table is the property list resources/strings/<table>.plist, a dictionary
// of key → translated text. Each table is read once, on its first use (again
// after the resources root changes). A missing or unreadable table, a missing
// key or an entry that is not a string all give the key itself, so the English
// text shows wherever no translation exists.
//
// Example:
//   std::string name = kh::localizedString("Unnamed Vessel", "AIS");
//   std::string yes = kh::localizedString("Yes");   // the default table
//   kh::localizedStringWithObjects("Ignore %@ charts", {brand});  // "Ignore ARCS charts"
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kh {

/// The table used when none is named, as the original's default string table.
inline constexpr std::string_view kDefaultStringTable = "Localizable";

/// The text for the key in the table, or the key itself.
std::string localizedString(std::string_view key, std::string_view table = kDefaultStringTable);

/// The text with each `mark` ("%@") replaced in turn by the next value, as
/// plain text that is never read as a pattern; once the values run out the
/// last one fills the marks left. What a value brings in is not replaced
/// again. No values: the text as it is.
std::string substituteMarks(std::string text, std::string_view mark,
                            std::initializer_list<std::string_view> values);

/// localizedString(key, table) with its "%@" marks replaced by the values
/// (substituteMarks).
std::string localizedStringWithObjects(std::string_view key,
                                       std::initializer_list<std::string_view> values,
                                       std::string_view table = kDefaultStringTable);

/// Forgets every table read so far (tests that write tables on the fly).
void clearStringTableCache();

}  // namespace kh
