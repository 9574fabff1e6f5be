// ais_controller_fuzz.cpp: arbitrary bytes through the AIS controller: the
// input, cut into chunks at every NUL byte, is decoded chunk after chunk (so
// sentences and groups carried across chunk boundaries are exercised), and
// the same bytes are read back as an AIS database file.
// Run with scripts/fuzz ais_controller SECONDS.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ais/ZQAISController.hpp"
#include "fuzz/QuietLog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("ais-controller-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  {
    ZQAISController controller(folder / "missing.plist");
    std::size_t start = 0;
    while (start <= input.size()) {
      const std::size_t end = std::min(input.find('\0', start), input.size());
      controller.decodeAISStuffInNMEAString(input.substr(start, end - start));
      start = end + 1;
    }
  }
  {
    const std::filesystem::path file = folder / "AISDatabase.plist";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(input.data(), std::streamsize(input.size()));
    ZQAISController controller(file);
  }
  return 0;
}
