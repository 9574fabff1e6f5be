// ZQHCRFChartService.hpp: one of the five fixed chart services (ARCS Skipper,
// ARCS Navigator, Seafarer RNC Chart, Seafarer RNC Update, NZMariner). Each
// exists once, in the chart-database controller's table, and is compared by
// identity. A service names its folder in the publisher's chart database
// (shortName) and keeps the flags the chart manager shows and archives.
//
// Example:
//   auto navigator = ZQHCRFChartService::arcsNavigator();
//   navigator->folderPathHD();   // <GB database folder>/ARCSNavigator
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"

class ZQARCSChart;
class ZQHCRFPublisher;

class ZQHCRFChartService : public kh::Object, public kh::Codable {
 public:
  ZQHCRFChartService();
  ~ZQHCRFChartService() override;
  std::string className() const override { return "ZQHCRFChartService"; }

  /// A new service (show and inUse YES); used only to build the table. The
  /// publisher is a back reference and is not owned.
  static std::shared_ptr<ZQHCRFChartService> chartServiceWithPublisher(ZQHCRFPublisher* publisher,
                                                                       std::string brand,
                                                                       std::string shortName,
                                                                       std::int32_t intID);
  /// The controller's service with an equal short name (case-sensitive), or null.
  static std::shared_ptr<ZQHCRFChartService> chartServiceWithShortName(std::string_view shortName);
  /// The controller's service with the int ID (2 to 6), or null.
  static std::shared_ptr<ZQHCRFChartService> chartServiceWithIntID(std::int32_t intID);
  static std::shared_ptr<ZQHCRFChartService> arcsSkipper();
  static std::shared_ptr<ZQHCRFChartService> arcsNavigator();
  static std::shared_ptr<ZQHCRFChartService> seafarerRNCChart();
  static std::shared_ptr<ZQHCRFChartService> seafarerRNCUpdate();
  static std::shared_ptr<ZQHCRFChartService> nzMariner();

  bool isARCSSkipper() const;
  bool isARCSNavigator() const;
  bool isSeafarerRNCChart() const;
  bool isSeafarerRNCUpdate() const;
  bool isNZMariner() const;

  /// The publisher's database folder with shortName appended; nullopt while
  /// the publisher's folder is not set.
  std::optional<std::filesystem::path> folderPathHD() const;
  /// The charts whose service is this one (identity), in order; empty when none.
  std::vector<std::shared_ptr<ZQARCSChart>> chartsForThisChartServiceInArray(
      const std::vector<std::shared_ptr<ZQARCSChart>>& charts) const;
  /// "No charts installed", "Unknown (last updated pre v1.6)" or
  /// "<CD name>: <d Month yyyy>".
  std::string lastUpdateCDForDisplay() const;

  ZQHCRFPublisher* publisher() const { return publisher_; }
  void setPublisher(ZQHCRFPublisher* value) { publisher_ = value; }
  const std::string& brand() const { return brand_; }
  void setBrand(std::string value);
  const std::string& shortName() const { return shortName_; }
  void setShortName(std::string value);
  std::int32_t intID() const { return intID_; }
  void setIntID(std::int32_t value);
  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t value);
  bool inUse() const { return inUse_; }
  void setInUse(bool value);
  bool show() const { return show_; }
  /// Stores the flag and then, every time, posts ZQNShowOrHideChartService
  /// with this service as object.
  void setShow(bool value);
  const std::optional<std::string>& lastUpdateCDName() const { return lastUpdateCDName_; }
  void setLastUpdateCDName(std::optional<std::string> value);
  const std::string& lastUpdateCDDateString() const { return lastUpdateCDDateString_; }
  void setLastUpdateCDDateString(std::string value);

  // Archiving: the bools "inUse" and "show", nothing else.
  std::string archiveClassName() const override { return "ZQHCRFChartService"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  /// A new service (not the table's) with the archived inUse, then show.
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  static void registerArchiveClass_();

  kh::Value valueForKey(std::string_view key) const override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 private:
  ZQHCRFPublisher* publisher_ = nullptr;  // back reference, lives for the run
  std::string brand_;
  std::string shortName_;
  std::int32_t intID_ = 0;
  std::int32_t status_ = 0;
  bool inUse_ = true;
  bool show_ = true;
  std::optional<std::string> lastUpdateCDName_;
  std::string lastUpdateCDDateString_;
};
