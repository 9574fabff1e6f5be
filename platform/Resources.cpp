#include "platform/Resources.hpp"

namespace kh {
std::optional<std::filesystem::path> resourcesRoot() {
  return std::nullopt;
}
void setResourcesRoot(std::optional<std::filesystem::path>) {}
std::uint64_t resourcesRootGeneration() {
  return 0;
}
std::optional<std::filesystem::path> pathForResource(std::string_view, std::string_view,
                                                     std::string_view) {
  return std::nullopt;
}
}  // namespace kh
