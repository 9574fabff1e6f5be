// plist_fuzz.cpp: arbitrary bytes through the property-list reader and the
// keyed unarchiver (settings, chart-stub databases and the AIS database are
// read through them). Run with scripts/fuzz plist SECONDS.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::LogCapture quiet;
  quiet.setEcho(false);
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  if (auto plist = kh::readPropertyList(bytes, &error)) {
    // Whatever reads must write back.
    (void)kh::writePropertyList(*plist, kh::PlistFormat::binary, &error);
  }
  (void)kh::KeyedUnarchiver::unarchiveValueWithData(bytes);
  (void)kh::KeyedUnarchiver::unarchiveColorWithData(bytes);
  (void)kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(bytes, {});
  kh::KeyedUnarchiver unarchiver(bytes);
  if (unarchiver.ok()) {
    (void)unarchiver.decodeIndexSetForKey("root");
    (void)unarchiver.decodePointForKey("root");
  }
  return 0;
}
