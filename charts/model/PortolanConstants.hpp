// PortolanConstants.hpp: the exported constants of the Portolan library.
// ZQD... are file, folder and extension names, user-defaults keys, code-table
// keys, country abbreviations and chart-service short names; ZQK... are
// dictionary keys; ZQN... are notification names, whose value is the
// constant's own name (except ZQDARCSChartSelected, "ARCSChartSelected").
// The chart status numbers, operation types, agreement states and the
// numbers of panels, tiles and palettes that several classes share are here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// File extensions of one chart's HCRF files (chart 2000's header is 2000.HDR).
// Keys of the square information that the lookups by position give.
inline constexpr std::string_view ZQDsquareVertices = "squareVertices";
inline constexpr std::string_view ZQDsquareChartList = "squareChartList";
/// The user default written by the lookups by outline: YES when some openable
/// installed chart has no plan records.
inline constexpr std::string_view ZQDshowRelatedChartsWarning = "showRelatedChartsWarning";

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
inline constexpr std::string_view ZQDLICENCETXT = "LICENCE.TXT";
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

// --- Panels and datum shifts ------------------------------------------------
/// Keys of the two datum-shift properties of ZQARCSPanel (set by key).
inline constexpr std::string_view ZQKshiftToLocalMinsN = "shiftToLocalMinsN";
inline constexpr std::string_view ZQKshiftToLocalMinsE = "shiftToLocalMinsE";
/// A datum shift (or first WGS84 coefficient) of this text means unknown.
inline constexpr std::string_view ZQD9999999 = "9999999";

namespace kh {

// Int IDs of the five chart services.
inline constexpr std::int32_t kServiceARCSSkipper = 2;
inline constexpr std::int32_t kServiceARCSNavigator = 3;
inline constexpr std::int32_t kServiceSeafarerRNCChart = 4;
inline constexpr std::int32_t kServiceSeafarerRNCUpdate = 5;
inline constexpr std::int32_t kServiceNZMariner = 6;

/// Portolan's own resources (its images, the note categories), a folder of
/// the program's resources.
inline constexpr std::string_view kPortolanResourcesFolder = "Portolan";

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

// --- Chart status and verification ----------------------------------------
// Status codes computed from an entry: 2100 not on disk, 2198/2199 NZMariner
// not on disk (installing / not), 2202 unknown service, 2249 an update
// service, 2230 + nmStatus for services 2, 4 and 6; 500 verified and 501-533
// a verification failure: 500 + 10 raster damaged + 20 index damaged + 1
// raster differs from the catalogue + 2 index differs, or 530 + an error.
inline constexpr std::int32_t kChartStatusOnDisk = 2200;  // before the service rules
inline constexpr std::int32_t kChartStatusNZInstalling = 2198;
inline constexpr std::int32_t kChartStatusNZNotInstalled = 2199;
inline constexpr std::int32_t kChartStatusUnknownService = 2202;
inline constexpr std::int32_t kChartStatusCurrencyBase = 2230;  // + nmStatus
inline constexpr std::int32_t kChartStatusUpdateService = 2249;
inline constexpr std::int32_t kChartStatusNZShouldUpdate = 2260;
inline constexpr std::int32_t kChartStatusUpToDate = 2274;
inline constexpr std::int32_t kChartStatusNZUpToDate = 2279;

// nmStatus results (added to 2230).
inline constexpr std::int32_t kNMStatusCatalogueLater = 24;   // 2254
inline constexpr std::int32_t kNMStatusNoCatalogue = 27;      // 2257
inline constexpr std::int32_t kNMStatusChartLater = 28;       // 2258
inline constexpr std::int32_t kNMStatusNewEdition = 29;       // 2259
inline constexpr std::int32_t kNMStatusNotInCatalogue = 42;   // 2272
inline constexpr std::int32_t kNMStatusCurrent = 44;          // 2274
inline constexpr std::int32_t kNMStatusCatalogueAtBase = 46;  // 2276

inline constexpr std::int32_t kVerificationPassed = 500;
inline constexpr std::int32_t kVerificationFailureFirst = 501;
inline constexpr std::int32_t kVerificationFailureLast = 533;
inline constexpr std::int32_t kVerificationErrorBase = 530;  // + checksum gathering error
inline constexpr std::int32_t kChecksumErrorNoUpdateCDRecord = 2;
inline constexpr std::int32_t kChecksumErrorUnknownOperation = 3;

// Keys of a verification item (one per file).
inline constexpr std::string_view kItemDataType = "dataType";
inline constexpr std::string_view kItemTestData = "testData";
inline constexpr std::string_view kItemCorrectCRCAsString = "correctCRCAsString";
inline constexpr std::string_view kItemCorrectCRCBinary = "correctCRCBinary";
inline constexpr std::string_view kItemAppendedCRC = "appendedCRC";
inline constexpr std::string_view kItemCalculatedCRC = "calculatedCRC";

// Operation types of the chart manager (ZQHCRFOperation type).
inline constexpr std::int32_t kOperationInstall = 2;
inline constexpr std::int32_t kOperationUpdate = 3;
inline constexpr std::int32_t kOperationVerify = 4;
inline constexpr std::int32_t kOperationRemove = 5;
inline constexpr std::int32_t kOperationUpdateCatalogue = 6;

// A publisher's agreementStatus, and the terms window's button tags.
inline constexpr std::int32_t kAgreementNotShown = 0;
inline constexpr std::int32_t kAgreementFileMissing = 1;
inline constexpr std::int32_t kAgreementAccepted = 2;
inline constexpr std::int32_t kAgreementDeclined = 3;
inline constexpr int kAgreementAcceptTag = 1;
inline constexpr int kAgreementDeclineTag = 0;

/// The user-defaults key of the maker's support address, which messages that
/// ask the user to get in touch show, and its registered value.
inline constexpr std::string_view kSupportAddressKey = "supportAddress";
inline constexpr std::string_view kDefaultSupportAddress = "support@keelhaven.org";

// --- Panels, tiles and palettes -------------------------------------------
/// Type 2 conversion of a panel without a WGS84 relation gives this point.
inline constexpr float kPanelNoWGS84Coordinate = 9999999.0f;
/// Title of the panel that stands for a page of general notes.
inline constexpr std::string_view kGeneralNotesPanelTitle = "General Notes";
/// What a code missing from its code table reads as.
inline constexpr std::string_view kUnknownCodeText = "Unknown";
/// Conversion types of ZQARCSPanel::convertPoint.
inline constexpr int kConvertLocalToPixel = 0;
inline constexpr int kConvertPixelToLocal = 1;
inline constexpr int kConvertWGS84ToPixel = 2;
inline constexpr int kConvertPixelToWGS84 = 3;
/// Number of coefficients in one conversion set.
inline constexpr std::size_t kConversionCoefficientCount = 26;
/// Resolution codes: 1 low, 2 high, 3 both.
inline constexpr int kResolutionLow = 1;
inline constexpr int kResolutionHigh = 2;
inline constexpr int kResolutionBoth = 3;

// Tiles: 128 x 128 pixels, each stored as one 32-bit 0xFFRRGGBB word
// (what QImage::Format_RGB32 wraps without copying), rows from the top.
inline constexpr int kTileSide = 128;
inline constexpr std::size_t kTilePixelCount = 128 * 128;
/// The HCRF bitmap of a tile, 3 bytes per pixel, that the packing codes count
/// in: 384 bytes per row, 49152 in all.
inline constexpr std::size_t kTileBitmapRowBytes = 384;
inline constexpr std::size_t kTileBitmapBytes = 49152;
/// Most tiles one raster may hold (2 GiB of decoded pixels); a header asking
/// for more is refused before anything is allocated.
inline constexpr std::size_t kMaxTilesPerChart = 32768;

// Palette file PAL.
inline constexpr std::size_t kPALRecordHeaderLength = 8;
/// Palette: 127 entries of 4 bytes (colour index, red, green, blue).
inline constexpr std::size_t kPaletteColourCount = 127;
inline constexpr std::size_t kPaletteBytes = 508;
/// Packing-code table: 256 slots of 5 bytes (packing type, up to 4 values).
inline constexpr std::size_t kPackingCodeSlotCount = 256;
inline constexpr std::size_t kPackingCodeSlotBytes = 5;
inline constexpr std::size_t kPackingCodeTableBytes = 1280;
/// PAL record types and the palette index's "type" values.
inline constexpr std::uint8_t kPALRecordTypePalette = 0x00;
inline constexpr std::uint8_t kPALRecordTypeLookupTable = 0xFF;
inline constexpr int kPaletteIndexTypePalette = 1;
inline constexpr int kPaletteIndexTypeLookupTable = 2;

// Reasons for not opening a chart, shown by displayReason.
inline constexpr int kReasonColourDataFailed = 201;
inline constexpr int kReasonPanelFileMissing = 204;
inline constexpr int kReasonNoteFileMissing = 205;
inline constexpr int kReasonRasterFileMissing = 206;
inline constexpr int kReasonPanelDataFailed = 207;
inline constexpr int kReasonNoHighResIndex = 208;
inline constexpr int kReasonNoLowResIndex = 209;
inline constexpr int kReasonNoHighResTiles = 210;
inline constexpr int kReasonNoLowResTiles = 211;
inline constexpr int kReasonNoChartCodes = 212;

}  // namespace kh
