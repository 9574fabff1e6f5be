#include "platform/PropertyList.hpp"

namespace kh {

std::optional<Value> readPropertyList(std::span<const std::uint8_t>, std::string* error,
                                      PlistFormat*) {
  if (error) *error = "not implemented";
  return std::nullopt;
}

std::optional<Bytes> writePropertyList(const Value&, PlistFormat, std::string* error) {
  if (error) *error = "not implemented";
  return std::nullopt;
}

std::optional<Value> readPropertyListFile(const std::filesystem::path&, std::string* error) {
  if (error) *error = "not implemented";
  return std::nullopt;
}

bool writePropertyListFile(const std::filesystem::path&, const Value&, PlistFormat,
                           std::string* error) {
  if (error) *error = "not implemented";
  return false;
}

}  // namespace kh
