// ArchiveFixtures.hpp: hostile keyed archives for tests and benchmarks.
//
// nestedSharedArchive(22) is an archive of 22 arrays, each holding the next
// one twice, the last holding a number: under 800 bytes in binary that would
// expand to four million values if each reference were read afresh.
#pragma once

#include "platform/Value.hpp"

namespace kh::fixtures {

/// The archive as its property list ($archiver, $version, $top, $objects).
Value nestedSharedArchiveValue(int depth);
/// The same in the binary property-list form.
Bytes nestedSharedArchive(int depth);

}  // namespace kh::fixtures
