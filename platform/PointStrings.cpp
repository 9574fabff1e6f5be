/*
 * Writes a point as braced text and parses it back, ignoring outer spaces and tabs and narrowing
 * the parsed doubles to float.
 */
#include "platform/PointStrings.hpp"

#include "platform/Numbers.hpp"

namespace kh {

std::string stringFromPoint(Point point) {
  return "{" + formatFloatShortest(point.x) + ", " + formatFloatShortest(point.y) + "}";
}

std::optional<Point> pointFromString(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The size test comes first because front() and back() need a non-empty view.
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = strictDouble(text.substr(0, comma));
  // For "{12.5, -3}" this passes " -3", so strictDouble must accept the leading space.
  auto y = strictDouble(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{static_cast<float>(*x), static_cast<float>(*y)};
}

}  // namespace kh
