// Tests of the position formatters' settings: the four display patterns by
// positionDisplayFormat, and "GeoFormatChanged" re-reading only the setting it names.
#include "navigation/ZQGeoWGS84Formatter.hpp"

#include <gtest/gtest.h>

#include "platform/UserDefaults.hpp"

namespace {

TEST(GeoWGS84Formatter, PatternsBySetting) {
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  ZQGeoWGS84Formatter lat(defaults, center);
  // 30.25' is 30' 15", so one position serves all the patterns; 7 has no case of its own and must
  // fall back to the pattern of 0.
  const std::pair<int, const char*> cases[] = {
      {0, "50\u00B0 30.25' N"},     {1, "50\u00B0 30.250' N"}, {2, "50\u00B0 30' 15\" N"},
      {3, "50\u00B0 30' 15.0\" N"}, {7, "50\u00B0 30.25' N"},
  };
  for (auto [setting, text] : cases) {
    SCOPED_TRACE(setting);
    defaults.setInteger(setting, "positionDisplayFormat");
    // Called directly, without awakeFromNib, so the stored setting is picked up here without any
    // observing.
    lat.changeGeoFormat(nullptr);
    EXPECT_EQ(lat.stringForObjectValue(50 + 30.25 / 60), text);
  }
}

TEST(GeoWGS84Formatter, GeoFormatChangedReadsTheNamedSettingOnly) {
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  ZQGeoWGS84Formatter lon(defaults, center);
  lon.setLongitude(true);
  lon.awakeFromNib();
  lon.awakeFromNib();  // observes once
  const std::string before = lon.format();

  // All three settings change before anything is posted. Those not yet named must keep their old
  // effect, which shows that a notification reads its own setting and no other.
  defaults.setInteger(2, "positionDisplayFormat");
  defaults.setBool(true, "southPositive");
  defaults.setBool(true, "westPositive");
  ZQGeoWGS84Formatter::postGeoFormatChanged("westPositive", center);
  EXPECT_TRUE(lon.westPositive());
  EXPECT_FALSE(lon.southPositive());
  EXPECT_EQ(lon.format(), before);

  ZQGeoWGS84Formatter::postGeoFormatChanged("colourTrack", center);  // not ours
  EXPECT_EQ(lon.format(), before);
  ZQGeoWGS84Formatter::postGeoFormatChanged("positionDisplayFormat", center);
  EXPECT_EQ(lon.format(), ZQGeoWGS84Formatter::patternForDisplayFormat(2));
  EXPECT_FALSE(lon.southPositive());
  // Without user info there is no name to match, so southPositive, stored earlier but never
  // announced, takes effect at last.
  center.postNotificationName("GeoFormatChanged");  // naming nothing: all three
  EXPECT_TRUE(lon.southPositive());
}

TEST(GeoWGS84Formatter, StopsObservingWhenDestroyed) {
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  {
    // The inner scope ends the formatter's life while the centre lives on, so the observer count
    // can be checked afterwards.
    ZQGeoWGS84Formatter lat(defaults, center);
    lat.awakeFromNib();
    EXPECT_EQ(center.observerCount(), 1u);
  }
  EXPECT_EQ(center.observerCount(), 0u);
  // A callback left registered would run here on a destroyed formatter.
  ZQGeoWGS84Formatter::postGeoFormatChanged("southPositive", center);
}

}  // namespace
