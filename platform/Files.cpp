#include "platform/Files.hpp"

namespace kh {

FileCalls FileCalls::system() {
  return FileCalls{};
}
std::optional<Bytes> readFile(const std::filesystem::path&, std::string*) {
  return std::nullopt;
}
std::optional<std::string> readTextFile(const std::filesystem::path&, std::string*) {
  return std::nullopt;
}
bool writeFileAtomically(const std::filesystem::path&, std::span<const std::uint8_t>,
                         std::string*) {
  return false;
}
bool writeFileAtomically(const std::filesystem::path&, std::string_view, std::string*) {
  return false;
}
bool writeFileAtomically(const std::filesystem::path&, std::span<const std::uint8_t>,
                         const FileCalls&, std::string*) {
  return false;
}
std::optional<std::filesystem::path> findPathIgnoringCase(const std::filesystem::path&,
                                                          const std::filesystem::path&) {
  return std::nullopt;
}
bool walkFiles(const std::filesystem::path&, const std::function<bool(const WalkEntry&)>&) {
  return false;
}
std::optional<FileType> fileTypeOf(const std::filesystem::path&) {
  return std::nullopt;
}
std::optional<unsigned> filePermissions(const std::filesystem::path&) {
  return std::nullopt;
}
bool setFilePermissions(const std::filesystem::path&, unsigned) {
  return false;
}
bool copyFile(const std::filesystem::path&, const std::filesystem::path&, std::string*) {
  return false;
}
bool makeFolders(const std::filesystem::path&, std::string*) {
  return false;
}

}  // namespace kh
