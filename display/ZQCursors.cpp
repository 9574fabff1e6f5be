// ZQCursors.cpp: the big crosshair, black or white by the palette.
#include "display/ZQCursors.hpp"

#include <QImage>
#include <QPixmap>

#include "display/ZQPaletteTypeProvider.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"

namespace ZQCursors {
namespace {

// Both a missing resource and a file that will not load leave the pixmap null, so one check covers
// them.
QCursor makeCursor(const char* name) {
  QPixmap pixmap;
  if (auto path = kh::pathForResource(name, "png", "images"))
    pixmap.load(QString::fromStdString(path->string()));
  if (pixmap.isNull()) {
    kh::log(std::string("Failed to load the cursor image ") + name + ". Using the cross cursor.");
    return QCursor(Qt::CrossCursor);
  }
  return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

// The static is built on the first call, once Qt can make pixmaps, and every later caller shares
// its image.
const QCursor& black() {
  static const QCursor cursor = makeCursor("bigCrosshairBlack");
  return cursor;
}
const QCursor& white() {
  static const QCursor cursor = makeCursor("bigCrosshairWhite");
  return cursor;
}

// Bitmap cursors match by cache key, which copies share but separate loads of one image do not,
// hence the single instances above. Other cursors match by shape alone.
bool sameCursor(const QCursor& a, const QCursor& b) {
  if (a.shape() != b.shape()) return false;
  if (a.shape() != Qt::BitmapCursor) return true;
  return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

}  // namespace

QCursor bigCrosshairCursor(const ZQPaletteTypeProvider& palette) {
  const int type = palette.paletteType();
  return type == 2 || type == 3 ? white() : black();
}

bool isBigCrosshair(const QCursor& cursor) {
  return sameCursor(cursor, black()) || sameCursor(cursor, white());
}

}  // namespace ZQCursors
