// ZQNoteView.hpp: the chart-note browser's view of the whole chart: every
// high-resolution tile at (128 x, 128 y) in chart pixels (y upwards, one
// pixel a point), with the outline of the selected note stroked over it in
// the panel-border colour and width. The browser sizes it to the chart's
// chartRectHR and scrolls it to the note.
//
// Example:
//   ZQNoteView view;
//   view.resize(chart->xPixelsHR(), chart->yPixelsHR());
//   view.setArcsTiles(chart->tilesHR());
//   view.setNoteBorder(note->notePath());
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/UserDefaults.hpp"

class ZQARCSTile;
namespace kh {
class BezierPath;
}

class ZQNoteView : public QWidget {
  Q_OBJECT

 public:
  explicit ZQNoteView(QWidget* parent = nullptr,
                      kh::UserDefaults& defaults = kh::UserDefaults::standard());
  ~ZQNoteView() override;

  const std::vector<std::shared_ptr<ZQARCSTile>>& arcsTiles() const { return arcsTiles_; }
  /// The chart's HR tiles (wrapped for drawing, never copied).
  void setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles);
  const std::shared_ptr<kh::BezierPath>& noteBorder() const { return noteBorder_; }
  /// The note's outline in HR chart pixels; null draws none.
  void setNoteBorder(std::shared_ptr<kh::BezierPath> border);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  kh::UserDefaults& defaults_;
  std::vector<std::shared_ptr<ZQARCSTile>> arcsTiles_;
  std::vector<QImage> tileImages_;
  std::shared_ptr<kh::BezierPath> noteBorder_;
};
