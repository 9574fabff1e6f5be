// ArchiveFixtures.cpp: see ArchiveFixtures.hpp.
#include "testing/ArchiveFixtures.hpp"

#include <cstdint>

#include "platform/PropertyList.hpp"

namespace kh::fixtures {

Value nestedSharedArchiveValue(int depth) {
  // $objects: 0 $null, 1 the class entry of NSArray, 2 ... depth + 1 the
  // arrays (each referring twice to the one after it), then the number.
  Array objects{Value("$null"), Value(Dictionary{{"$classname", "NSArray"},
                                                 {"$classes", Array{"NSArray", "NSObject"}}})};
  const auto first = std::uint64_t{2};
  for (int i = 0; i < depth; ++i) {
    const Uid next{first + static_cast<std::uint64_t>(i) + 1};
    objects.push_back(Dictionary{{"$class", Uid{1}}, {"NS.objects", Array{next, next}}});
  }
  objects.push_back(Value(7));
  return Dictionary{{"$archiver", "NSKeyedArchiver"},
                    {"$version", 100000},
                    {"$top", Dictionary{{"root", Uid{first}}}},
                    {"$objects", std::move(objects)}};
}

Bytes nestedSharedArchive(int depth) {
  return *writePropertyList(nestedSharedArchiveValue(depth), PlistFormat::binary);
}

}  // namespace kh::fixtures
