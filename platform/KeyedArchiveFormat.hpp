// KeyedArchiveFormat.hpp: the names of the keyed-archive structure and of the
// platform's own value classes, shared by KeyedArchiver and KeyedUnarchiver.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

/// The key under which the top-level entry points store their root.
inline constexpr std::string_view kArchiveRootKey = "root";

namespace keyed_archive {

inline constexpr std::string_view kArchiverName = "NSKeyedArchiver";
inline constexpr std::int64_t kArchiveVersion = 100000;
inline constexpr std::string_view kNullEntry = "$null";

// Keys and class names of the platform's own value classes.
inline constexpr std::string_view kClassKey = "$class";
inline constexpr std::string_view kClassNameKey = "$classname";
inline constexpr std::string_view kClassesKey = "$classes";
inline constexpr std::string_view kObjectsKey = "NS.objects";
inline constexpr std::string_view kKeysKey = "NS.keys";
inline constexpr std::string_view kTimeKey = "NS.time";
inline constexpr std::string_view kStringKey = "NS.string";
inline constexpr std::string_view kDataKey = "NS.data";
inline constexpr std::string_view kColorSpaceKey = "NSColorSpace";
inline constexpr std::string_view kRgbKey = "NSRGB";
inline constexpr std::string_view kWhiteKey = "NSWhite";
inline constexpr std::string_view kRangeCountKey = "NSRangeCount";
inline constexpr std::string_view kLocationKey = "NSLocation";
inline constexpr std::string_view kLengthKey = "NSLength";
inline constexpr std::string_view kRangeDataKey = "NSRangeData";

// NSColorSpace values: calibrated RGB, device RGB, calibrated white, device white.
inline constexpr std::int64_t kCalibratedRgbSpace = 1;
inline constexpr std::int64_t kDeviceRgbSpace = 2;
inline constexpr std::int64_t kCalibratedWhiteSpace = 3;
inline constexpr std::int64_t kDeviceWhiteSpace = 4;

inline const std::vector<std::string> kArrayClasses{"NSArray", "NSObject"};
inline const std::vector<std::string> kDictionaryClasses{"NSDictionary", "NSObject"};
inline const std::vector<std::string> kDateClasses{"NSDate", "NSObject"};
inline const std::vector<std::string> kColorClasses{"NSColor", "NSObject"};
inline const std::vector<std::string> kIndexSetClasses{"NSIndexSet", "NSObject"};

inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}
inline bool isArrayClass(std::string_view n) {
  return isOneOf(n, {"NSArray", "NSMutableArray", "NSSet", "NSMutableSet", "NSOrderedSet",
                     "NSMutableOrderedSet"});
}
inline bool isDictionaryClass(std::string_view n) {
  return isOneOf(n, {"NSDictionary", "NSMutableDictionary"});
}
inline bool isStringClass(std::string_view n) {
  return isOneOf(n, {"NSString", "NSMutableString"});
}
inline bool isDataClass(std::string_view n) {
  return isOneOf(n, {"NSData", "NSMutableData"});
}
// A calendar date of older archives is a date with a zone and a format: its
// moment (NS.time) is what is read.
inline bool isDateClass(std::string_view n) {
  return isOneOf(n, {"NSDate", "NSCalendarDate"});
}
inline bool isIndexSetClass(std::string_view n) {
  return isOneOf(n, {"NSIndexSet", "NSMutableIndexSet"});
}
// Classes that decode to plain values and run none of our code.
inline bool isPlatformValueClass(std::string_view n) {
  return isArrayClass(n) || isDictionaryClass(n) || isStringClass(n) || isDataClass(n) ||
         isIndexSetClass(n) || isDateClass(n) || isOneOf(n, {"NSNumber", "NSNull", "NSColor"});
}

}  // namespace keyed_archive
}  // namespace kh
