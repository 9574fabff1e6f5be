// ZQLayerView.hpp: the layer of plotted objects over the chart. It draws, in
// the chart view's viewport after the tiles and in the same coordinates
// (high-resolution chart pixels, y up), the active panel's border; the
// planning layer (routes, regions, waypoints); the live layer (the active
// leg's route, the own boat with its track and projected leg); archived
// tracks; AIS targets and one target's sighting history; the fix, its hand
// bearings and the dragged bearing line.
//
// A drawing pass builds nothing: every object holds its per-panel caches
// (ZQLayerCaches, each entry's QPainterPath made once when built) and a pass
// sets colours, clips to each panel's border in turn, and strokes or fills
// the entries whose padded bounds meet the rects being drawn. The redraw
// operations (ZQLayerRedraw) rebuild the caches and mark the old and new
// areas on the chart view. Colours are read from the settings at each pass.
//
// It is the chart view's layer view (ZQLayerViewInterface) and the tidal
// diamonds' view (ZQDiamondView). The callout labels, name flags, rollover,
// hit-testing and context menu are its ZQLayerInteraction's, which the
// redraws reach as their ZQLayerLabels.
//
// Example:
//   ZQLayerView layer(chartView);
//   layer.awakeFromNib();                 // observers
//   chartView.setLayerView(&layer);
//   layer.setGraphicSizes(1.0f);          // the main window, before anything is drawn
//   layer.redrawGraphic(waypoint);        // after a change
#pragma once

#include <QImage>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

#include "display/ZQGraphicSizes.hpp"
#include "display/ZQLayerCaches.hpp"
#include "display/ZQLayerLabels.hpp"
#include "display/ZQLayerRedraw.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQMarkerSprites.hpp"
#include "display/ZQRedrawSink.hpp"
#include "display/ZQSettingColours.hpp"
#include "live/ZQVesselImage.hpp"
#include "navigation/ZQDiamondView.hpp"
#include "platform/Color.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"

class ZQBlackBox;
class ZQDiamondButton;
class ZQLabelView;
class ZQLayerInteraction;
class ZQLeg;

class ZQLayerView : public ZQLayerViewInterface, public ZQDiamondView, private ZQRedrawSink {
 public:
  /// Takes the user defaults, the shared formatter and the own boat, and
  /// becomes the process's layer view.
  explicit ZQLayerView(ZQChartView& chartView,
                       kh::UserDefaults& defaults = kh::UserDefaults::standard(),
                       kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter());
  ~ZQLayerView() override;
  ZQLayerView(const ZQLayerView&) = delete;
  ZQLayerView& operator=(const ZQLayerView&) = delete;

  /// The layer view made last (null before one, and after it is gone).
  static ZQLayerView* layerView();
  /// Observes "NewMainChart" and "VisibilityChanged".
  void awakeFromNib();
  void recogniseNewMainChart();

  // --- Fields ---------------------------------------------------------------------------
  ZQChartView& chartView() const { return chartView_; }
  /// The shared open chart, null until the first "NewMainChart".
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  const std::shared_ptr<ZQKHAISSender>& ourBoat() const { return caches_.ourBoat(); }
  /// The process's own boat unless a test gives another.
  void setOurBoat(std::shared_ptr<ZQKHAISSender> boat) { caches_.setOurBoat(std::move(boat)); }
  const ZQBlackBox& blackBox() const { return *blackBox_; }
  kh::UserDefaults& defaults() const { return defaults_; }
  const ZQGraphicSizes& sizes() const { return caches_.sizes(); }
  ZQLayerCaches& caches() { return caches_; }
  ZQLayerRedraw& redraw() { return redraw_; }
  /// The floating overview and related-charts windows (outlets; not owned),
  /// which callout labels keep clear of.
  void setSmallChartWindow(QWidget* window);
  void setRelatedChartsWindow(QWidget* window);
  QWidget* smallChartWindow() const;
  QWidget* relatedChartsWindow() const;
  /// The labels, tracking rects and context menu.
  ZQLayerInteraction& interaction() { return *interaction_; }
  /// Where the context menu was opened, in view coordinates.
  kh::Point cursorXY() const;
  const std::shared_ptr<ZQPosition>& newlyAddedPosition() const;
  void setNewlyAddedPosition(std::shared_ptr<ZQPosition> p);
  const std::shared_ptr<ZQPosition>& foundPosition() const { return redraw_.foundPosition(); }
  const std::shared_ptr<kh::Object>& foundParentGraphic() const {
    return redraw_.foundParentGraphic();
  }
  /// The AIS target (ZQAISSender) whose sighting history is shown.
  std::shared_ptr<kh::Object> aisSenderWithHistory() const;
  void setAisSenderWithHistory(std::shared_ptr<kh::Object> s);
  /// The historical copies of that target; empty while no history is shown.
  const std::vector<std::shared_ptr<ZQKHAISSender>>& aisHistoryReps() const {
    return redraw_.aisHistoryReps();
  }
  bool eschewTrackingRects() const;

  // --- Settings ---------------------------------------------------------------------------
  bool planningLayerVisible() const override;
  /// "liveLayerVisible", and NO while the own boat is temporarily hidden.
  bool liveLayerVisible() const;
  bool archiveLayerVisible() const;
  bool aisLayerVisible() const;
  /// The main window's magnification (1.0 at 100 %).
  double magnification() const override;
  /// widthOfThickLines.
  double trackWidth() const { return caches_.trackWidth(); }

  // --- Drawing (ZQLayerViewInterface) ---------------------------------------------------------
  void drawRect(kh::QtPainter& painter, kh::Rect dirtyRect) override;
  /// YES: every path is stroked and filled by Qt as it stands, without the
  /// pass's pictures and tiled outlines; the reference their look is
  /// checked against (tests, benchmark). NO (the default) in the program.
  void setDrawsPlainly(bool plainly) { drawsPlainly_ = plainly; }
  /// The small marks' pictures (how the last pass drew them).
  const ZQMarkerSprites& markerSprites() const { return sprites_; }

  // --- Sizes and redraws ----------------------------------------------------------------------
  /// The sizes for the magnification and every size-dependent cache rebuilt
  /// from the planning and live layers' lists. Marks nothing.
  void setGraphicSizes(float magnification) override;
  /// Nothing: the layer draws in the chart view itself, at the chart's size.
  void setFrameSize(kh::Size) override {}
  void setNeedsDisplay() override;
  void redrawGraphic(const std::shared_ptr<kh::Object>& graphic) override;
  void redrawTrack(ZQTrack* track, bool lastSegmentOnly, bool archived);
  /// A vessel wrapper (anything else is ignored); the own boat is followed.
  void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool lastSegmentOnly) override;
  void redrawAISHistory();
  /// Brings the vessel into view while "scrollChartWithPosition" is on and no
  /// mouse action runs, making the panel under it active; returns its point
  /// on the largest-scale panel holding it.
  kh::Point scrollToCentreAISSender(ZQKHAISSender& vessel);

  // --- The rest of the chart view's interface ---------------------------------------------------
  QMenu* menuForEvent(kh::Point viewPoint) override;
  std::shared_ptr<ZQTrackingRect> rolloverTrackingRect() const override;
  bool showingRollover() const override;
  void startEschewingTrackingRects() override;
  void stopEschewingTrackingRects() override;
  void displayCoordinatesLabelAtPoint(kh::Point viewPoint) override;
  void displayRangeCircleLabelAtPoint(kh::Point viewPoint) override;
  void dismissTransientLabel() override;
  void removeRangeCircle() override;
  void deletePosition() override;
  void deletePath() override;
  bool temporarilyHideOurBoat() const override { return temporarilyHideOurBoat_; }
  void setTemporarilyHideOurBoat(bool value) override { temporarilyHideOurBoat_ = value; }
  void dismissPermaLabelsForGraphic(const kh::Object* graphic) override;

  // --- Labels, as the main window and the controllers ask ---------------------------------------
  void displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                    const std::shared_ptr<kh::Object>& parent);
  /// Null while none is shown.
  ZQLabelView* foundPositionLabel();
  void dismissFoundPositionLabel() override;
  void displayBearingLabel();
  void convertBearingLabelToCTSLabel();
  void displayCTSLabel();
  void dismissCTSLabel();
  ZQLabelView* ctsLabel();
  /// The history's sightings redrawn and labelled, the last brought into view.
  void displayAISHistory() override;
  void dismissAISHistory();
  void purgePermaLabels() override;
  /// The layer's go-to command at the last right click.
  void goToPointAndFollow(bool follow);
  /// The live track's smoothing tolerances: degrees, and NM.
  double trackSmoothingAngleTolerance() const;
  double trackSmoothingDistanceTolerance() const;

  // --- Tidal diamonds (ZQDiamondView) -----------------------------------------------------------
  void setNeedsDisplayInRect(kh::Rect rect) override;
  /// Puts the diamond's button on the chart view, following the view.
  void addDiamondButton(const std::shared_ptr<ZQDiamond>& diamond);
  void removeDiamondButton(ZQDiamond& diamond) override;

 private:
  // The drawing pass (ZQLayerView+Drawing.cpp).
  struct Pass;
  void drawPanelBorder(Pass& pass, kh::Rect rect);
  void drawPaths(Pass& pass, const std::vector<std::shared_ptr<ZQPath>>& paths);
  void drawWaypoints(Pass& pass);
  void drawAISSender(Pass& pass, ZQKHAISSender& vessel, bool historical);
  void drawAISHistory(Pass& pass);
  void drawTrack(Pass& pass, const ZQTrack* track);
  void drawProjectedLeg(Pass& pass, const ZQLeg* leg, const kh::Color& colour);
  void drawPosition(Pass& pass, const ZQPosition* position, const QImage* image, double opacity,
                    const kh::Color& ringColour);
  void drawFix(Pass& pass);
  void drawHandBearings(Pass& pass);
  void drawDraggedBearing(Pass& pass);
  const QImage& vesselImage(const ZQVesselImage& image);

  ZQLayerContents contents() const;

  ZQChartView& chartView_;
  kh::UserDefaults& defaults_;
  kh::NotificationCenter& center_;
  const ZQBlackBox* blackBox_;
  ZQLayerCaches caches_;
  ZQLayerRedraw redraw_;
  std::unique_ptr<ZQLayerInteraction> interaction_;
  ZQSettingColours colours_;
  ZQMarkerSprites sprites_;
  std::shared_ptr<ZQChart> chart_;
  bool temporarilyHideOurBoat_ = false;
  bool observing_ = false;
  bool drawsPlainly_ = false;
  std::map<ZQDiamond*, QPointer<ZQDiamondButton>> diamondButtons_;  // the viewport owns them
  std::map<std::pair<std::string, double>, QImage> vesselImages_;
};
