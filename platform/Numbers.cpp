#include "platform/Numbers.hpp"

namespace kh {
std::int64_t lenientInt64(std::string_view) {
  return 0;
}
int lenientInt(std::string_view) {
  return 0;
}
double lenientDouble(std::string_view) {
  return 0;
}
std::int64_t lenientHex(std::string_view) {
  return 0;
}
std::string formatDouble(double, int) {
  return {};
}
std::string formatDoubleShortest(double) {
  return {};
}
std::string formatInteger(std::int64_t, int) {
  return {};
}
}  // namespace kh
