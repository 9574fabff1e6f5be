// Printf.hpp: printf's formatting into a std::string, for log lines and texts
// built from integers and text ("Tile %d,%d at offset %d. Returning nil.").
//
// For integers, characters and text only: printf writes a fraction with the
// decimal separator of the C library's locale, which Qt sets from the
// environment. Numbers with a fraction go through formatDouble (Numbers.hpp).
//
// Example:
//   kh::log(kh::printfString("Panel file %02d holds no sub-panels. Skipping.", k));
#pragma once

#include <string>

namespace kh {

/// The formatted text, whatever its length. The compiler checks the
/// arguments against the pattern.
std::string printfString(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kh
