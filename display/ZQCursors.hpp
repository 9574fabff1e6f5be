// ZQCursors.hpp: the program's own cursors. The big crosshair shows where a
// Command- or Option-click lands on the chart, and marks a callout label's
// highlight square. It is made once of each of two images, "bigCrosshairBlack"
// and "bigCrosshairWhite" (resources/images), with the hot spot at the image's
// centre; the white one is used while the chart's palette is 2 or 3 (dusk and
// night, dark charts), the black one otherwise, asked at each request.
//
// Example:
//   viewport()->setCursor(ZQCursors::bigCrosshairCursor(paletteProvider));
#pragma once

#include <QCursor>

class ZQPaletteTypeProvider;

namespace ZQCursors {

QCursor bigCrosshairCursor(const ZQPaletteTypeProvider& palette);
/// Whether the cursor is one of the two big crosshairs.
bool isBigCrosshair(const QCursor& cursor);

}  // namespace ZQCursors
