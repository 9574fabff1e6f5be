// PortolanTileConstants.hpp: the exported constants of Portolan's panels,
// tile indexes, palettes and tile decoder: the datum-shift keys the
// datum-shift window sets by key, the "unknown" texts and points, the tile
// and table sizes, and the reasons for not opening a chart raised while a
// chart's files are read and decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Keys of the two datum-shift properties of ZQARCSPanel (set by key).
inline constexpr std::string_view ZQKshiftToLocalMinsN = "shiftToLocalMinsN";
inline constexpr std::string_view ZQKshiftToLocalMinsE = "shiftToLocalMinsE";
/// A datum shift (or first WGS84 coefficient) of this text means unknown.
inline constexpr std::string_view ZQD9999999 = "9999999";

namespace kh {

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
