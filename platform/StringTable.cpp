/*
 * Looks up texts in tables kept in one cache behind a mutex, and fills the marks in them. A lookup
 * first empties the cache if the resources root has changed, reads the table if it isn't held yet,
 * and falls back to the key when the table has no such entry. A table that could not be read is
 * kept as an empty one, so it isn't tried again until the cache is emptied.
 */
#include "platform/StringTable.hpp"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Resources.hpp"

namespace kh {
namespace {

using Table = std::unordered_map<std::string, std::string>;

struct Cache {
  std::mutex mutex;
  std::uint64_t generation = 0;
  // The transparent comparison lets a lookup by string_view go without building a string.
  std::map<std::string, Table, std::less<>> tables;
};

Cache& cache() {
  static Cache* instance = new Cache;  // never destroyed: used until exit
  return *instance;
}

// Reads resources/strings/<name>.plist; a missing or bad table is empty.
Table readTable(std::string_view name) {
  Table table;
  const auto path = pathForResource(name, "plist", "strings");
  if (!path) return table;
  std::string error;
  const auto plist = readPropertyListFile(*path, &error);
  const Dictionary* entries = plist ? plist->dictionary() : nullptr;
  if (entries == nullptr) {
    log("Could not read the string table " + std::string(name) + " (" +
        (plist ? std::string("not a dictionary") : error) + "). Showing the keys.");
    return table;
  }
  for (const auto& entry : *entries) {
    if (const std::string* text = entry.value.string()) table.emplace(entry.key, *text);
  }
  return table;
}

}  // namespace

std::string localizedString(std::string_view key, std::string_view table) {
  Cache& c = cache();
  // Held through the reading as well, so two threads asking for a new table don't both read it.
  std::lock_guard lock(c.mutex);
  if (c.generation != resourcesRootGeneration()) {
    c.tables.clear();
    c.generation = resourcesRootGeneration();
  }
  auto it = c.tables.find(table);
  if (it == c.tables.end()) it = c.tables.emplace(std::string(table), readTable(table)).first;
  const auto found = it->second.find(std::string(key));
  return found == it->second.end() ? std::string(key) : found->second;
}

std::string substituteMarks(std::string text, std::string_view mark,
                            std::initializer_list<std::string_view> values) {
  if (mark.empty() || values.size() == 0) return text;
  const std::string_view* value = values.begin();
  for (std::size_t at = text.find(mark); at != std::string::npos;) {
    text.replace(at, mark.size(), *value);
    // The search goes on behind the inserted value. With "Open %@ and %@" and the values "%@" and
    // "x", the first mark is at 5, the search resumes at 7 and finds the second at 12, giving
    // "Open %@ and x".
    at = text.find(mark, at + value->size());
    if (value + 1 != values.end()) ++value;
  }
  return text;
}

std::string localizedStringWithObjects(std::string_view key,
                                       std::initializer_list<std::string_view> values,
                                       std::string_view table) {
  return substituteMarks(localizedString(key, table), "%@", values);
}

void clearStringTableCache() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.tables.clear();
}

}  // namespace kh
