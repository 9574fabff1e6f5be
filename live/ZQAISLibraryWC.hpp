// ZQAISLibraryWC.hpp: the AIS library's controller, for now without its
// window: the owner of the AIS decoder and database (ZQAISController), made
// once on the first need (connecting the AIS link, the first checksum check of
// a GPS sentence) with the database's address, which reads the database.
//
// A database that is there but can't be read is told to the user once, when
// the library is made: the damaged file is kept aside and a new one started,
// or, when it could not even be copied, it is left as it is and never saved
// over in this run (ZQAISController::readProblem).
//
// Example:
//   auto library = std::make_shared<ZQAISLibraryWC>(folder / "AISDatabase.plist", alerts);
//   library->aisController().decodeAISStuffInNMEAString(chunk);
#pragma once

#include <filesystem>
#include <memory>

#include "ais/ZQAISController.hpp"

namespace kh {
class AlertPresenter;
}

class ZQAISLibraryWC {
 public:
  ZQAISLibraryWC(std::filesystem::path databaseURL, kh::AlertPresenter& alerts);
  virtual ~ZQAISLibraryWC();
  ZQAISLibraryWC(const ZQAISLibraryWC&) = delete;
  ZQAISLibraryWC& operator=(const ZQAISLibraryWC&) = delete;

  ZQAISController& aisController() { return *aisController_; }
  /// The database written (the controller's saveSenders).
  virtual void saveSenders();

 private:
  std::unique_ptr<ZQAISController> aisController_;
};
