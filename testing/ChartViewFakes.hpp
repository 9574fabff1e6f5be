// ChartViewFakes.hpp: recording stand-ins for the chart view's neighbours
// (tests only; header-only, so keelhaven_testing itself stays free of Qt).
// Every call the chart view makes goes into one shared log, in order, as a
// short text ("dragPosition -3998.0,180002.0"), so a test states the calls it
// expects as a list. Also: a generated two-panel chart with tiles of known
// colours, and owners of every kind for rollovers.
//
// Example:
//   kh::fakes::ChartViewNeighbours n(view);   // connects the fakes to the view
//   n.layer.rollover = n.rolloverOn(n.waypoint);
//   ... press ...
//   EXPECT_EQ(n.log, (std::vector<std::string>{"startEschewing", "dragPosition 1.0,2.0"}));
#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ais/ZQAISShip.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQKHGraphic.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace kh::fakes {

using Log = std::vector<std::string>;

// Stands in for the objects around a chart view and gives it a small chart whose colours and
// coordinates can be worked out by hand. ChartViewNeighbours connects the fakes to a view, and its
// three layer fakes write to one log, so the order of calls across them can be checked; state that
// a test sets or inspects sits in public fields. GeneratedChartInView installs the generated chart
// as the shared chart before it makes the view and clears it afterwards. positionAt, pathThrough
// and rolloverOn build objects to place on that chart, and sendMouse turns document points into
// mouse events.
inline std::string pointText(kh::Point p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f,%.1f", double(p.x), double(p.y));
  return text;
}

// Holds the log by reference, so the log must outlive this object. Set rollover to choose what the
// view finds under the pointer; both rollover queries answer from that one field.
class RecordingLayerView : public ZQLayerViewInterface {
 public:
  explicit RecordingLayerView(Log& log) : log_(log) {}
  // Repaints are counted and kept out of the log, so their number does not change the list a test
  // expects.
  void drawRect(kh::QtPainter&, kh::Rect) override { ++draws; }
  // The null result means that no menu is offered; the log entry is the only trace of the request.
  QMenu* menuForEvent(kh::Point p) override {
    log_.push_back("menu " + pointText(p));
    return nullptr;
  }
  std::shared_ptr<ZQTrackingRect> rolloverTrackingRect() const override { return rollover; }
  bool showingRollover() const override { return rollover != nullptr; }
  void startEschewingTrackingRects() override { log_.push_back("startEschewing"); }
  void stopEschewingTrackingRects() override { log_.push_back("stopEschewing"); }
  void displayCoordinatesLabelAtPoint(kh::Point p) override {
    log_.push_back("coordinatesLabel " + pointText(p));
  }
  void displayRangeCircleLabelAtPoint(kh::Point) override { log_.push_back("rangeCircleLabel"); }
  void dismissTransientLabel() override { log_.push_back("dismissTransientLabel"); }
  void redrawGraphic(const std::shared_ptr<kh::Object>&) override {
    log_.push_back("redrawGraphic");
  }
  // The text shows whether a vessel was passed and whether it was the last, such as
  // "redrawAISSender vessel last", but not which vessel it was.
  void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool last) override {
    log_.push_back(std::string("redrawAISSender ") + (vessel ? "vessel" : "none") +
                   (last ? " last" : ""));
  }
  // Besides logging, this takes the range circle off the rollover's position, so a test can check
  // the position itself. Without a rollover, or with one that has no position, only the log
  // changes.
  void removeRangeCircle() override {
    log_.push_back("removeRangeCircle");
    if (rollover && rollover->position()) rollover->position()->setRangeCircle(nullptr);
  }
  void deletePosition() override { log_.push_back("deletePosition"); }
  void deletePath() override { log_.push_back("deletePath"); }
  bool temporarilyHideOurBoat() const override { return hideOurBoat; }
  // The value is stored as well as logged, so temporarilyHideOurBoat reports it from then on.
  void setTemporarilyHideOurBoat(bool value) override {
    hideOurBoat = value;
    log_.push_back(value ? "hideOurBoat" : "showOurBoat");
  }
  bool planningLayerVisible() const override { return planningVisible; }
  // std::to_string writes six decimals, so 1 is logged as "setGraphicSizes 1.000000", unlike the
  // one decimal of pointText.
  void setGraphicSizes(float m) override { log_.push_back("setGraphicSizes " + std::to_string(m)); }
  // The size goes through pointText as width and height: 512 by 384 becomes "setFrameSize
  // 512.0,384.0".
  void setFrameSize(kh::Size s) override {
    log_.push_back("setFrameSize " + pointText({s.width, s.height}));
  }
  void dismissFoundPositionLabel() override { log_.push_back("dismissFoundPositionLabel"); }
  void displayAISHistory() override { log_.push_back("displayAISHistory"); }
  void purgePermaLabels() override { log_.push_back("purgePermaLabels"); }
  void setNeedsDisplay() override { log_.push_back("layerNeedsDisplay"); }
  void dismissPermaLabelsForGraphic(const kh::Object*) override {
    log_.push_back("dismissPermaLabels");
  }

  // Null means that nothing is under the pointer.
  std::shared_ptr<ZQTrackingRect> rollover;
  bool planningVisible = true;
  bool hideOurBoat = false;
  int draws = 0;

 private:
  Log& log_;
};

// Actions are logged, while the state queries answer from public fields or with empty results and
// leave no entry. The log is held by reference and must outlive this object.
class RecordingPlanningLayer : public ZQPlanningLayerInterface {
 public:
  explicit RecordingPlanningLayer(Log& log) : log_(log) {}
  void dragPositionAtLonLat(kh::Point p) override {
    log_.push_back("dragPosition " + pointText(p));
  }
  void finishDraggingAtLonLat(kh::Point p) override {
    log_.push_back("finishDragging " + pointText(p));
  }
  void dragBearingFromPoint(kh::Point p) override { log_.push_back("dragBearing " + pointText(p)); }
  void finishDraggingBearing() override { log_.push_back("finishBearing"); }
  void appendToCurrentPathOfType(int type, kh::Point p) override {
    log_.push_back("appendPoint " + std::to_string(type) + " " + pointText(p));
  }
  // Gives back null, so code that asks for a waypoint gets none to work with; a test checks the
  // logged point instead.
  std::shared_ptr<ZQPosition> createWaypointAtLonLat(kh::Point p) override {
    log_.push_back("createWaypoint " + pointText(p));
    return nullptr;
  }
  // The first word tells this entry from the live layer's, as both write to the same log:
  // "planning quit" against "live quit". The report given back is a default one.
  kh::SaveReport willSleepWillQuit(bool quitting) override {
    log_.push_back(std::string("planning ") + (quitting ? "quit" : "sleep"));
    return {};
  }
  bool artificialTimeOn() const override { return artificialTime; }
  kh::Date supposedDate() const override { return {}; }
  void updateDiamondVisuals() override { log_.push_back("updateDiamondVisuals"); }
  bool artificialTime = false;
  std::vector<std::shared_ptr<ZQPath>> routesOnChart() const override { return {}; }
  std::vector<std::shared_ptr<ZQPath>> regionsOnChart() const override { return {}; }
  std::vector<std::shared_ptr<ZQPosition>> waypointsOnChart() const override { return {}; }
  std::shared_ptr<ZQPath> draggedRoute() const override { return nullptr; }
  void saveRoutes() override { log_.push_back("saveRoutes"); }
  void saveWaypoints() override { log_.push_back("saveWaypoints"); }
  void saveAllTidalData() override { log_.push_back("saveAllTidalData"); }
  void removeDiamondsFromLayerView() override { log_.push_back("removeDiamonds"); }
  void readDatumShifts() override { log_.push_back("readDatumShifts"); }
  void readRoutesRegionsAndWaypoints() override { log_.push_back("readRoutesRegionsAndWaypoints"); }
  void readTidalData() override { log_.push_back("readTidalData"); }
  void orderOutTideWindow() override { log_.push_back("orderOutTideWindow"); }

  std::shared_ptr<ZQLeg> draggedLeg() const override { return leg; }
  // A null waypoint is logged as "none" rather than dereferenced.
  void deleteWaypoint(const std::shared_ptr<ZQPosition>& w) override {
    log_.push_back(std::string("deleteWaypoint ") + (w ? w->localizedName() : "none"));
  }
  // The path's name follows the word, which tells this entry from the bare "deletePath" of
  // RecordingLayerView.
  void deletePath(const std::shared_ptr<ZQPath>& path) override {
    log_.push_back(std::string("deletePath ") + (path ? path->localizedName() : "none"));
  }
  void clearDraggedBearing() override { log_.push_back("clearDraggedBearing"); }
  void showCourseToSteerTab() override { log_.push_back("showCourseToSteerTab"); }

  std::shared_ptr<ZQLeg> leg;  // the dragged bearing's leg

 private:
  Log& log_;
};

/// An AIS target's vessel wrapper, and an own boat that is not the process's.
inline std::shared_ptr<ZQKHAISSender> aisTarget() {
  return ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
}
// Makes a new object on each call, so two fakes do not share a boat.
inline std::shared_ptr<ZQKHAISSender> anOwnBoat() {
  return std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
}

// Logs actions like the other layer fakes and holds the log by reference. The archive, the boat
// and the track from file are fields that a test fills in before the view asks for them.
class RecordingLiveLayer : public ZQLiveLayerInterface {
 public:
  explicit RecordingLiveLayer(Log& log) : log_(log) {}
  void addRangeCircle(const std::shared_ptr<ZQRangeCircle>&) override {
    log_.push_back("addRangeCircle");
  }
  void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>&) override {
    log_.push_back("liveRemoveRangeCircle");
  }
  void createBearingLineFromPoint(kh::Point p) override {
    log_.push_back("createBearingLine " + pointText(p));
  }
  void createFixAtLonLat(kh::Point p) override { log_.push_back("createFix " + pointText(p)); }
  kh::SaveReport willSleepWillQuit(bool quitting) override {
    log_.push_back(std::string("live ") + (quitting ? "quit" : "sleep"));
    return {};
  }
  void didWake() override { log_.push_back("live wake"); }
  void setInstrumentsWindowAlpha(double) override { log_.push_back("instrumentsAlpha"); }
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks() const override { return archived; }
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders() const override { return {}; }
  std::shared_ptr<ZQPosition> fixPosition() const override { return nullptr; }
  std::vector<std::shared_ptr<ZQBearing>> fixBearings() const override { return {}; }
  int fixMethod() const override { return 0; }
  /// An own boat of its own (not the process's), as tests set it.
  std::shared_ptr<ZQKHAISSender> ourBoat() const override { return boat; }
  void saveCurrentTrackWithBackup(bool backup) override {
    log_.push_back(backup ? "saveCurrentTrack backup" : "saveCurrentTrack");
  }
  // Does not give back null: with trackFromFile unset, each call makes a new empty track.
  std::shared_ptr<ZQTrack> currentTrackFromFile() override {
    log_.push_back("currentTrackFromFile");
    return trackFromFile ? trackFromFile : std::make_shared<ZQTrack>();
  }
  bool addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                           std::string_view archive) override {
    log_.push_back("addObjectsToArchive " + std::string(archive) + " " +
                   std::to_string(tracks.size()));
    // The tracks are added even when archiveSaves is false, so a test of a failed save can still
    // see what was handed over. archivedTracks returns this same list, including anything a test
    // put there beforehand.
    archived.insert(archived.end(), tracks.begin(), tracks.end());
    return archiveSaves;
  }
  // Only a test changes this answer; the two reading calls below are logged but do not set
  // archiveLoaded.
  bool archivedTracksLoaded() const override { return archiveLoaded; }
  void readArchiveFromFile(std::string_view archive) override {
    log_.push_back("readArchiveFromFile " + std::string(archive));
  }
  void loadArchivedTracksIfNecessary() override { log_.push_back("loadArchivedTracks"); }
  /// Puts the vessel at its last recorded point, with screen points for the
  /// shared chart, as the live layer does.
  void resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                             const std::shared_ptr<ZQPosition>& position, bool interim) override {
    // The suffixes show which arguments were given, such as "resetLegs at position interim".
    log_.push_back(std::string("resetLegs") + (position ? " at position" : "") +
                   (interim ? " interim" : ""));
    // Only a plain reset moves the vessel. With a position given, or for an interim reset, the
    // call is logged and nothing else happens.
    if (vessel && !position && !interim) ZQDefaultLiveLayer::putAtLastRecordedPosition(*vessel);
  }
  void refreshAISGraphicsForNewChart() override { log_.push_back("refreshAISGraphics"); }
  void refreshArchivedTracksGraphicsForNewChart() override {
    log_.push_back("refreshArchivedTracksGraphics");
  }
  void findBoat() override { log_.push_back("findBoat"); }

  std::shared_ptr<ZQKHAISSender> boat = anOwnBoat();
  std::shared_ptr<ZQTrack> trackFromFile;
  /// What addObjectsToArchive was given, and whether it saves.
  std::vector<std::shared_ptr<ZQTrack>> archived;
  // Set to false to make addObjectsToArchive report failure.
  bool archiveSaves = true;
  bool archiveLoaded = false;

  // Both names are logged, with "none" for a null, so an entry without either argument reads
  // "removePosition none from none".
  void removePosition(const std::shared_ptr<ZQPosition>& p,
                      const std::shared_ptr<ZQTrack>& track) override {
    log_.push_back(std::string("removePosition ") + (p ? p->localizedName() : "none") + " from " +
                   (track ? track->localizedName() : "none"));
  }
  // " follow" is added only when the flag is set, so a plain move ends after the point.
  void goToLonLat(kh::Point p, bool follow) override {
    log_.push_back("goTo " + pointText(p) + (follow ? " follow" : ""));
  }
  void clearFix() override { log_.push_back("clearFix"); }
  void confirmManualFix() override { log_.push_back("confirmManualFix"); }
  void showAISDetail(const std::shared_ptr<kh::Object>&) override {
    log_.push_back("showAISDetail");
  }

 private:
  Log& log_;
};

// Keeps modes, magnification and screening as real state, so the view reads back what it set.
// Unlike the layer fakes it takes its log as an optional pointer, and without one the calls change
// state but leave no entry.
class FakeMainWindow : public ZQMainWindowInterface {
 public:
  /// Records the selector's calls when given a log.
  explicit FakeMainWindow(Log* log = nullptr) : log_(log) {}
  // True when at least one bit of the mask is on: with modes 6, mask 2 gives true, mask 1 gives
  // false, and mask 0 always gives false.
  bool isInMode(int mask) const override { return (modes & mask) != 0; }
  float screening() const override { return screeningLevel; }
  float magnification() const override { return magnificationValue; }
  // The entry holds the mask that was passed, not the resulting modes; read the modes field for
  // those.
  void turnOnMode(int mask) override {
    modes |= mask;
    record("turnOnMode " + std::to_string(mask));
  }
  void turnOffMode(int mask) override {
    modes &= ~mask;
    record("turnOffMode " + std::to_string(mask));
  }
  // Two decimals are logged, so 0.5 gives "setMagnification 0.50".
  void setMagnification(float value) override {
    magnificationValue = value;
    char text[48];
    std::snprintf(text, sizeof text, "setMagnification %.2f", double(value));
    record(text);
  }
  void redrawSmallChartWindow() override { record("redrawSmallChartWindow"); }
  void redrawRelatedChartsWindow() override { record("redrawRelatedChartsWindow"); }
  void toggleRelatedChartsOpen() override { record("toggleRelatedChartsOpen"); }
  // Switches between 0 and 0.9, and any other positive level goes to 0 first. The call is counted
  // in screeningToggles and not logged.
  void toggleScreening() override {
    screeningLevel = screeningLevel > 0 ? 0.0f : 0.9f;
    ++screeningToggles;
  }
  // This overload leaves no log entry; a test reads magnificationValue and zoomCentre instead.
  void setMagnification(float value, kh::Point centre) override {
    magnificationValue = value;
    zoomCentre = centre;
  }
  float magnificationToFit() const override { return fit; }
  int modes = 0;
  float screeningLevel = 0.0f;
  float magnificationValue = 1.0f;
  // The answer of magnificationToFit is this fixed number and is not computed from any chart or
  // window size.
  float fit = 0.25f;
  kh::Point zoomCentre;
  int screeningToggles = 0;

 private:
  // Does nothing without a log, so callers need no test of their own.
  void record(std::string entry) {
    if (log_) log_->push_back(std::move(entry));
  }
  Log* log_;
};

// --- A generated chart ------------------------------------------------------------------

/// 4 x 3 tiles (512 x 384 high-resolution pixels). Panel 0 covers x 0..256
/// (scale 1:50000), panel 1 x 256..448 (1:20000), nothing x 448..512; the SDD
/// inset is the square (16, 16)-(48, 48). On both panels a pixel is a tenth of
/// a second of arc: lon = -4000 + x / 10, lat = 180000 + y / 10 (about 3.1 m).
/// Tile (x, y) is filled with tileColour(x, y), its top 8 rows with
/// tileTopColour, so an upside-down tile shows.
inline constexpr int kChartColumns = 4;
inline constexpr int kChartRows = 3;
// Tile (2, 1) gets red 40 + 120 = 160, green 50 + 70 = 120 and blue 200. Over the 4 x 3 grid red
// reaches 220 and green 190; a fifth column would give 280, which wraps to 24 in eight bits.
inline std::uint32_t tileColour(int x, int y) {
  return ZQARCSTileImage::rgb32(std::uint8_t(40 + 60 * x), std::uint8_t(50 + 70 * y), 200);
}
// It has no blue while every tileColour has 200, so the top rows stand out on each tile.
inline constexpr std::uint32_t kTileTopColour = 0xFFFF0000u;  // red
inline constexpr int kTileTopRows = 8;

// The first pair is the origin of the input, the second the origin of the output, and the last two
// are the factors for x and y, as the two calls in generatedPanel show. The values become decimal
// text with six decimals, so 0.1 is stored as "0.100000".
inline std::vector<std::string> linearSet(double c0, double c1, double c2, double c3, double c5,
                                          double c16) {
  // The set keeps its full length of 26, with "0" in every place that is not assigned below.
  std::vector<std::string> c(26, "0");
  c[0] = std::to_string(c0);
  c[1] = std::to_string(c1);
  c[2] = std::to_string(c2);
  c[3] = std::to_string(c3);
  c[5] = std::to_string(c5);
  c[16] = std::to_string(c16);
  return c;
}

// Panels differ only in border and scale. They share one conversion, so a pixel has the same
// longitude and latitude on either: (100, 50) is -3990, 180005. generatedLonLat relies on this and
// takes no panel.
inline std::shared_ptr<ZQARCSPanel> generatedPanel(kh::Rect border, std::int32_t scale) {
  auto panel = std::make_shared<ZQARCSPanel>();
  // Local to pixel: x = 10 (lon + 4000), y = 10 (lat - 180000); pixel to local
  // the inverse. The WGS84 sets are left out: the shift is unknown.
  panel->setPositionConversionCoefficients(
      {linearSet(-4000, 180000, 0, 0, 10, -10), linearSet(0, 0, -4000, 180000, 0.1, -0.1), {}, {}});
  panel->setShiftToLocalMinsN("9999999");
  panel->setShiftToLocalMinsE("9999999");
  panel->setSscale(scale);
  panel->setPanelBorderHR(std::make_shared<kh::BezierPath>(kh::BezierPath::withRect(border)));
  return panel;
}

// Every call builds a separate chart with its own panels and tile images, so a test may change one
// freely. The chart is not made the shared chart here; GeneratedChartInView does that.
inline std::shared_ptr<ZQChart> generatedChart() {
  auto chart = std::make_shared<ZQChart>();
  chart->setChartNumber("2000");
  chart->setXPixelsHR(kChartColumns * 128);
  chart->setYPixelsHR(kChartRows * 128);
  chart->setPanels(
      {generatedPanel({{0, 0}, {256, 384}}, 50000), generatedPanel({{256, 0}, {192, 384}}, 20000)});
  chart->setPanelBorderSDD(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{16, 16}, {32, 32}})));
  std::vector<std::shared_ptr<ZQARCSTile>> tiles;
  // Rows run from the highest y down, so the list starts with tile (0, 2) and ends with (3, 0).
  // Tile (x, y) is at index (2 - y) * 4 + x, which puts (1, 0) at 9.
  for (int y = kChartRows - 1; y >= 0; --y) {
    for (int x = 0; x < kChartColumns; ++x) {
      // Each tile needs an image of its own, because its pixels are painted over next.
      auto image = ZQARCSTileImage::filled(tileColour(x, y));
      std::uint32_t* pixels = image->pixels();
      // A row is 128 pixels, so the first 8 * 128 = 1024 pixels in memory are the top rows.
      for (int p = 0; p < 128 * kTileTopRows; ++p) pixels[p] = kTileTopColour;
      auto tile = std::make_shared<ZQARCSTile>(x, y, 0, 0);
      tile->setImage(image);
      tiles.push_back(tile);
    }
  }
  chart->setTilesHR(tiles);
  chart->switchToPanelIndex(0);
  return chart;
}

/// The local lon/lat of a chart pixel on the generated chart.
inline kh::Point generatedLonLat(kh::Point p) {
  // Must agree with the coefficients in generatedPanel; if one changes, the other has to follow.
  // Pixel (256, 128) gives -3974.4, 180012.8.
  return {-4000 + p.x / 10, 180000 + p.y / 10};
}

/// A position at a chart pixel of the generated chart, with its screen points.
inline std::shared_ptr<ZQPosition> positionAt(kh::Point pixel, int type = kZQGraphicWaypoint) {
  auto position = std::make_shared<ZQPosition>(type, 0, true);
  const kh::Point lonLat = generatedLonLat(pixel);
  position->setLon(lonLat.x);
  position->setLat(lonLat.y);
  ZQScreenPoint point;
  point.setXyPointHR(pixel);
  // The screen points are set straight from the pixel and not computed from lon and lat, so the
  // two agree only on the generated chart. Both entries hold the same pixel.
  position->setScreenPoints({point, point});
  return position;
}

/// A route or region through the pixels.
inline std::shared_ptr<ZQPath> pathThrough(int type, const std::vector<kh::Point>& pixels) {
  // Positions keep the order of the pixels, and an empty list gives a path without positions. The
  // points are made as route points even when the path's type is a region.
  auto path = std::make_shared<ZQPath>(type, 0, true);
  ZQPath::PositionList positions;
  for (kh::Point p : pixels) positions.push_back(positionAt(p, kZQGraphicRoutePoint));
  path->setPositions(positions);
  return path;
}

/// The rollover of one of an owner's positions.
inline std::shared_ptr<ZQTrackingRect> rolloverOn(std::shared_ptr<kh::Object> owner,
                                                  std::shared_ptr<ZQPosition> position,
                                                  int index = 0) {
  return std::make_shared<ZQTrackingRect>(std::move(owner), std::move(position), false, index, 0);
}

/// The generated chart as the shared chart, in a chart view of the size that
/// is shown and sized to the chart by its default main window; the shared
/// chart is cleared again at the end.
struct GeneratedChartInView {
  GeneratedChartInView(kh::UserDefaults& defaults, kh::NotificationCenter& center,
                       kh::AlertPresenter* alerts = nullptr, QSize size = QSize(640, 520))
      : chart(generatedChart()) {
    // The shared chart is in place before the view is built, so whatever the view reads from it,
    // from its constructor on, belongs to this chart.
    ZQChart::replaceSharedChartWithChart(chart);
    view = std::make_unique<ZQChartView>(nullptr, defaults, center, alerts);
    view->resize(size);
    view->show();
    // Posted only once the view exists, because a notification reaches just the observers
    // registered at that moment.
    center.postNotificationName(kZQNNewMainChart);
    view->setArcsTiles(chart->tilesHR());
  }
  ~GeneratedChartInView() {
    // The view goes first, while the shared chart is still set, so it does not run its own cleanup
    // after the chart has been cleared.
    view.reset();
    ZQChart::replaceSharedChartWithChart(nullptr);
  }
  GeneratedChartInView(const GeneratedChartInView&) = delete;
  GeneratedChartInView& operator=(const GeneratedChartInView&) = delete;

  std::shared_ptr<ZQChart> chart;
  std::unique_ptr<ZQChartView> view;
};

/// A mouse event at a point of the view's document, sent to its viewport.
inline void sendMouse(ZQChartView& view, QEvent::Type type, kh::Point p, Qt::KeyboardModifiers mods,
                      Qt::MouseButtons buttons, Qt::MouseButton button = Qt::LeftButton) {
  // Tests give points in document coordinates, which stay the same however the view is scrolled or
  // zoomed, while Qt expects a position within the viewport.
  const QPointF local = view.convertToViewport(p);
  // The caller states the buttons held, following Qt's rule: a press includes the button that went
  // down, a release leaves out the one that came up.
  QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, mods);
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // its effects are visible when this returns.
  QApplication::sendEvent(view.viewport(), &event);
}

/// The fakes, connected to the view for their lifetime.
struct ChartViewNeighbours {
  // The view gets plain pointers to members of this object, so the view must outlive it. Declare
  // this after the view, and it is destroyed first.
  explicit ChartViewNeighbours(ZQChartView& view)
      : view_(view), layer(log), planning(log), live(log) {
    view.setLayerView(&layer);
    view.setPlanningLayerController(&planning);
    view.setLiveLayerController(&live);
    view.setInterfaceController(&mainWindow);
  }
  // Disconnects all four before the members are destroyed, so that the view is not left with
  // pointers to dead fakes.
  ~ChartViewNeighbours() {
    view_.setLayerView(nullptr);
    view_.setPlanningLayerController(nullptr);
    view_.setLiveLayerController(nullptr);
    view_.setInterfaceController(nullptr);
  }
  // A copy would have its own fakes while the view still pointed at the first ones, and its
  // destructor would disconnect them too early.
  ChartViewNeighbours(const ChartViewNeighbours&) = delete;
  ChartViewNeighbours& operator=(const ChartViewNeighbours&) = delete;

  ZQChartView& view_;
  // Declared before the fakes because members are built in this order and destroyed in reverse,
  // and the three layers hold references to the log.
  Log log;
  RecordingLayerView layer;
  RecordingPlanningLayer planning;
  RecordingLiveLayer live;
  // Made without a log, so main window calls do not appear in log; check its fields instead.
  FakeMainWindow mainWindow;
};

}  // namespace kh::fakes
