// The GPX import's tracks in the live layer controller: appended to the
// archived tracks, which are loaded first when they are not held yet, and
// saved; a failed save is answered as one, the tracks staying in memory; any
// other archive name takes nothing.
#include <gtest/gtest.h>

#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveLayerNeighbours.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

std::shared_ptr<ZQTrack> trackNamed(const std::string& name) {
  auto track = std::make_shared<ZQTrack>();
  track->setName(name);
  return track;
}

// The archive as the track files hold it: one stored track, loaded on demand.
class ArchiveFiles final : public ZQTrackFiles {
 public:
  kh::SaveReport saveCurrentTrackWithBackup(bool) override { return {}; }
  kh::SaveReport saveCurrentLogWithBackup(bool) override { return {}; }
  kh::SaveReport saveArchivedTracks() override {
    ++saves;
    kh::SaveReport report;
    if (failing) report.add("ArchivedTracks.plist");
    return report;
  }
  kh::SaveReport saveArchivedLogs() override { return {}; }
  std::shared_ptr<ZQTrack> currentTrackFromFile() override { return nullptr; }
  void loadArchivedTracksIfNecessary() override {
    ++loads;
    if (live && !live->archivedTrackList()) live->setArchivedTracks({{trackNamed("Stored")}});
  }

  ZQLiveLayerController* live = nullptr;
  bool failing = false;
  int saves = 0;
  int loads = 0;
};

std::vector<std::string> names(const std::vector<std::shared_ptr<ZQTrack>>& tracks) {
  std::vector<std::string> out;
  for (const auto& track : tracks) out.push_back(track->name().value_or(""));
  return out;
}

TEST(LiveLayerArchive, ImportedTracksJoinTheLoadedArchiveAndAreSaved) {
  kh::VirtualClock clock;
  ArchiveFiles files;
  ZQLiveLayerController::Neighbours neighbours;
  neighbours.ourBoat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  neighbours.trackFiles = &files;
  ZQLiveLayerController live(neighbours);
  files.live = &live;

  EXPECT_FALSE(live.archivedTracksLoaded());
  EXPECT_FALSE(live.addObjectsToArchive({trackNamed("Other")}, "ArchivedLogs"));
  EXPECT_EQ(files.saves, 0);
  EXPECT_FALSE(live.archivedTracksLoaded());

  EXPECT_TRUE(live.addObjectsToArchive({trackNamed("Imported")}, "ArchivedTracks"));
  EXPECT_TRUE(live.archivedTracksLoaded());
  EXPECT_EQ(names(live.archivedTracks()), (std::vector<std::string>{"Stored", "Imported"}));
  EXPECT_EQ(files.saves, 1);

  files.failing = true;
  EXPECT_FALSE(live.addObjectsToArchive({trackNamed("Second")}, "ArchivedTracks"));
  EXPECT_EQ(names(live.archivedTracks()),
            (std::vector<std::string>{"Stored", "Imported", "Second"}));
  live.readArchiveFromFile("ArchivedTracks");  // the list in memory stays
  EXPECT_EQ(live.archivedTracks().size(), 3u);
}

}  // namespace
