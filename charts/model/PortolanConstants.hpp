// PortolanConstants.hpp: the exported constants of the Portolan library.
// ZQD... are file, folder and extension names, user-defaults keys, code-table
// keys, country abbreviations and chart-service short names; ZQK... are
// dictionary keys; ZQN... are notification names, whose value is the
// constant's own name (except ZQDARCSChartSelected, "ARCSChartSelected").
// The chart status numbers that several classes compare against are here too.
#pragma once

#include <cstdint>
#include <string_view>

// File extensions of one chart's HCRF files (chart 2000's header is 2000.HDR).
inline constexpr std::string_view ZQDHDR = "HDR";
inline constexpr std::string_view ZQDCHR = "CHR";
inline constexpr std::string_view ZQDCHI = "CHI";
inline constexpr std::string_view ZQDLOR = "LOR";
inline constexpr std::string_view ZQDLOI = "LOI";
inline constexpr std::string_view ZQDUPR = "UPR";
inline constexpr std::string_view ZQDUPI = "UPI";
inline constexpr std::string_view ZQDPAL = "PAL";

// Folders and files on a chart CD and in a chart database.
inline constexpr std::string_view ZQDRASCHTS = "RASCHTS";
inline constexpr std::string_view ZQDCHARTCAT = "CHARTCAT";
inline constexpr std::string_view ZQDCHART = "CHART";
inline constexpr std::string_view ZQDPLAN = "PLAN";
inline constexpr std::string_view ZQDCAT = "CAT";
inline constexpr std::string_view ZQDPTR = "PTR";
inline constexpr std::string_view ZQDREADMECDV = "README.CDV";
inline constexpr std::string_view ZQDMISC = "MISC";
inline constexpr std::string_view ZQDTAB = "TAB";
inline constexpr std::string_view ZQDplist = "plist";
inline constexpr std::string_view ZQDkcdb = "kcdb";
inline constexpr std::string_view ZQDkstb = "kstb";
inline constexpr std::string_view ZQDHCRFChartStubs = "HCRFChartStubs";
inline constexpr std::string_view ZQDChartServiceStatus = "ChartServiceStatus";

// Country abbreviations of the three publishers.
inline constexpr std::string_view ZQDGB = "GB";
inline constexpr std::string_view ZQDAU = "AU";
inline constexpr std::string_view ZQDNZ = "NZ";

// Short names of the five chart services (their folder names).
inline constexpr std::string_view ZQDshortNameARCSSkipper = "ARCSSkipper";
inline constexpr std::string_view ZQDshortNameARCSNavigator = "ARCSNavigator";
inline constexpr std::string_view ZQDshortNameSeafarerRNCChart = "SeafarerRNCChart";
inline constexpr std::string_view ZQDshortNameSeafarerRNCUpdate = "SeafarerRNCUpdate";
inline constexpr std::string_view ZQDshortNameNZMariner = "NZMariner";

// User-defaults keys.
inline constexpr std::string_view ZQDpathToARCSChartsFolder = "pathToARCSChartsFolder";
inline constexpr std::string_view ZQDpathToSeafarerRNCChartsFolder =
    "pathToSeafarerRNCChartsFolder";
inline constexpr std::string_view ZQDpathToNZMarinerChartsFolder = "pathToNZMarinerChartsFolder";
inline constexpr std::string_view ZQDchartStubsOK = "chartStubsOK";
inline constexpr std::string_view ZQDactiveCountries = "activeCountries";
inline constexpr std::string_view ZQDpreferredCountry = "preferredCountry";

// Keys of the chart code tables.
inline constexpr std::string_view ZQDcountryCodes = "countryCodes";
inline constexpr std::string_view ZQDunitCodes = "unitCodes";
inline constexpr std::string_view ZQDprojectionCodes = "projectionCodes";
inline constexpr std::string_view ZQDhorizontalDatumCodes = "horizontalDatumCodes";
inline constexpr std::string_view ZQDverticalDatumCodes = "verticalDatumCodes";
inline constexpr std::string_view ZQDnoteCodes = "noteCodes";

// Notifications.
/// Posted by the chart manager with the chosen ZQARCSChart as object.
inline constexpr std::string_view ZQDARCSChartSelected = "ARCSChartSelected";
/// Posted by ZQHCRFChartService::setShow with the service as object.
inline constexpr std::string_view ZQNShowOrHideChartService = "ZQNShowOrHideChartService";

namespace kh {

// Chart status codes (ZQARCSChart::status).
inline constexpr std::int32_t kChartStatusNotInstalled = 2100;
/// A chart whose status is at least this can be opened.
inline constexpr std::int32_t kChartStatusOpenable = 2241;
/// Status of a catalogue record with no installed chart of its number; only
/// chart statuses above it count as installed.
inline constexpr std::int32_t kCatalogueStatusNoChart = 1000;

// Sentinel offsets of a chart's record in CHART.CAT (pointerForChart).
inline constexpr std::int32_t kCataloguePointerNotListed = -1;
inline constexpr std::int32_t kCataloguePointerNoFile = -2;
inline constexpr std::int32_t kCataloguePointerNoChart = -3;

}  // namespace kh
