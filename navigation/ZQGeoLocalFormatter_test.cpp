// Tests of the local-datum formatter: WGS84 values shown shifted and typed
// local text read back into WGS84, both only while the shift is known.
#include "navigation/ZQGeoLocalFormatter.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"

namespace {

TEST(GeoLocalFormatter, ShiftsBothWaysWhileTheShiftIsKnown) {
  auto chart = std::make_shared<ZQChart>();
  chart->setShiftToLocalSecsN(-6.0);  // -0.1'
  chart->setShiftToLocalSecsE(30.0);  // +0.5'
  ZQChart::replaceSharedChartWithChart(chart);
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  ZQGeoLocalFormatter lat(defaults, center), lon(defaults, center);
  lon.setLongitude(true);
  lat.awakeFromNib();
  lon.awakeFromNib();

  for (bool known : {true, false}) {
    SCOPED_TRACE(known);
    chart->setShiftKnownForCurrentPanel(known);
    EXPECT_EQ(lat.stringForObjectValue(50.5), known ? "50\u00B0 29.90' N" : "50\u00B0 30.00' N");
    EXPECT_EQ(lon.stringForObjectValue(-1.25), known ? "1\u00B0 14.50' W" : "1\u00B0 15.00' W");
    double value = 0;
    std::string error;
    ASSERT_TRUE(lat.getObjectValue(&value, "50 29.90 N", &error)) << error;
    EXPECT_NEAR(value, known ? 50.5 : 50 + 29.9 / 60, 1e-9);
    ASSERT_TRUE(lon.getObjectValue(&value, "1 14.50 W", &error)) << error;
    EXPECT_NEAR(value, known ? -1.25 : -(1 + 14.5 / 60), 1e-9);
  }

  // Typed edge values stay on the globe after the shift; bad text stays refused.
  chart->setShiftKnownForCurrentPanel(true);
  double value = 0;
  std::string error;
  ASSERT_TRUE(lon.getObjectValue(&value, "180 00 W", &error));
  EXPECT_NEAR(value, 180 - 0.5 / 60, 1e-9);
  ASSERT_TRUE(lat.getObjectValue(&value, "90 N", &error));
  EXPECT_EQ(value, 90);
  value = 7;
  EXPECT_FALSE(lat.getObjectValue(&value, "95 N", &error));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(error.empty());
  ZQChart::replaceSharedChartWithChart(nullptr);
}

}  // namespace
