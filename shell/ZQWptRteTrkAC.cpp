/*
 * Narrows a list of objects by chart and by name before the base class arranges it. search()
 * stores the text and rearranges, which brings arrangeObjects() in to test each object. The two
 * settings can also be read and written by key, and both ways of writing go through the same
 * setters, so observers are told either way. Other keys go to the base class.
 */
#include "shell/ZQWptRteTrkAC.hpp"

#include <QString>
#include <optional>

#include "navigation/ZQKHFinder.hpp"
#include "platform/Observable.hpp"

namespace {

struct Listed {
  std::optional<std::string> name;
  bool onChart;
};

// The two things the filter reads: straight from a plotted object, by key
// from anything else.
Listed listed(const kh::Object& object) {
  if (const auto* finder = dynamic_cast<const ZQKHFinder*>(&object))
    return {finder->name(), finder->onChart()};
  const kh::Value name = object.valueForKey("name");
  return {name.isString() ? std::optional<std::string>(*name.string()) : std::nullopt,
          object.valueForKey("onChart").boolValue()};
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The search string held both ways: plain lower-case ASCII for names that are
// ASCII (most are, and this needs no conversion), and Unicode for the others.
class Needle {
 public:
  explicit Needle(const std::string& text)
      : ascii_(isAscii(text)), unicode_(QString::fromStdString(text)) {
    for (char c : text) lowered_.push_back(asciiLower(c));
  }
  bool foundIn(const std::string& name) const {
    // Both sides have to be ASCII for the quick way. Searching "ile" in "ÎLE" goes to the Unicode
    // comparison because of the name.
    if (ascii_ && isAscii(name)) {
      // Ends early when the text is longer than the name, as it cannot fit at any position.
      if (lowered_.size() > name.size()) return false;
      for (std::size_t i = 0; i + lowered_.size() <= name.size(); ++i) {
        // For "ne" in "Needles", j reaches 2 at i = 0, the full length of the text, so the name
        // matches.
        std::size_t j = 0;
        while (j < lowered_.size() && asciiLower(name[i + j]) == lowered_[j]) ++j;
        if (j == lowered_.size()) return true;
      }
      return false;
    }
    return QString::fromStdString(name).contains(unicode_, Qt::CaseInsensitive);
  }

 private:
  bool ascii_;
  std::string lowered_;
  QString unicode_;
};

}  // namespace

void ZQWptRteTrkAC::search(std::string_view text) {
  setSearchString(std::string(text));
  rearrangeObjects();
}

std::vector<kh::ObjectPtr> ZQWptRteTrkAC::arrangeObjects(
    const std::vector<kh::ObjectPtr>& objects) const {
  // With neither filter in force the list goes on untouched.
  if (searchString_.empty() && !filtersByOnChart_) return ArrayController::arrangeObjects(objects);
  // Built once for the whole list, so the search text is converted a single time and not for each
  // object.
  const std::optional<Needle> needle =
      searchString_.empty() ? std::nullopt : std::optional<Needle>(Needle(searchString_));
  std::vector<kh::ObjectPtr> kept;
  for (const kh::ObjectPtr& object : objects) {
    if (!object) continue;
    const Listed l = listed(*object);
    if (filtersByOnChart_ && !l.onChart) continue;
    // Without a search text a missing name does no harm, and the object stays.
    if (needle && (!l.name || !needle->foundIn(*l.name))) continue;
    kept.push_back(object);
  }
  return ArrayController::arrangeObjects(kept);
}

void ZQWptRteTrkAC::setSearchString(std::string value) {
  kh::setAndNotify(*this, "searchString", searchString_, std::move(value));
}

void ZQWptRteTrkAC::setFiltersByOnChart(bool value) {
  kh::setAndNotify(*this, "filtersByOnChart", filtersByOnChart_, value);
}

kh::Value ZQWptRteTrkAC::valueForKey(std::string_view key) const {
  if (key == "searchString") return searchString_;
  if (key == "filtersByOnChart") return filtersByOnChart_;
  return ArrayController::valueForKey(key);
}

bool ZQWptRteTrkAC::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "searchString" && (value.isString() || value.isNull())) {
    setSearchString(value.stringValue());
    return true;
  }
  // A value of another type is not taken here but handed to the base class.
  if (key == "filtersByOnChart" && value.isNumber()) {
    setFiltersByOnChart(value.boolValue());
    return true;
  }
  return ArrayController::setValueForKey(key, value);
}
