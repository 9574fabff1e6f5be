// ZQAISLibraryWC.cpp: the AIS library's database. See ZQAISLibraryWC.hpp.
#include "live/ZQAISLibraryWC.hpp"

#include <utility>

#include "platform/AlertPresenter.hpp"

// The controller is made first, as making it reads the database; only then is there a read problem
// to ask about.
ZQAISLibraryWC::ZQAISLibraryWC(std::filesystem::path databaseURL, kh::AlertPresenter& alerts)
    : aisController_(std::make_unique<ZQAISController>(std::move(databaseURL))) {
  const ZQAISController::ReadProblem& problem = aisController_->readProblem();
  if (problem.kind == ZQAISController::ReadProblem::Kind::none) return;
  // Asked of the controller, because the databaseURL parameter was moved from above and can't be
  // relied on to hold the path.
  const std::string database = aisController_->databaseURL().string();
  kh::Alert alert{.messageText = "AIS database unreadable"};
  if (problem.kind == ZQAISController::ReadProblem::Kind::keptAside) {
    alert.informativeText = "The AIS database " + database +
                            " could not be read. It has been kept as " + problem.keptAs.string() +
                            ", and the targets received from now on go into a new database.";
  } else {
    alert.informativeText = "The AIS database " + database +
                            " could not be read. It is left as it is and will not be saved "
                            "over while Keelhaven runs.";
  }
  // Shown from inside the constructor: the caller has its library only once runModal returns. Both
  // kinds of problem share this one alert and differ only in the text.
  alerts.runModal(alert);
}

ZQAISLibraryWC::~ZQAISLibraryWC() = default;

void ZQAISLibraryWC::saveSenders() {
  aisController_->saveSenders();
}
