// archive_fuzz.cpp: arbitrary bytes through the keyed unarchiver with the
// allow-lists the program really decodes with: the chart-stub database (chart
// entries with their catalogue and plan records), a chart service's status
// archive, a vessel, one serial port and an array of them, tidal diamonds and
// an array of tide tables' reference ports; and the same bytes
// read as the AIS database's list of targets. Every object decoded is
// archived again. Run with scripts/fuzz archive SECONDS.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISSearchAndRescueAircraft.hpp"
#include "ais/ZQAISShip.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "fuzz/QuietLog.hpp"
#include "navigation/ZQReferencePort.hpp"
#include "navigation/ZQTidalData.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/PropertyList.hpp"
#include "serial/Ttylink.hpp"

namespace {

void archiveAgain(const kh::ObjectPtr& object) {
  if (object) (void)kh::KeyedArchiver::archivedDataWithRootObject(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  const std::span<const std::uint8_t> bytes(data, size);

  if (auto stubs = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
          bytes, ZQARCSChart::archiveClasses_()))
    for (const auto& stub : *stubs) archiveAgain(stub);
  archiveAgain(kh::KeyedUnarchiver::unarchiveObjectWithData(bytes, {"ZQHCRFChartService"}));
  archiveAgain(kh::KeyedUnarchiver::unarchiveObjectWithData(bytes, ZQVessel::archiveClasses_()));
  archiveAgain(kh::KeyedUnarchiver::unarchiveObjectWithData(bytes, {"Ttylink"}));
  if (auto ports = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(bytes, {"Ttylink"}))
    for (const auto& port : *ports) archiveAgain(port);
  archiveAgain(kh::KeyedUnarchiver::unarchiveObjectWithData(bytes, ZQTidalData::archiveClasses_()));
  if (auto ports = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
          bytes, ZQReferencePort::archiveClasses_()))
    for (const auto& port : *ports) archiveAgain(port);

  // The AIS database: a list of target dictionaries, each read by its class.
  if (auto list = kh::readPropertyList(bytes); list && list->array()) {
    for (const kh::Value& entry : *list->array()) {
      for (auto sender :
           {std::static_pointer_cast<ZQAISSender>(ZQAISShip::initWithPlist(entry)),
            std::static_pointer_cast<ZQAISSender>(ZQAISAidToNavigation::initWithPlist(entry)),
            std::static_pointer_cast<ZQAISSender>(ZQAISBaseStation::initWithPlist(entry)),
            std::static_pointer_cast<ZQAISSender>(
                ZQAISSearchAndRescueAircraft::initWithPlist(entry))}) {
        if (sender) (void)sender->localizedName();
      }
    }
  }
  return 0;
}
