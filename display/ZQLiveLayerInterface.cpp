// ZQLiveLayerInterface.cpp: the live layer's default: the watched range
// circles and a fix made by clicking.
#include "display/ZQLiveLayerInterface.hpp"

#include <algorithm>

#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Log.hpp"

ZQDefaultLiveLayer::ZQDefaultLiveLayer(ZQChartView& chartView) : chartView_(chartView) {}

ZQDefaultLiveLayer::~ZQDefaultLiveLayer() = default;

void ZQDefaultLiveLayer::addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  if (!circle) return;
  if (std::find(rangeCircles_.begin(), rangeCircles_.end(), circle) == rangeCircles_.end())
    rangeCircles_.push_back(circle);
}

void ZQDefaultLiveLayer::removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) {
  std::erase(rangeCircles_, circle);
}

void ZQDefaultLiveLayer::createBearingLineFromPoint(kh::Point) {
  // No fix by hand bearings has been started, so no bearing line is selected.
  chartView_.alerts().beep();
}

void ZQDefaultLiveLayer::createFixAtLonLat(kh::Point lonLat) {
  const auto& chart = chartView_.chart();
  if (!chart) return;
  auto fix = std::make_shared<ZQPosition>(kZQGraphicFix, kZQPanelForLocalWGS84, true);
  fix->setName(std::string("Fix"));
  chart->setLonLatForPosition(fix.get(), lonLat);
  chart->createScreenPointsForPosition(fix.get());
  fix->setWhetherOnCurrentChart();
  if (fixPosition_) chartView_.layerView().redrawGraphic(fixPosition_);
  fixPosition_ = fix;
  chartView_.layerView().redrawGraphic(fix);
}

std::shared_ptr<ZQKHAISSender> ZQDefaultLiveLayer::ourBoat() const {
  return ZQKHAISSender::ourBoat();
}

std::shared_ptr<ZQTrack> ZQDefaultLiveLayer::currentTrackFromFile() {
  if (const auto& track = ourBoat()->track()) return track;
  return std::make_shared<ZQTrack>();
}

void ZQDefaultLiveLayer::resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                               const std::shared_ptr<ZQPosition>& position,
                                               bool interim) {
  if (!vessel) {
    kh::log("resetLegsForAISSender: nil vessel. Ignoring.");
    return;
  }
  if (position || interim) return;  // only the restart at the last recorded point is kept here
  putAtLastRecordedPosition(*vessel);
}

void ZQDefaultLiveLayer::putAtLastRecordedPosition(ZQKHAISSender& vessel) {
  vessel.putAtLastRecordedPosition();
}

void ZQDefaultLiveLayer::findBoat() {
  const auto position = ourBoat()->position();
  if (!position) return;
  chartView_.interfaceController().setMagnification(1.0f);
  chartView_.scrollToPosition(position.get(), 0);
}

void ZQDefaultLiveLayer::removePosition(const std::shared_ptr<ZQPosition>&,
                                        const std::shared_ptr<ZQTrack>&) {
  kh::log("removePosition: no track is recorded without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::goToLonLat(kh::Point, bool) {
  kh::log("goToLonLat: no navigation without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::clearFix() {
  if (!fixPosition_) return;
  const std::shared_ptr<ZQPosition> fix = std::exchange(fixPosition_, nullptr);
  chartView_.layerView().redrawGraphic(fix);
}

void ZQDefaultLiveLayer::confirmManualFix() {
  kh::log("confirmManualFix: no track is recorded without the live layer. Ignoring.");
}

void ZQDefaultLiveLayer::showAISDetail(const std::shared_ptr<kh::Object>&) {
  kh::log("showAISDetail: no AIS library without the live layer. Ignoring.");
}
