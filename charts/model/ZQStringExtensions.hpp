// ZQStringExtensions.hpp: Portolan's text-file routines and the group folder
// of a chart number. Charts are filed in group folders: chart 2000 lies in
// folder 020, AUS123 in 001, 123456 in 123.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct ZQStringExtensions {
  enum class Encoding { ascii, utf8 };

  /// The file's contents as ASCII text, or nullopt when it can't be read.
  static std::optional<std::string> stringFromASCIIFile(const std::filesystem::path& path);
  /// Writes the text (atomically: temporary file then rename, when asked).
  /// With ascii, a byte above 0x7F fails the write. False with *error set.
  static bool zqWriteToFile(std::string_view text, const std::filesystem::path& path,
                            bool atomically, Encoding encoding, std::string* error);
  /// The chart number with ASCII letters removed at both ends read as an
  /// integer n; n / 100 below 100000, else n / 1000, as "%03d".
  static std::string groupFolderNumber(std::string_view chartNumber);
};
