// ZQDiamondButton.hpp: the Qt face of a tidal diamond on the chart's layer
// view. The model (navigation/ZQDiamond) builds the arrow, frame, tooltip and
// visibility; this widget only follows them and paints: the arrow filled in
// the colour of the setting "colourTidalStream" and, while the diamond is the
// one nearest the current leg (state 1), outlined in "colourHighlight".
//
// The frame is in high-resolution chart pixels with y up; the parent is taken
// to show those pixels scaled by the magnification with y = 0 at its bottom
// edge, unless the layer view gives a placement of its own.
//
// Example:
//   auto button = new ZQDiamondButton(diamond, layerView);
//   button->setMagnification(layerView->magnification());
//   tidalData->updateDiamondVisualsInView(layerViewModel, now);  // the button follows
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QRect>
#include <QWidget>

#include "platform/Geometry.hpp"

class QPaintEvent;
class ZQDiamond;

class ZQDiamondButton : public QWidget {
  Q_OBJECT

 public:
  /// Maps the model's frame (chart pixels, y up) to the parent's coordinates.
  using Placement = std::function<QRect(kh::Rect frame, double magnification)>;

  explicit ZQDiamondButton(std::shared_ptr<ZQDiamond> diamond, QWidget* parent = nullptr);
  ~ZQDiamondButton() override;

  const std::shared_ptr<ZQDiamond>& diamond() const { return diamond_; }
  double magnification() const { return magnification_; }
  /// Screen points per chart pixel; sizes and places the widget again.
  void setMagnification(double magnification);
  /// Null: the default placement (see the file comment).
  void setPlacement(Placement placement);
  /// Reads the model's frame, visibility and tooltip, and repaints.
  void followModel();

  /// The colours of the settings, with fall-backs while they are not set.
  static QColor fillColour();
  static QColor highlightColour();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<ZQDiamond> diamond_;
  double magnification_ = 1.0;
  Placement placement_;
};
