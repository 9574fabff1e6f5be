// ZQGPXPanels.hpp: the GPX commands' file panels on Qt: window-modal file
// dialogs on the chart window (the program's own dialogs, so every platform
// shows the same). The open panel lists folders and the files whose names end
// in ".gpx" in any case; the save panel shows the message and the four export
// boxes (waypoints, routes, the current track, the archived tracks) below its
// fields, allows new folders and appends ".gpx" to a name without it.
//
// Example (shell/main.cpp):
//   ZQGPXPanels panels(&window);
//   planningConnections.gpxPanels = &panels;
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <string_view>

#include "shell/ZQPlanningWindows.hpp"

class ZQGPXPanels final : public kh::GPXPanels {
 public:
  explicit ZQGPXPanels(QWidget* window);

  void runOpenPanel(std::function<void(std::optional<std::filesystem::path>)> done) override;
  void runSavePanel(const std::string& message, ExportBoxes boxes,
                    std::function<void(std::optional<SaveChoice>)> done) override;

  /// Whether the name ends in ".gpx", ignoring case.
  static bool isGPXFileName(std::string_view name);
  /// The path with ".gpx" appended unless it ends so already (in any case).
  static std::filesystem::path withGPXExtension(std::filesystem::path path);
  /// The box titles, by tag.
  static constexpr const char* kBoxTitles[4] = {"Waypoints", "Routes", "Current track",
                                                "Archived tracks"};

  /// The panel shown now, or null (tests).
  QFileDialog* shownPanel_() const { return shown_; }

 private:
  QPointer<QWidget> window_;
  QPointer<QFileDialog> shown_;
};
