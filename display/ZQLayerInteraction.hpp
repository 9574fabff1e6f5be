// ZQLayerInteraction.hpp: the layer view's labels, hit-testing and context
// menu together, as the layer view reaches them: its redraws and drawing
// passes through ZQLayerLabels (found-position and rollover labels, name
// flags, having the rects rebuilt), and the chart view, the main window and
// the controllers through the operations below, which the layer view passes
// on. It follows the chart view's scrolling (the tracking rects' settle and
// the name flags' recycling) and registers the layer's cursor rects.
//
// The parts: ZQCalloutLabels (the five kinds of label and their placement),
// ZQLayerTracking (tracking rects, the rollover, withholding and scrolling),
// ZQChartMenu with its Qt menu (ZQChartMenuAdapter), the texts
// (ZQLabelTexts), all sharing one ZQLayerContext.
//
// Example:
//   ZQLayerInteraction interaction(chartView, redraw, defaults);
//   interaction.context().setContents([this] { return contents(); });
//   redraw.setLabels(&interaction);
//   QMenu* menu = interaction.menuForEvent(p);   // the layer view's menuForEvent
#pragma once

#include <QMetaObject>

#include <memory>

#include "display/ZQCalloutLabels.hpp"
#include "display/ZQChartMenu.hpp"
#include "display/ZQChartMenuAdapter.hpp"
#include "display/ZQLayerContext.hpp"
#include "display/ZQLayerLabels.hpp"
#include "display/ZQLayerTracking.hpp"

class ZQChartView;
class ZQLayerRedraw;
class QMenu;
namespace kh {
class UserDefaults;
}

class ZQLayerInteraction : public ZQLayerLabels {
 public:
  ZQLayerInteraction(ZQChartView& chartView, ZQLayerRedraw& redraw, kh::UserDefaults& defaults);
  ~ZQLayerInteraction() override;
  ZQLayerInteraction(const ZQLayerInteraction&) = delete;
  ZQLayerInteraction& operator=(const ZQLayerInteraction&) = delete;

  ZQLayerContext& context() { return context_; }
  ZQCalloutLabels& labels() { return labels_; }
  ZQLayerTracking& tracking() { return tracking_; }
  ZQChartMenu& menu() { return menu_; }
  ZQChartMenuAdapter& menuAdapter() { return adapter_; }

  // --- ZQLayerLabels: what the redraws and drawing passes call -----------------------------
  void displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                    const std::shared_ptr<kh::Object>& parent) override;
  void displayRolloverLabel() override;
  const ZQPosition* rolloverPosition() const override;
  const kh::Object* rolloverUltimateParentGraphic() const override;
  void prepareLabelForPosition(const std::shared_ptr<ZQPosition>& position,
                               const std::shared_ptr<kh::Object>& parent, kh::Point viewPoint,
                               int panelIndex, const kh::Color& fill,
                               const kh::Color& stroke) override;
  void redisplayAffectedPermaLabels() override;
  void purgePermaLabels() override;
  void dismissPermaLabelsForGraphic(const kh::Object* graphic) override;
  void invalidateCursorRects() override;
  /// The name flags that meet the rect, at the end of the layer's drawing pass.
  void drawPermaLabels(kh::QtPainter& painter, kh::Rect dirtyRect);

  // --- What the chart view asks of the layer view ---------------------------------------------
  /// The context menu for a right click there (kept until the next), or null.
  QMenu* menuForEvent(kh::Point viewPoint);
  std::shared_ptr<ZQTrackingRect> rolloverTrackingRect() const;
  bool showingRollover() const;
  void startEschewingTrackingRects();
  void stopEschewingTrackingRects();
  void displayCoordinatesLabelAtPoint(kh::Point viewPoint);
  void displayRangeCircleLabelAtPoint(kh::Point viewPoint);
  void dismissTransientLabel();
  void removeRangeCircle();
  void deletePosition();
  void deletePath();

  // --- What the main window and the controllers ask --------------------------------------------
  void dismissFoundPositionLabel();
  void displayBearingLabel();
  void convertBearingLabelToCTSLabel();
  void displayCTSLabel();
  void dismissCTSLabel();
  void displayAISHistory();
  void dismissAISHistory();
  void setNewlyAddedPosition(std::shared_ptr<ZQPosition> position);
  /// The layer's go-to command at the last right click.
  void goToPointAndFollow(bool follow);
  kh::Point scrollToCentreAISSender(const ZQKHAISSender& vessel);
  double trackSmoothingAngleTolerance() const;
  double trackSmoothingDistanceTolerance() const;

 private:
  ZQLayerContext context_;
  ZQCalloutLabels labels_;
  ZQLayerTracking tracking_;
  ZQChartMenu menu_;
  ZQChartMenuAdapter adapter_;
  QMetaObject::Connection scrolling_;
};
