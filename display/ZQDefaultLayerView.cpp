// ZQDefaultLayerView.cpp: an empty layer with a working Shift read-out.
#include "display/ZQDefaultLayerView.hpp"

#include <cmath>

#include "display/ZQChartView.hpp"
#include "display/ZQLabelTexts.hpp"
#include "display/ZQLabelView.hpp"
#include "display/ZQSimpleLabelPlacer.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/Numbers.hpp"

namespace {

const kh::Color kReadOutFill = kh::Color::rgb(1.0, 1.0, 0.85);

// Degrees and minutes to thousandths, the minutes rounded before they are
// split off so that 59.9996' becomes the next degree, never "60.000".
std::string degreesAndMinutes(double seconds, int degreeDigits, char positive, char negative) {
  // Rounding the total first carries correctly: 3599.99 seconds of arc give 60000 thousandths of a
  // minute, hence 1 degree and 0 minutes.
  const double thousandths = std::round(std::fabs(seconds) / 60.0 * 1000.0);
  const auto degrees = std::int64_t(thousandths / 60000.0);
  const double minutes = (thousandths - double(degrees) * 60000.0) / 1000.0;
  std::string minuteText = kh::formatDouble(minutes, 3);
  if (minutes < 10) minuteText = "0" + minuteText;
  // The sign was dropped by fabs, so the letter comes from the original value; exactly zero takes
  // the positive letter, N or E.
  return kh::formatInteger(degrees, degreeDigits) + "\u00B0 " + minuteText + "' " +
         (seconds < 0 ? negative : positive);
}

}  // namespace

ZQDefaultLayerView::ZQDefaultLayerView(ZQChartView& chartView)
    : chartView_(chartView), placer_(std::make_unique<ZQSimpleLabelPlacer>(chartView)) {}

// The label goes first, as members are destroyed after this body and the label was given placer_
// as its delegate. The QPointer reads null if the label has already been destroyed, and deleting
// null does nothing.
ZQDefaultLayerView::~ZQDefaultLayerView() {
  delete transientLabel_;
}

std::string ZQDefaultLayerView::coordinatesText(kh::Point lonLat) {
  return degreesAndMinutes(lonLat.y, 2, 'N', 'S') + "  " + degreesAndMinutes(lonLat.x, 3, 'E', 'W');
}

// Without a chart there is no position to show, and a label already on screen is left as it is.
void ZQDefaultLayerView::displayCoordinatesLabelAtPoint(kh::Point p) {
  const auto& chart = chartView_.chart();
  if (!chart) return;
  const kh::Point lonLat = ZQLabelTexts::readOutLonLatAtPoint(*chart, p);
  // One label is built on the first call and then only moved and rewritten until
  // dismissTransientLabel deletes it.
  if (!transientLabel_) {
    transientLabel_ = new ZQLabelView({}, chartView_.defaults());
    transientLabel_->setSuperview(&chartView_);
    transientLabel_->setPaletteTypeProvider(&chartView_.paletteTypeProvider());
    const double m = chartView_.magnification();
    // The inverse scale offsets the chart's magnification: at 2 the unit square becomes 0.5.
    transientLabel_->scaleUnitSquareToSize({float(1 / m), float(1 / m)});
    transientLabel_->setDelegate(placer_.get());
    transientLabel_->setFillColour(kReadOutFill);
  }
  transientLabel_->setSuppressesHighlight(true);
  transientLabel_->setString(coordinatesText(lonLat));
  transientLabel_->setFocusPoint(p);
  // Text and focus point must be set by now, since this call takes no arguments and works from
  // what the label holds.
  transientLabel_->displayAtFocusPoint();
}

void ZQDefaultLayerView::dismissTransientLabel() {
  delete transientLabel_;
  transientLabel_ = nullptr;
}

void ZQDefaultLayerView::redrawGraphic(const std::shared_ptr<kh::Object>& graphic) {
  if (graphic) chartView_.setNeedsDisplay();
}

void ZQDefaultLayerView::setNeedsDisplay() {
  chartView_.setNeedsDisplay();
}

// The flag for redrawing the last segment alone is ignored: the whole chart view is marked, and a
// null vessel marks nothing.
void ZQDefaultLayerView::redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool) {
  if (vessel) chartView_.setNeedsDisplay();
}

bool ZQDefaultLayerView::planningLayerVisible() const {
  return chartView_.defaults().boolForKey("planningLayerVisible");
}
