/*
 * Paints a chart's tiles edge to edge and strokes one note outline over them. The setters only
 * store what they are given and ask for a repaint; paintEvent then draws from the stored tiles,
 * their images and the border.
 */
#include "display/ZQNoteView.hpp"

#include <QPainter>

#include <cmath>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQPainterPaths.hpp"
#include "display/ZQTileImages.hpp"
#include "platform/qt/QtPainter.hpp"
#include "shell/DefaultsKeys.hpp"

ZQNoteView::ZQNoteView(QWidget* parent, kh::UserDefaults& defaults)
    : QWidget(parent), defaults_(defaults) {}

ZQNoteView::~ZQNoteView() = default;

void ZQNoteView::setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles) {
  arcsTiles_ = std::move(tiles);
  tileImages_.clear();
  tileImages_.reserve(arcsTiles_.size());
  // One entry per tile, null ones included, so that index i means the same tile in both lists when
  // painting.
  for (const auto& tile : arcsTiles_) tileImages_.push_back(ZQWrappedTileImage(tile.get()));
  update();
}

void ZQNoteView::setNoteBorder(std::shared_ptr<kh::BezierPath> border) {
  noteBorder_ = std::move(border);
  update();
}

void ZQNoteView::paintEvent(QPaintEvent*) {
  constexpr float kTileSide = 128.0f;
  QPainter qPainter(this);
  kh::QtPainter painter(qPainter,
                        kh::QtPainter::viewGeometry({float(width()), float(height())}, 1.0));
  // Every tile on every pass: the browser shows the note on a still chart.
  for (std::size_t i = 0; i < arcsTiles_.size(); ++i) {
    if (!arcsTiles_[i] || tileImages_[i].isNull()) continue;
    // A tile at (2, 1) covers x 256 to 384 and y 128 to 256.
    painter.drawImage({{arcsTiles_[i]->xCoord() * kTileSide, arcsTiles_[i]->yCoord() * kTileSide},
                       {kTileSide, kTileSide}},
                      tileImages_[i]);
  }
  if (!noteBorder_) return;
  float width = defaults_.floatForKey(kh::keys::widthOfPanelBorders);
  // NaN, infinite or negative widths become 1; zero passes through unchanged.
  if (!std::isfinite(width) || width < 0) width = 1.0f;
  const kh::Color colour =
      defaults_.colorForKey(kh::keys::colourPanelBorder).value_or(kh::Color::rgb(0, 0, 1));
  // The converted path is kept with the border, so later repaints reuse it.
  painter.strokePath(ZQPainterPathFor(*noteBorder_), {.colour = colour, .width = width});
}
