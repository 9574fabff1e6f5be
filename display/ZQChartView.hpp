// ZQChartView.hpp: the chart window's chart: the open chart's 128 x 128
// high-resolution tiles in a scroll view, optionally with the tiles of the
// last update picked out, a white veil while screening is on, and the layer
// of plotted objects drawn over them. It owns the mouse and the keys on the
// chart: hand scrolling, dragging waypoints and route or region points,
// Shift-drags of bearing lines, Option-drags that size range circles,
// Command-clicks that add points, fixes, bearing lines or a datum shift as the
// main window's interaction mode says, the Shift position read-out, the
// Delete key, and scrolling to a position.
//
// Coordinates are high-resolution chart pixels with y upwards: tile (x, y)
// covers (128 x, 128 y, 128, 128). The geometry (flip, zoom, scrolling,
// rounded tile edges) is kh::ScrollGeometry's; the scroll view is
// kh::QtScrollView. There is one chart view per process (chartView()).
//
// Neighbours are reached through small interfaces, each with a working
// default until the window layout connects the real one: the main window
// (ZQMainWindowInterface), the planning layer (ZQPlanningLayerInterface), the
// live layer (ZQLiveLayerInterface), the layer view (ZQLayerViewInterface)
// and the chart's palette (ZQPaletteTypeProvider).
//
// The mouse action in progress (chartMouseAction) moves only along these
// values: 0 none, 1 Shift read-out, 11 hand scroll, 21 point drag, 31/32/33
// bearing drags (from an empty point, from a position, adding a point), 41
// sizing a range circle. A press, drag or hand scroll whose release never
// comes (the window lost focus, a modal alert took the mouse) ends as a
// release at the last pointer position would. The cursor follows the state:
// the closed hand while hand scrolling, the big crosshair while Option or
// Command is held, else the rects' cursor or the open hand.
//
// Example:
//   ZQChartView view;
//   view.setArcsTiles(ZQChart::sharedChart()->tilesHR());
//   view.setDocumentSize(chart->chartRectHR().size);
//   view.scrollToPosition(position, 2);
#pragma once

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

#include "platform/AlertPresenter.hpp"
#include "platform/EventModifiers.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtScrollView.hpp"

class ZQARCSTile;
class ZQChart;
class ZQDefaultLayerView;
class ZQDefaultLiveLayer;
class ZQDefaultMainWindow;
class ZQDefaultPaletteType;
class ZQDefaultPlanningLayer;
class ZQLayerViewInterface;
class ZQLiveLayerInterface;
class ZQMainWindowInterface;
class ZQPaletteTypeProvider;
class ZQPlanningLayerInterface;
class ZQPosition;
class ZQRangeCircle;
class ZQTrackingRect;

/// The mouse actions on the chart (chartMouseAction).
inline constexpr int kZQMouseActionNone = 0;
inline constexpr int kZQMouseActionReadOut = 1;
inline constexpr int kZQMouseActionHandScroll = 11;
inline constexpr int kZQMouseActionPointDrag = 21;
inline constexpr int kZQMouseActionBearingFromPoint = 31;
inline constexpr int kZQMouseActionBearingFromPosition = 32;
inline constexpr int kZQMouseActionBearingAddingPoint = 33;
inline constexpr int kZQMouseActionRangeCircle = 41;

/// 10 m in NM: the least radius a range circle sized by dragging takes.
inline constexpr double kZQMinimumDraggedRangeCircleNM = 0.005399568034557235;

class ZQChartView : public kh::QtScrollView {
  Q_OBJECT

 public:
  /// Takes the user defaults, observes "NewMainChart" and becomes the
  /// process's chart view. A null presenter means the default one.
  explicit ZQChartView(QWidget* parent = nullptr,
                       kh::UserDefaults& defaults = kh::UserDefaults::standard(),
                       kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter(),
                       kh::AlertPresenter* alerts = nullptr);
  ~ZQChartView() override;

  /// The chart view made last (null before one, and after it is gone).
  static ZQChartView* chartView();
  /// Once the view is in its window: the window keeps its frame under
  /// "chartWindowFrame", and the open hand is the chart's cursor.
  void awakeFromNib();

  // --- Neighbours (connected by the window layout; not owned) -------------------
  void setLayerView(ZQLayerViewInterface* layerView);
  void setInterfaceController(ZQMainWindowInterface* controller);
  void setPlanningLayerController(ZQPlanningLayerInterface* controller);
  void setLiveLayerController(ZQLiveLayerInterface* controller);
  void setPaletteTypeProvider(const ZQPaletteTypeProvider* provider);
  ZQLayerViewInterface& layerView() const { return *layerView_; }
  ZQMainWindowInterface& interfaceController() const { return *interfaceController_; }
  ZQPlanningLayerInterface& planningLayerController() const { return *planningLayerController_; }
  ZQLiveLayerInterface& liveLayerController() const { return *liveLayerController_; }
  const ZQPaletteTypeProvider& paletteTypeProvider() const { return *paletteProvider_; }
  /// The defaults in use until others are connected.
  ZQDefaultMainWindow& defaultInterfaceController() const { return *defaultMainWindow_; }
  ZQDefaultPlanningLayer& defaultPlanningLayerController() const { return *defaultPlanning_; }
  ZQDefaultLiveLayer& defaultLiveLayerController() const { return *defaultLive_; }
  ZQDefaultLayerView& defaultLayerView() const { return *defaultLayerView_; }
  ZQDefaultPaletteType& defaultPaletteType() const { return *defaultPalette_; }

  // --- Chart and tiles -------------------------------------------------------------
  /// The shared open chart, set on "NewMainChart" (null before the first).
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  void recogniseNewMainChart();
  const std::vector<std::shared_ptr<ZQARCSTile>>& arcsTiles() const { return arcsTiles_; }
  /// The opened chart's high-resolution tiles (the chart selector, after each
  /// opening). Their images are wrapped for drawing, never copied.
  void setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles);
  kh::UserDefaults& defaults() const { return defaults_; }
  kh::AlertPresenter& alerts() const;

  // --- Mouse action ---------------------------------------------------------------
  int chartMouseAction() const { return chartMouseAction_; }
  /// The planning layer ends an abandoned bearing drag with 0; the layer
  /// view's context menu ends a read-out the same way.
  void setChartMouseAction(int action);
  /// Ends the Shift read-out's timer.
  void killPositionTimer();
  bool positionTimerRunning() const { return positionTimer_ != nullptr; }
  /// The read-out's step: the coordinates label at the pointer.
  void showPosition();
  /// The Delete key's command.
  void deleteBackward(kh::ModifierFlags flags);
  kh::Point dragStartPoint() const { return dragStartPoint_; }
  /// The pointer of the press or drag in progress (view coordinates); nullopt
  /// while no button is down.
  std::optional<kh::Point> pointerWhileButtonDown() const { return lastPointer_; }
  float scrollBoatXOffset() const { return scrollBoatXOffset_; }
  float scrollBoatYOffset() const { return scrollBoatYOffset_; }
  void setScrollBoatOffset(float x, float y);

  /// Whether a dragged distance (NM) is at least 10 m, the least radius a
  /// dragged range circle takes.
  static bool reachesMinimumRangeCircleRadius(double distanceNM) {
    return distanceNM >= kZQMinimumDraggedRangeCircleNM;
  }

  /// Scrolls to the position on the largest-scale panel holding it: behaviour
  /// 0 finds the point only, 1 follows the boat (less the hand-scroll
  /// offset), 2 shows a found object (no scroll when it is visible, else
  /// following is switched off). Returns the point, or (0, 0) when no panel
  /// holds the position.
  kh::Point scrollToPosition(const ZQPosition* position, int behaviour);

  /// Asks the layer view for its cursor rects again (the window's
  /// invalidateCursorRectsForView: on the layer view).
  void invalidateLayerViewCursorRects();
  /// What the window does for the layer view's cursor rects: registered by
  /// the layer view.
  void setLayerViewCursorClient(kh::QtTrackingRects::CursorClient* client);

  // --- For tests and the bench -------------------------------------------------------
  /// The pointer's place in the viewport as the read-out asks for it (the
  /// mouse location outside the event stream). Tests set a fixed one.
  void setPointerLocationSource(std::function<QPoint()> source) {
    pointerLocation_ = std::move(source);
  }
  /// Whether the big crosshair is held for Option or Command.
  bool showingBigCrosshair() const { return crosshair_; }
  /// How many tile images the last drawing pass drew.
  std::size_t lastPassTileCount() const { return lastPassTileCount_; }
  /// Whether a large paint straight into a picture is drawn in bands side by
  /// side (kh::QtBandedDrawing); on by default. How many bands the last
  /// drawing pass was drawn in (1: straight).
  void setDrawsInBands(bool on) { drawsInBands_ = on; }
  std::size_t lastPassBandCount() const { return lastPassBandCount_; }
  /// The tile images as drawn (wrapped, darkened copies made lazily).
  const QImage& tileImage(std::size_t index) const { return tileImages_[index]; }

 protected:
  void drawDocument(kh::QtPainter& painter, kh::Rect dirtyRect) override;
  QCursor cursorForState(std::optional<kh::Point> pointer) const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // The original's mouse and key handlers, in view coordinates.
  void mouseDown(kh::Point p, kh::ModifierFlags flags);
  void mouseDragged(kh::Point p);
  void mouseUp(kh::Point q, kh::ModifierFlags flags);
  void flagsChanged(kh::ModifierFlags flags);
  /// A release that never came: ends the action as a release there would.
  void endLostRelease();
  bool releaseIsPending() const;
  void commandClick(kh::Point lonLat, kh::Point q, kh::ModifierFlags flags);
  void finishRangeCircle();
  void redrawOwner(const std::shared_ptr<kh::Object>& owner);
  bool isLastPointOfPath(const ZQTrackingRect& rollover) const;
  void updateTileImages();
  void fillBeyondTheTiles(kh::QtPainter& painter) const;
  // The tiles, the screening and the layer view, banded or straight.
  void drawChart(kh::QtPainter& painter, kh::Rect dirtyRect);
  const QImage& darkenedTileImage(std::size_t index);
  int activePanelIndex() const;

  kh::UserDefaults& defaults_;
  kh::NotificationCenter& center_;
  kh::AlertPresenter* alerts_;
  std::unique_ptr<ZQDefaultMainWindow> defaultMainWindow_;
  std::unique_ptr<ZQDefaultPlanningLayer> defaultPlanning_;
  std::unique_ptr<ZQDefaultLiveLayer> defaultLive_;
  std::unique_ptr<ZQDefaultLayerView> defaultLayerView_;
  std::unique_ptr<ZQDefaultPaletteType> defaultPalette_;
  ZQLayerViewInterface* layerView_ = nullptr;
  ZQMainWindowInterface* interfaceController_ = nullptr;
  ZQPlanningLayerInterface* planningLayerController_ = nullptr;
  ZQLiveLayerInterface* liveLayerController_ = nullptr;
  const ZQPaletteTypeProvider* paletteProvider_ = nullptr;
  kh::QtTrackingRects::CursorClient* layerCursorClient_ = nullptr;

  std::shared_ptr<ZQChart> chart_;
  std::vector<std::shared_ptr<ZQARCSTile>> arcsTiles_;
  std::vector<QImage> tileImages_;
  std::vector<QImage> darkenedTiles_;  // made while "showUpdatedTiles" is on
  std::vector<int> tileGrid_;          // tile index by row * columns + column, -1 for none
  int tileColumns_ = 0, tileRows_ = 0;
  std::size_t lastPassTileCount_ = 0;
  bool drawsInBands_ = true;
  std::size_t lastPassBandCount_ = 1;
  std::vector<std::uint32_t> tileDrawnInPass_;  // the pass that last drew each tile
  std::uint32_t drawPass_ = 0;

  int chartMouseAction_ = kZQMouseActionNone;
  kh::TimerPtr positionTimer_;
  kh::Point dragStartPoint_;
  float scrollBoatXOffset_ = 0.0f;
  float scrollBoatYOffset_ = 0.0f;
  bool crosshair_ = false;
  std::optional<kh::Point> lastPointer_;  // view coordinates, while a button is down
  std::function<QPoint()> pointerLocation_;

  // The range circle an Option-press is sizing, and what it was before.
  std::shared_ptr<ZQTrackingRect> circleRollover_;
  std::shared_ptr<ZQRangeCircle> circle_;
  bool circleExisted_ = false;
  double circleOldRadius_ = 0.0;
};
