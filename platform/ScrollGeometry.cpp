// ScrollGeometry.cpp: the y-up document mapped into a y-down viewport.
#include "platform/ScrollGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace kh {
namespace {

// Converts between a document whose y runs up and a viewport whose pixels run down, and keeps the
// scroll offset valid as sizes and magnification change. deviceX and deviceY scale and flip
// without the scroll; the mappings into the viewport then subtract the whole-pixel offset. A
// change of size, magnification or offset ends in clampScroll, so the readers can rely on an
// offset within range. cellsMeetingRect uses none of this state.
float finiteNonNegative(float value) {
  return std::isfinite(value) && value > 0 ? value : 0.0f;
}

int roundToInt(double value) {
  // Offsets and edges stay far inside int's range for any real document;
  // clamp so that a huge magnification can never overflow the conversion.
  constexpr double kLimit = 1e9;
  return static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

}  // namespace

void ScrollGeometry::setDocumentSize(Size size) {
  document_ = Size{finiteNonNegative(size.width), finiteNonNegative(size.height)};
  clampScroll();
}

void ScrollGeometry::setViewportSize(int width, int height) {
  viewportWidth_ = std::max(0, width);
  viewportHeight_ = std::max(0, height);
  clampScroll();
}

bool ScrollGeometry::setMagnification(double magnification) {
  Rect visible = visibleRect();
  // With nothing visible, such as a viewport of no size, the clip bounds still give a point at the
  // scroll position to zoom about.
  if (visible.isEmpty()) visible = clipBounds();
  return zoomAbout({visible.midX(), visible.midY()}, magnification);
}

bool ScrollGeometry::zoomAbout(Point documentPoint, double magnification) {
  // magnification_ is a divisor in clipBounds and deviceToDocument, so it must stay finite and
  // above 0.
  if (!std::isfinite(magnification) || !(magnification > 0)) return false;
  // Taken before magnification_ changes, since the mapping uses it. With x 3000 and scroll 2000 at
  // 1.0 the point is at 1000; at 1.5 the new offset is 4500 - 1000 = 3500.
  const Point onScreen = documentToDevice(documentPoint);
  magnification_ = magnification;
  setScrollOffset(deviceX(documentPoint.x) - onScreen.x, deviceY(documentPoint.y) - onScreen.y);
  clampScroll();
  return true;
}

int ScrollGeometry::deviceDocumentWidth() const {
  return roundToInt(deviceX(document_.width));
}
int ScrollGeometry::deviceDocumentHeight() const {
  // Document y 0 is the bottom edge, so its distance from the top is the whole scaled height.
  return roundToInt(deviceY(0.0));
}
int ScrollGeometry::maxScrollX() const {
  return std::max(0, deviceDocumentWidth() - viewportWidth_);
}
int ScrollGeometry::maxScrollY() const {
  return std::max(0, deviceDocumentHeight() - viewportHeight_);
}

bool ScrollGeometry::setScrollOffset(double x, double y) {
  const int oldX = scrollX_;
  const int oldY = scrollY_;
  // A non-finite coordinate leaves its own axis where it was; the other axis still moves.
  scrollX_ = std::isfinite(x) ? roundToInt(x) : scrollX_;
  scrollY_ = std::isfinite(y) ? roundToInt(y) : scrollY_;
  clampScroll();
  return scrollX_ != oldX || scrollY_ != oldY;
}

void ScrollGeometry::clampScroll() {
  // The maximum is never below 0, which std::clamp needs of its bounds.
  scrollX_ = std::clamp(scrollX_, 0, maxScrollX());
  scrollY_ = std::clamp(scrollY_, 0, maxScrollY());
}

Rect ScrollGeometry::clipBounds() const {
  const double m = magnification_;
  // scrollY_ counts down from the document's top. At 2.0 with height 7680, scroll 600 and viewport
  // 1080, the top is 7380 and the origin's y 6840.
  const double top = document_.height - scrollY_ / m;
  const double height = viewportHeight_ / m;
  return Rect{{float(scrollX_ / m), float(top - height)},
              {float(viewportWidth_ / m), float(height)}};
}

Rect ScrollGeometry::visibleRect() const {
  return clipBounds().intersection(Rect{{0, 0}, document_});
}

bool ScrollGeometry::scrollPoint(Point documentPoint) {
  // The offset belongs to the viewport's top edge, so a point meant for the bottom edge needs one
  // viewport height less.
  return setScrollOffset(deviceX(documentPoint.x),
                         deviceY(documentPoint.y) - double(viewportHeight_));
}

bool ScrollGeometry::scrollRectToVisible(Rect r) {
  const Rect clip = clipBounds();
  double minX = clip.minX();
  // Left is tested first, so an oversized rect aligns there even when it also passes the right
  // edge. If neither test holds, minX keeps the current position.
  if (r.size.width > clip.size.width || r.minX() < clip.minX())
    minX = r.minX();
  else if (r.maxX() > clip.maxX())
    minX = double(r.maxX()) - clip.size.width;
  double maxY = clip.maxY();  // the top edge, from which the device offset is counted
  if (r.size.height > clip.size.height || r.maxY() > clip.maxY())
    maxY = r.maxY();
  else if (r.minY() < clip.minY())
    maxY = double(r.minY()) + clip.size.height;
  return setScrollOffset(deviceX(minX), deviceY(maxY));
}

double ScrollGeometry::deviceX(double documentX) const {
  return documentX * magnification_;
}
double ScrollGeometry::deviceY(double documentY) const {
  return (double(document_.height) - documentY) * magnification_;
}

Point ScrollGeometry::documentToDevice(Point p) const {
  return Point{float(deviceX(p.x) - scrollX_), float(deviceY(p.y) - scrollY_)};
}

Point ScrollGeometry::deviceToDocument(Point p) const {
  const double m = magnification_;
  return Point{float((p.x + double(scrollX_)) / m),
               float(double(document_.height) - (p.y + double(scrollY_)) / m)};
}

ScrollGeometry::DeviceRect ScrollGeometry::deviceRectForDocumentRect(Rect r) const {
  if (r.isEmpty()) return DeviceRect{};
  // Rounded before the scroll is subtracted, so an edge's rounding never depends on the offset. At
  // 1.3, edges 128 and 256 fall at 166.4 and 332.8, giving 166 and 333: a tile 167 wide.
  const int left = roundToInt(deviceX(r.minX())) - scrollX_;
  const int right = roundToInt(deviceX(r.maxX())) - scrollX_;
  const int top = roundToInt(deviceY(r.maxY())) - scrollY_;
  const int bottom = roundToInt(deviceY(r.minY())) - scrollY_;
  return DeviceRect{{float(left), float(top)}, {float(right - left), float(bottom - top)}};
}

Rect ScrollGeometry::documentRectForDeviceRect(DeviceRect d) const {
  const Point topLeft = deviceToDocument(d.origin);
  const Point bottomRight = deviceToDocument({d.maxX(), d.maxY()});
  // The flip makes the device rect's bottom the document's minimum y, so the origin takes x from
  // one corner and y from the other.
  return Rect{{topLeft.x, bottomRight.y}, {bottomRight.x - topLeft.x, topLeft.y - bottomRight.y}};
}

ScrollGeometry::DeviceRect ScrollGeometry::deviceRectToMarkForDocumentRect(Rect r) const {
  if (r.isEmpty()) return DeviceRect{};
  const double left = std::floor(deviceX(r.minX()) - scrollX_) - 1;
  const double right = std::ceil(deviceX(r.maxX()) - scrollX_) + 1;
  const double top = std::floor(deviceY(r.maxY()) - scrollY_) - 1;
  const double bottom = std::ceil(deviceY(r.minY()) - scrollY_) + 1;
  return DeviceRect{{float(left), float(top)}, {float(right - left), float(bottom - top)}};
}

ScrollGeometry::CellRange ScrollGeometry::cellsMeetingRect(Rect rect, float cellSide, int columns,
                                                           int rows) {
  if (rect.isEmpty() || !(cellSide > 0) || columns <= 0 || rows <= 0) return CellRange{};
  if (!std::isfinite(rect.minX()) || !std::isfinite(rect.maxX()) || !std::isfinite(rect.minY()) ||
      !std::isfinite(rect.maxY()))
    return CellRange{};
  const auto cell = [cellSide](double coordinate, bool up, int count) {
    // Rounding the end up makes it exclusive: with side 128, 100 to 200 gives cells 0 and 1, while
    // 128 to 256 gives only cell 1.
    const double c = up ? std::ceil(coordinate / cellSide) : std::floor(coordinate / cellSide);
    // Clamped while still a double, so a far coordinate cannot overflow the int. A rect wholly
    // beyond the grid gets equal first and end, an empty range.
    return static_cast<int>(std::clamp(c, 0.0, double(count)));
  };
  return CellRange{cell(rect.minX(), false, columns), cell(rect.maxX(), true, columns),
                   cell(rect.minY(), false, rows), cell(rect.maxY(), true, rows)};
}

}  // namespace kh
