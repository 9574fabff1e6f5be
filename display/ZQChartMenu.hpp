// ZQChartMenu.hpp: the chart's context menu as a plain model, and the
// commands it offers. A right click on a chart panel gives a menu for that
// point and for the rollover under the pointer: related charts there, a new
// waypoint, locking, hiding and deleting the point or its route, region or
// track point, go-to navigation while the boat is navigating, the point's
// range circle, and over-zooming. Every item is validated as it is built
// (titles such as "Lock Waypoint" or "Delete Region", check marks, the
// deletion rules of the rollover's record). The Delete key's commands are
// the same deletions.
//
// The menu's commands act on the rollover the menu was built for and on the
// point clicked, even after the pointer moved onto the menu. A deletion acts
// on what is still there: the point is looked up in its path when the
// command runs, and a point, waypoint or path no longer listed only beeps.
//
// A Qt menu is made of the items by ZQChartMenuAdapter.
//
// Example:
//   ZQChartMenu menu(context, tracking, labels);
//   if (auto items = menu.menuForEvent(p))
//     for (const ZQChartMenuItem& item : *items) ... item.title, item.enabled ...
//   menu.perform(ZQChartMenuAction::addWaypoint);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.hpp"

class ZQCalloutLabels;
class ZQLayerContext;
class ZQLayerTracking;
class ZQTrackingRect;

enum class ZQChartMenuAction {
  none,  // a separator
  showRelatedCharts,
  addWaypoint,
  toggleLockPosition,
  toggleLockPath,
  hidePath,
  deletePosition,
  deletePath,
  goToPoint,
  goToPointAndFollow,
  zoomToRangeCircle,
  toggleEntryAlarm,
  toggleExitAlarm,
  removeRangeCircle,
  toggleScreening,
};

struct ZQChartMenuItem {
  std::string title;  // empty for a separator
  ZQChartMenuAction action = ZQChartMenuAction::none;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  friend bool operator==(const ZQChartMenuItem&, const ZQChartMenuItem&) = default;
};

class ZQChartMenu {
 public:
  ZQChartMenu(ZQLayerContext& context, ZQLayerTracking& tracking, ZQCalloutLabels& labels);
  ~ZQChartMenu();
  ZQChartMenu(const ZQChartMenu&) = delete;
  ZQChartMenu& operator=(const ZQChartMenu&) = delete;

  /// The validated items for a right click at the view point; nullopt (no
  /// menu) without a chart or off every panel (the SDD inset included).
  /// Ends the Shift read-out.
  std::optional<std::vector<ZQChartMenuItem>> menuForEvent(kh::Point viewPoint);
  /// Sets the item's title, check mark and enabled state for the menu's rollover.
  void validateMenuItem(ZQChartMenuItem& item) const;
  /// Runs the item's command.
  void perform(ZQChartMenuAction action);
  /// The Qt menu opens and closes: the rollover stays while it shows and is
  /// checked against the pointer on the turn after it closes (its command has run).
  void menuWillShow();
  void menuDidHide();
  /// The point of the last right click, in the chart view's coordinates.
  kh::Point cursorXY() const { return cursorXY_; }

  // --- Commands -----------------------------------------------------------------------
  void showRelatedCharts();
  /// Ends the related-charts hold (interaction mode 1024), 10 s after it began.
  void unblockRelatedCharts();
  void addWaypoint();
  void toggleLockPosition();
  void toggleLockPath();
  void hidePath();
  /// The rollover's point (the Delete key too; beeps when the rules forbid it).
  void deletePosition();
  /// The rollover's route or region (Shift-Delete too).
  void deletePath();
  void goToPointAndFollow(bool follow);
  void zoomToRangeCircle();
  void toggleEntryAlarm();
  void toggleExitAlarm();
  void removeRangeCircle();
  void toggleScreening();

 private:
  /// The rollover the commands act on: the menu's for a command chosen from
  /// it, else the current one (the Delete key).
  std::shared_ptr<ZQTrackingRect> rollover() const;
  /// Makes the panel under cursorXY active; its index, or nullopt off every panel.
  std::optional<int> activatePanelAtCursor() const;
  void dismissTransientLabel();

  ZQLayerContext& context_;
  ZQLayerTracking& tracking_;
  ZQCalloutLabels& labels_;
  kh::Point cursorXY_;
  std::shared_ptr<ZQTrackingRect> menuRollover_;  // the rollover the last menu was built for
  bool performing_ = false;                       // a command chosen from the menu runs
};
