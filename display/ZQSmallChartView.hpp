// ZQSmallChartView.hpp: the overview of the open chart in the small window
// that floats over the chart window. It shows the chart's low-resolution
// tiles, the outline of the active panel, and a red box around the part of
// the chart the chart view shows. Dragging the box, or clicking elsewhere on
// the overview, scrolls the chart view; a release over another panel makes
// it the active one. The overview's magnification m sets its size on screen.
//
// Overview coordinates are low-resolution (LR) chart pixels with y upwards:
// LR tile (x, y) covers (128 x, 128 y, 128, 128). With k the chart's
// hiLoScaleFactor, (wL, hL) the size of chartRectLR and (wH, hH) that of
// chartRectHR, the overview and the chart view are aligned at the chart's top
// left corner: HR (x, y) is LR (x / k, hL - (hH - y) / k). The widget is
// (wL m, hL m) pixels with the overview's top at its top; the window shows
// (wH m / k, hH m / k) of it, so LR rows past hH / k fall off at the bottom.
//
// The cursor follows state: the closed hand while the box is dragged, the
// open hand while the pointer is over the box, else the arrow; while the
// pointer is over the box the chart window's cursor rects are disabled.
// Leaving the box, hiding the overview (its window collapsed) or a release
// that never comes (a modal alert took the mouse, the window lost focus)
// ends the drag and enables them again, so nothing is left behind.
//
// There is one overview per process. The chart selector gives it the tiles
// and the magnification after each opening; the main window controller lays
// out its window and redraws it on every scroll and resize of the chart.
//
// Example:
//   ZQSmallChartView overview(panel);
//   overview.setChartView(&chartView);
//   overview.setArcsTiles(chart->tilesLR());
//   overview.setMagnification(defaults.floatForKey("magnificationOfSmallChart"));
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTrackingRects.hpp"
#include "shell/SmallChartViewHooks.hpp"

#include "display/ZQChartView.hpp"

class ZQARCSTile;
class ZQChart;

class ZQSmallChartView : public QWidget,
                         public kh::SmallChartViewHooks,
                         private kh::QtTrackingRects::Owner {
  Q_OBJECT

 public:
  /// Magnification 1.0; observes "NewMainChart".
  explicit ZQSmallChartView(
      QWidget* parent = nullptr, kh::UserDefaults& defaults = kh::UserDefaults::standard(),
      kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter());
  ~ZQSmallChartView() override;

  /// The chart view the overview scrolls and whose visible rect the box
  /// shows (the layer view covers the chart view's document); not owned.
  void setChartView(ZQChartView* chartView) { chartView_ = chartView; }

  // --- Chart and tiles ---------------------------------------------------------------
  /// The shared chart, re-read on "NewMainChart" (null before the first).
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  void recogniseNewMainChart();
  const std::vector<std::shared_ptr<ZQARCSTile>>& arcsTiles() const { return arcsTiles_; }
  /// The chart's LR tiles (wrapped for drawing, never copied).
  void setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles);

  // --- Magnification and sizes --------------------------------------------------------
  float magnification() const override { return magnification_; }
  /// Stores the value and rescales the overview from the old one; a value
  /// that is not finite and above 0 is ignored with a log line.
  void setMagnification(float magnification) override;
  void zoomToNewMagnificationFrom(float previous);
  /// Line widths that keep their size on screen: the panel border
  /// "widthOfPanelBorders" / m, the box 4 / m.
  void setGraphicSizes(float magnification);
  void setNeedsDisplay() override { update(); }

  /// The overview's bounds size (wL, hL); zero without a chart.
  kh::Size boundsSize() const;
  /// The window's content size (wH m / k, hH m / k); without a chart, an
  /// empty overview of 200 x 150 m.
  kh::Size windowContentSize() const;
  /// d = m (hL - hH / k): how far the overview reaches below its window.
  float topAlignmentOffset() const { return topOffset_; }
  float boxLineWidth() const { return boxLineWidth_; }
  float panelBorderLineWidth() const { return panelBorderLineWidth_; }

  // --- The box ------------------------------------------------------------------------
  /// The box of a visible HR rect in overview coordinates.
  static kh::Rect boxForVisibleRect(kh::Rect visibleHR, double k, double hL, double hH);
  /// The chart view's visible origin that centres it on the overview point:
  /// (p.x k - W / 2, (p.y - d / m) k - H / 2) for the visible size (W, H);
  /// dOverMagnification is d / m, in overview units.
  static kh::Point centringOrigin(kh::Point p, double k, double dOverMagnification,
                                  kh::Size visibleSize);
  /// The box as last drawn (its tracking rect lies over it).
  kh::Rect boxRect() const { return box_; }
  bool dragging() const { return dragging_; }
  bool pointerInBox() const { return inBox_; }

  /// A widget point in overview coordinates and back.
  kh::Point overviewPoint(QPointF widgetPoint) const;
  QPointF widgetPoint(kh::Point overviewPoint) const;
  /// The part of the overview its widget shows, in overview coordinates.
  kh::Rect visibleOverviewRect() const;

  // The mouse, in overview coordinates (the Qt events come here).
  void mouseDown(kh::Point p);
  void mouseDragged(kh::Point p);
  void mouseUp(kh::Point p);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void mouseEntered(const kh::QtTrackingRects::Event& event) override;
  void mouseExited(const kh::QtTrackingRects::Event& event) override;
  void drawChart(QPainter& qPainter, const QRegion& region);
  void drawScrollBox(QPainter& qPainter);
  void setPointerInBox(bool inside);
  /// Ends a drag whose release never came, as that release would.
  void endLostRelease();
  void updateCursor();
  double hiLoScale() const;

  kh::UserDefaults& defaults_;
  kh::NotificationCenter& center_;
  QPointer<ZQChartView> chartView_;  // the window may delete it first
  std::shared_ptr<ZQChart> chart_;
  std::vector<std::shared_ptr<ZQARCSTile>> arcsTiles_;
  std::vector<QImage> tileImages_;
  float magnification_ = 1.0f;

  kh::QtTrackingRects trackingRects_;  // the one rect laid over the box
  int boxTag_ = 0;
  kh::Rect box_;
  float boxLineWidth_ = 4.0f;
  float panelBorderLineWidth_ = 1.0f;
  kh::Point lastMousePoint_;
  bool dragging_ = false;
  bool inBox_ = false;
  float topOffset_ = 0.0f;
};
