#include "platform/Printf.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kh {
namespace {

// Log lines name chart numbers and file paths: a long one is written whole,
// not cut at a buffer's end.
TEST(PrintfString, FormatsWholeTextsOfAnyLength) {
  EXPECT_EQ(printfString("Tile %d,%d at offset %d", 3, -4, 1024), "Tile 3,-4 at offset 1024");
  EXPECT_EQ(printfString("%02d|%X|%zu|%.*s", 7, 255u, std::size_t{12}, 3, "CHRX"),
            "07|FF|12|CHR");
  EXPECT_EQ(printfString("%s", ""), "");
  const std::string longPath(5000, 'p');
  EXPECT_EQ(printfString("No %s data found", longPath.c_str()), "No " + longPath + " data found");
}

}  // namespace
}  // namespace kh
