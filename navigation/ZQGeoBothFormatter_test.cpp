// Tests of the formatter that shows positions in the chosen datum against the
// shared chart's active-panel shift.
#include "navigation/ZQGeoBothFormatter.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"

namespace {

class GeoBothFormatterTest : public ::testing::Test {
 protected:
  // The shared chart is replaced before anything is formatted, since the formatters look it up
  // through sharedChart(). The two shifts differ in sign and size, so a formatter using the wrong
  // axis would fail.
  void SetUp() override {
    chart_ = std::make_shared<ZQChart>();
    chart_->setShiftToLocalSecsN(6.0);    // 0.1'
    chart_->setShiftToLocalSecsE(-12.0);  // -0.2'
    ZQChart::replaceSharedChartWithChart(chart_);
    lat_.awakeFromNib();
    lon_.setLongitude(true);
    lon_.awakeFromNib();
  }
  // The shared chart outlives a single test, so it is reset here to keep these shifts out of later
  // ones.
  void TearDown() override { ZQChart::replaceSharedChartWithChart(nullptr); }
  // Declared before the formatters, which keep references to both objects and deregister from the
  // centre in their destructor; members are destroyed in reverse order.
  kh::UserDefaults defaults_;
  kh::NotificationCenter center_;
  std::shared_ptr<ZQChart> chart_;
  ZQGeoBothFormatter lat_{defaults_, center_};
  ZQGeoBothFormatter lon_{defaults_, center_};
};

TEST_F(GeoBothFormatterTest, ShowsTheChosenDatum) {
  struct Case {
    int datumDisplay;
    bool shiftKnown;
    const char* lat;
    const char* lon;
  };
  const Case cases[] = {
      {1, false, "WGS84 Unknown", "WGS84 Unknown"},
      {1, true, "50\u00B0 30.00' N", "1\u00B0 15.00' W"},
      {0, true, "50\u00B0 30.10' N", "1\u00B0 15.20' W"},  // local: shifted
      {0, false, "50\u00B0 30.00' N", "1\u00B0 15.00' W"},
      {2, true, "Unknown datum", "Unknown datum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.datumDisplay) + (c.shiftKnown ? " known" : " unknown"));
    defaults_.setInteger(c.datumDisplay, "datumDisplay");
    chart_->setShiftKnownForCurrentPanel(c.shiftKnown);
    EXPECT_EQ(lat_.stringForObjectValue(50.5), c.lat);
    // With the shift known and datum 0, -1.25 - 12 / 3600 is -1.25333, so the westing grows to
    // 15.20'.
    EXPECT_EQ(lon_.stringForObjectValue(-1.25), c.lon);
  }
}

}  // namespace
