// ZQARCSChartStatus.hpp: the status code of a chart database entry and the
// CRC verification of its files.
//
// The status says whether the chart's folder is on disk, how current the
// chart is against its publisher's disk catalogue, and whether its data
// passed verification:
//   2100 not on disk          2198/2199 NZMariner not on disk (installing / not)
//   2202 unknown service      2249 update service, may be updatable
//   2230 + nmStatus           services 2, 4 (and 6, mapped to 2260/2279)
//   500 verified, 501-533     a verification failure: 500 + 10 (raster damaged)
//                             + 20 (index damaged) + 1 (raster differs from
//                             the catalogue) + 2 (index differs); 530 + 2 no
//                             Update CD record, 530 + 3 unknown operation type.
// A chart can be opened when its status is at least 2241 (kChartStatusOpenable).
//
// A CHR or CHI file that is missing on disk or shorter than its four-byte CRC
// counts as damaged (and as differing from a catalogue checksum, when there is
// one), so a chart without its files fails verification instead of passing.
//
// Example:
//   std::int32_t status = ZQARCSChartStatus::statusWithVerification(*entry, true);
//   if (ZQARCSChartStatus::isUpdateable(*entry)) ...
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;

/// The status and verification methods of a chart database entry.
struct ZQARCSChartStatus {
  /// The entry's status now; verifies its files first when verify is true and
  /// the entry has not been verified in this run.
  static std::int32_t statusWithVerification(ZQARCSChart& chart, bool verify);
  /// The currency of a chart of service 2, 4 or 6, as an amount added to 2230.
  static std::int32_t nmStatus(const ZQARCSChart& chart);
  /// Verifies the chart's CHR and CHI files against their own CRC and the
  /// catalogue's checksums (type 4: the record it was installed or updated
  /// from; type 3: the Update CD now inserted) and sets verificationStatus.
  static void verifyForOperationType(ZQARCSChart& chart, std::int32_t operationType);

  static bool isInstallable(const ZQARCSChart& chart);
  static bool isUpdateable(const ZQARCSChart& chart);
  static bool isVerifiable(const ZQARCSChart& chart);
  static bool isRemovable(const ZQARCSChart& chart);

  /// Stores every entry's status (without verification), in order; returns
  /// whether any of them can be opened (existOpenableCharts).
  static bool checkStatusOfInstalledCharts(const std::vector<std::shared_ptr<ZQARCSChart>>& charts);

  /// Fills each item (dataType, testData) with the catalogue's checksum, the
  /// file's appended CRC and the CRC calculated over it; item 0 is the raster
  /// file, item 1 the index file. nullopt with *errorCode 2 (no Update CD
  /// record) or 3 (operation type neither 3 nor 4); an empty list comes back
  /// at once with error 0.
  static std::optional<std::vector<kh::Dictionary>> getChecksumsForChart(
      const ZQARCSChart& chart, std::vector<kh::Dictionary> items, std::int32_t operationType,
      std::int32_t* errorCode);
};
