// Fuzz target for the HCRF text readers: the record walk, the HDR header,
// CHART.CAT and PLAN.CAT records, CHART.PTR, the ten-degree square pointer
// files (both of their lists, each record's catalogue record read from the
// same bytes) and the MISC code tables (TAB). The first input byte picks the
// offset a catalogue record is read at and the one-degree square looked for;
// the rest is the file.
#include <cstddef>
#include <cstdint>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "fuzz/QuietLog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  if (size == 0) return 0;
  const std::int32_t offset = data[0];
  const kh::Bytes bytes(data + 1, data + size);

  for (std::int32_t start = 0; start <= static_cast<std::int32_t>(bytes.size());) {
    const std::int32_t next = ZQOffsetToEOR(bytes, start);
    if (next <= start) __builtin_trap();  // the walk must always advance
    start = next;
  }
  ZQARCSChart chart;
  ZQARCSChart::populateHeaderForChart(&chart, &bytes);
  if (auto entry = ZQARCSCatalogueEntry::catalogueEntryAtPointer(offset, &bytes))
    entry->createPlanCatalogueEntriesWithCatalogue(&bytes);
  ZQARCSPlanCatalogueEntry::catalogueEntryAtPointer(offset, &bytes);
  ZQHCRFPublisher::parseCataloguePointers(bytes);
  ZQHCRFPublisher::smallScaleChartsInSquareData(bytes, &bytes, {});
  ZQHCRFPublisher::oneDegreeSquareChartsInSquareData(offset % 100, bytes, &bytes, {}, "Fuzz");
  ZQARCSChartCodes::parseCodeTable(bytes);
  return 0;
}
