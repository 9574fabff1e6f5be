// ZQStringExtensions.cpp: text files and group folders.
#include "charts/model/ZQStringExtensions.hpp"

#include <cstdio>
#include <fstream>

#include "platform/Files.hpp"
#include "platform/Numbers.hpp"

namespace {
// Compares ranges directly, so the locale has no say and a negative char is simply not a letter.
bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

std::optional<std::string> ZQStringExtensions::stringFromASCIIFile(
    const std::filesystem::path& path) {
  return kh::readTextFile(path);
}

bool ZQStringExtensions::zqWriteToFile(std::string_view text, const std::filesystem::path& path,
                                       bool atomically, Encoding encoding, std::string* error) {
  // Checked before any file is opened, so a refused text leaves an existing file as it was.
  if (encoding == Encoding::ascii) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) > 0x7F) {
        if (error) *error = "text is not ASCII";
        return false;
      }
    }
  }
  if (atomically) return kh::writeFileAtomically(path, text, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    if (error) *error = "could not write " + path.string();
    return false;
  }
  return true;
}

std::string ZQStringExtensions::groupFolderNumber(std::string_view chartNumber) {
  while (!chartNumber.empty() && isAsciiLetter(chartNumber.front())) chartNumber.remove_prefix(1);
  while (!chartNumber.empty() && isAsciiLetter(chartNumber.back())) chartNumber.remove_suffix(1);
  // Only the ends were stripped; letters between digits are still there. "AUS123" gives 123, and
  // 123 / 100 gives folder 001.
  const std::int64_t n = kh::lenientInt64(chartNumber);
  constexpr std::int64_t kLargeNumbers = 100000;  // six-digit numbers group by thousands
  // At the limit, 99999 gives 999 and 100000 gives 100.
  const std::int64_t group = n < kLargeNumbers ? n / 100 : n / 1000;
  // Three is a minimum width: 12345678 gives 12345, uncut.
  return kh::formatInteger(group, 3);
}
