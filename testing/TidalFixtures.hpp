// TidalFixtures.hpp: synthetic tide tables and tidal diamonds for the tests
// and benchmarks of the tidal model (header only: the testing library itself
// links nothing of the navigation model).
//
// A table is typed as a user would: times as hhmm in the port's zone from a
// start date, heights alternating high and low, every 6 h 12 min or 6 h 13 min
// (a semi-diurnal tide of 12 h 25 min), the range swinging between neaps and
// springs over 14.8 days. A diamond grid places diamonds a few miles apart,
// each with its own 13 hourly streams turning through the tide.
//
// Example:
//   auto port = kh::testing::makeTidePort(2024, 6, 1, 7);   // a week, locked
//   auto tides = kh::testing::makeDiamondGrid(30, -3600.0f, 180000.0f);
//   tides->setReferencePort(port);
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQReferencePort.hpp"
#include "navigation/ZQTidalData.hpp"

namespace kh::testing {

/// A locked port "Testport" in GMT with springs 4.0 and neaps 2.0 whose table
/// starts with a high water at 02:00 on the date and runs for the days.
inline std::shared_ptr<ZQReferencePort> makeTidePort(int year, int month, int day, int days) {
  auto port = std::make_shared<ZQReferencePort>();
  port->setName("Testport");
  port->setSpringsRange(4.0f);
  port->setNeapsRange(2.0f);
  port->setStartDate(year, month, day);
  ZQReferencePort::TideTable tides;
  int minuteOfDay = 2 * 60;
  const int tideCount = days * 24 * 60 / 372;  // 6 h 12 min apart, give or take
  for (int i = 0; i < tideCount; ++i) {
    const double daysIn = i * 372.5 / (24.0 * 60.0);
    const double range = 3.0 + std::cos(2.0 * std::numbers::pi * daysIn / 14.77);
    const bool high = i % 2 == 0;
    const float height = static_cast<float>(2.5 + (high ? 0.5 : -0.5) * range);
    tides.push_back(std::make_shared<ZQTide>(height, (minuteOfDay / 60) * 100 + minuteOfDay % 60));
    minuteOfDay = (minuteOfDay + (i % 2 == 0 ? 372 : 373)) % (24 * 60);
  }
  port->setTides(std::move(tides));
  port->setLocked(true);
  port->generateTideTable();
  return port;
}

/// count diamonds "D0", "D1", ... on a grid of five columns, 3 NM apart
/// eastwards and northwards from (lon, lat) in seconds of arc, each with
/// streams turning from 250 at HW-6 through 70 at HW, springs up to 3 kn.
inline std::shared_ptr<ZQTidalData> makeDiamondGrid(int count, float lon, float lat) {
  auto data = std::make_shared<ZQTidalData>();
  data->setReferencePortName("Testport");
  ZQTidalData::Diamonds diamonds;
  for (int i = 0; i < count; ++i) {
    auto diamond = std::make_shared<ZQDiamond>();
    diamond->position()->setName("D" + std::to_string(i));
    diamond->position()->setLon(lon + static_cast<float>(i % 5) * 180.0f * 1.5f);
    diamond->position()->setLat(lat + static_cast<float>(i / 5) * 180.0f);
    ZQDiamond::Streams streams;
    for (int k = 0; k < static_cast<int>(ZQDiamond::kStreamCount); ++k) {
      const double strength = std::sin(std::numbers::pi * (k + 0.5) / 13.0);
      streams.push_back(std::make_shared<ZQDiamondStream>(
          std::fmod(250.0 + 15.0 * k + 3.0 * i, 360.0), 3.0 * strength, 1.5 * strength));
    }
    diamond->setDiamondStreams(std::move(streams));
    diamonds.push_back(std::move(diamond));
  }
  data->setDiamonds(std::move(diamonds));
  return data;
}

}  // namespace kh::testing
