/*
 * Turns a status number into a fixed text by a switch.
 */
#include "live/ZQAISReceivingStatusTextVT.hpp"

kh::Value ZQAISReceivingStatusTextVT::transformedValue(const kh::Value& value) const {
  // Null must stop here: read as an integer it would count as 0 and show "No".
  if (!value.isNumber()) return kh::Value();
  switch (value.integerValue()) {
    case 0:
      return "No";
    case 1:
      return "No (seen earlier)";
    case 3:
      return "Yes";
    default:
      return kh::Value();
  }
}
