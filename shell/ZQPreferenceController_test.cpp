// The preferences' logic, headless: ports over a scripted device list, the
// port and vessel files' round trips, the vessel rules with undo, the folder
// moves and the actions' notifications.
#include "shell/ZQPreferenceController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/VirtualClock.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

namespace fs = std::filesystem;
// The comma expression runs the call while statics are initialised, before main and so before any
// test reads the standard defaults; the bool only gives the call a place to stand.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using Names = std::vector<std::string>;

// Members are destroyed in reverse order, so prefs_ stands last: it holds pointers to undo_,
// center_ and alerts_ and has to go before them. A new member that the controller is given belongs
// above it.
class PreferencesTest : public ::testing::Test {
 protected:
  // The defaults and the current vessel belong to the whole process, so each test first clears
  // what an earlier one may have left there.
  void SetUp() override {
    // A writable array, not a literal, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/kh-prefs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(passage());
    for (std::string_view key :
         {kh::keys::currentVessel, kh::keys::GPSTtylinkAsData, kh::keys::AISTtylinkAsData,
          kh::keys::OutputTtylinkAsData, kh::keys::OtherTtylinksAsData})
      defaults().removeObjectForKey(key);
    // make() leaves passageDataFolder unset, so the controller finds the test's folder through
    // this key.
    defaults().setObject(kh::Value(passage().string()), kh::keys::pathToPassageDataFolder);
    // With both its stored entry and the object in memory gone, the current vessel starts again as
    // "Unnamed", the name that many of the expectations below count on.
    ZQVessel::forgetCurrentVessel_();
  }
  void TearDown() override {
    prefs_.reset();
    ZQVessel::forgetCurrentVessel_();
    fs::remove_all(root_);
  }

  kh::UserDefaults& defaults() { return kh::UserDefaults::standard(); }
  fs::path passage() const { return root_ / "Support" / "PassageData"; }
  // Plays a program start: the defaults, the files, devices_ and the current vessel in memory
  // survive a second call, while the controller is new. References returned by an earlier call are
  // dead after it.
  ZQPreferenceController& make() {
    // Without this line the new controller would be built while the old one was still alive, since
    // the assignment drops the old object only afterwards.
    prefs_.reset();
    prefs_ = std::make_unique<ZQPreferenceController>(ZQPreferenceController::Environment{
        .alerts = &alerts_, .center = &center_, .undoManager = &undo_, .availableDevices = [this] {
          // The list is read at each call, so a test plugs or unplugs a device by setting devices_
          // and then rescanning.
          return devices_;
        }});
    return *prefs_;
  }
  Names offered() const {
    Names names;
    for (const auto& port : prefs_->ttylinks()) names.push_back(port->name());
    return names;
  }
  Names vesselNames() const {
    Names names;
    // A vessel without a name shows as "(none)", which keeps it apart from one whose name is the
    // empty text.
    for (const auto& v : prefs_->vessels()) names.push_back(v->vesselName().value_or("(none)"));
    return names;
  }
  // Each row pairs a correct heading with the compass reading for it, so {90, 95} is a deviation
  // of +5 at 90. Without rows the new vessel keeps the table it was made with.
  std::shared_ptr<ZQVessel> vessel(std::string name,
                                   std::vector<std::pair<double, double>> rows = {}) {
    auto v = std::make_shared<ZQVessel>();
    v->setVesselName(std::move(name));
    if (!rows.empty()) {
      ZQVessel::DeviationTable table;
      for (auto [correct, compass] : rows)
        table.push_back(std::make_shared<ZQCompassDeviation>(correct, compass));
      v->setCompassDeviations(std::move(table));
    }
    return v;
  }
  // The assertion returns from this helper alone; a test that calls it goes on after a failed
  // write, though it is marked as failed.
  void writeVesselsFile(const kh::Array& entries) {
    ASSERT_TRUE(kh::writePropertyListFile(passage() / "Vessels.plist", kh::Value(entries)));
  }

  fs::path root_;
  // Declared before clock_ and undo_, whose initialisers take it: members are initialised in the
  // order of declaration.
  kh::RunLoop loop_;
  kh::VirtualClock clock_{kh::Date{0.0}, loop_};
  kh::UndoManager undo_{loop_};
  kh::NotificationCenter center_;
  kh::ScriptedAlertPresenter alerts_;
  std::vector<std::string> devices_;
  std::unique_ptr<ZQPreferenceController> prefs_;
};

// --- Serial ports ------------------------------------------------------------------------------

TEST_F(PreferencesTest, RescansFollowDevicesAndKeepEachPortsObject) {
  ZQPreferenceController& prefs = make();
  struct Step {
    const char* name;
    std::vector<std::string> devices;
    Names offered;
  };
  devices_ = {"/dev/cu.modem", "/dev/cu.KeySerial1", "/dev/ttyUSB0"};
  prefs.rescanTtylinks();
  EXPECT_EQ(offered(), Names{"/dev/ttyUSB0"}) << "the modems are never offered";
  const std::shared_ptr<Ttylink> usb = prefs.ttylinkWithName("/dev/ttyUSB0");
  ASSERT_TRUE(usb);
  EXPECT_EQ(usb->baudRate(), 4800) << "a new port has the default settings";

  prefs.assignTtylinkForGPS("/dev/ttyUSB0");
  // Changed after the assignment, on the object that is both offered and linked; the checks below
  // find this rate again only if no rescan replaces that object.
  usb->setBaudRate(38400);
  // The offered list has to follow the order of the devices, not that of their first appearance:
  // the last step brings both back the other way round.
  const Step steps[] = {
      {"a second device, listed first",
       {"/dev/ttyACM0", "/dev/ttyUSB0"},
       {"/dev/ttyACM0", "/dev/ttyUSB0"}},
      {"the GPS unplugged", {"/dev/ttyACM0"}, {"/dev/ttyACM0"}},
      {"nothing at all", {}, {}},
      {"both back", {"/dev/ttyUSB0", "/dev/ttyACM0"}, {"/dev/ttyUSB0", "/dev/ttyACM0"}},
  };
  std::shared_ptr<Ttylink> acm;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    devices_ = step.devices;
    prefs.rescanTtylinks();
    EXPECT_EQ(offered(), step.offered);
    EXPECT_EQ(prefs.assignedTtylinkForGPS(), usb) << "the link keeps its port";
    // Kept from the first step, where the device appears; the later steps compare with it, and the
    // step without devices skips the comparison because the lookup gives null.
    if (!acm) acm = prefs.ttylinkWithName("/dev/ttyACM0");
    if (auto now = prefs.ttylinkWithName("/dev/ttyACM0")) {
      EXPECT_EQ(now, acm);
    }
  }
  EXPECT_EQ(prefs.ttylinkWithName("/dev/ttyUSB0"), usb) << "the same object back";
  EXPECT_EQ(usb->baudRate(), 38400) << "with its settings";
  devices_ = {"/dev/ttyACM0"};
  prefs.rescanTtylinks();
  EXPECT_EQ(prefs.ttylinkWithName("/dev/ttyUSB0"), nullptr) << "unplugged: not offered";
  EXPECT_EQ(prefs.assignedTtylinkForGPS(), usb);

  // Set before the reset, which rescans by itself.
  devices_ = {"/dev/ttyUSB0"};
  prefs.resetPorts();
  EXPECT_EQ(prefs.assignedTtylinkForGPS(), nullptr);
  ASSERT_EQ(offered(), Names{"/dev/ttyUSB0"});
  // usb still owns the old port, so a new object can't happen to get the same address and the
  // comparison means what it says.
  EXPECT_NE(prefs.ttylinkWithName("/dev/ttyUSB0"), usb) << "a new object";
  EXPECT_EQ(prefs.ttylinkWithName("/dev/ttyUSB0")->baudRate(), 4800);
  EXPECT_TRUE(defaults().objectForKey(kh::keys::GPSTtylinkAsData).isNull()) << "forgotten";
}

TEST_F(PreferencesTest, PortAssignmentsRoundTripThroughTheirArchives) {
  ZQPreferenceController& prefs = make();
  devices_ = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"};
  prefs.rescanTtylinks();
  // The settings come before the assignments because assigning is what stores the ports.
  prefs.ttylinkWithName("/dev/ttyUSB0")->setBaudRate(38400);
  prefs.ttylinkWithName("/dev/ttyUSB0")->setParity(kh::kTtylinkParityEven);
  // This port is given to no link, so its rate can only come back through the key for the other
  // known ports.
  prefs.ttylinkWithName("/dev/rfcomm0")->setBaudRate(9600);
  prefs.assignTtylinkForGPS("/dev/ttyUSB0");
  prefs.assignTtylinkForAIS("/dev/ttyUSB0");    // one port for both
  prefs.assignTtylinkForOutput("/dev/absent");  // not offered: none
  ASSERT_EQ(prefs.assignedTtylinkForOutput(), nullptr);

  ZQPreferenceController& again = make();  // the next start
  ASSERT_TRUE(again.assignedTtylinkForGPS());
  EXPECT_EQ(again.assignedTtylinkForGPS()->name(), "/dev/ttyUSB0");
  EXPECT_EQ(again.assignedTtylinkForGPS()->baudRate(), 38400);
  EXPECT_EQ(again.assignedTtylinkForGPS()->parity(), kh::kTtylinkParityEven);
  // Compares addresses, not contents: the two links are stored under separate keys, yet reading
  // them has to give one object, or a setting changed for one link would miss the other.
  EXPECT_EQ(again.assignedTtylinkForAIS(), again.assignedTtylinkForGPS()) << "still shared";
  EXPECT_EQ(again.assignedTtylinkForOutput(), nullptr) << "the archive of nothing";
  Names known;
  for (const auto& port : again.allSavedTtylinks()) known.push_back(port->name());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments;
  // a list of one name does without them.
  EXPECT_EQ(known, (Names{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"}));
  EXPECT_EQ(again.allSavedTtylinks()[2]->baudRate(), 9600);

  kh::LogCapture log;
  log.setEcho(false);
  // Two kinds of damage: bytes that are no archive, and on the next line a text where data is
  // expected. The GPS key stays intact, so its port is the one still known; the other two were
  // stored under the damaged key.
  defaults().setObject(kh::Value(kh::Bytes{1, 2, 3}), kh::keys::OtherTtylinksAsData);
  defaults().setObject(kh::Value("not an archive"), kh::keys::AISTtylinkAsData);
  ZQPreferenceController& damaged = make();
  EXPECT_TRUE(damaged.assignedTtylinkForGPS());
  EXPECT_EQ(damaged.assignedTtylinkForAIS(), nullptr);
  EXPECT_EQ(damaged.allSavedTtylinks().size(), 1u);
}

// --- Vessels ------------------------------------------------------------------------------------

TEST_F(PreferencesTest, VesselsRoundTripWithTheirDeviationTables) {
  ZQPreferenceController& prefs = make();
  ASSERT_EQ(vesselNames(), Names{"Unnamed"}) << "no file: the current vessel alone";
  auto kestrel = vessel("Kestrel", {{0, 2}, {90, 95}, {180, 181}, {270, 268}});
  kestrel->setCallSign(std::string("MABC1"));
  kestrel->setDscNumber(std::string("235000001"));
  kestrel->setCloseHauledAngle(38);
  // Lacks a name and a call sign altogether, the case in which saving has to write empty texts
  // instead of leaving the vessel out.
  auto bare = std::make_shared<ZQVessel>();
  bare->setVesselName(std::nullopt);
  bare->setCallSign(std::nullopt);
  prefs.insertObjectInVesselsAtIndex(kestrel, 1);
  prefs.insertObjectInVesselsAtIndex(bare, 2);
  // Only marks the vessel as current; the save that follows stores it under its own key.
  prefs.makeSelectionCurrentVessel(kestrel);
  EXPECT_TRUE(prefs.saveVessels().ok());

  // Reads the file directly, so that a mistake shared by the controller's writing and reading
  // can't hide.
  const auto file = kh::readPropertyListFile(passage() / "Vessels.plist");
  ASSERT_TRUE(file && file->isArray());
  ASSERT_EQ(file->count(), 3u) << "the vessel lacking texts is saved, not left out";
  EXPECT_EQ(file->at(2)["vesselName"], kh::Value(""));
  EXPECT_EQ(file->at(2)["callSign"], kh::Value(""));

  // Otherwise the object still in memory would be handed back, and the checks below would compare
  // kestrel with itself instead of with what was stored.
  ZQVessel::forgetCurrentVessel_();  // the next start
  ZQPreferenceController& again = make();
  ASSERT_EQ(vesselNames(), (Names{"Unnamed", "Kestrel", ""}));
  const auto& read = again.vessels()[1];
  EXPECT_EQ(read, ZQVessel::currentVessel()) << "the current vessel stands for its entry";
  EXPECT_EQ(again.currentVesselName(), "Kestrel");
  EXPECT_EQ(read->callSign(), "MABC1");
  EXPECT_EQ(read->dscNumber(), "235000001");
  EXPECT_EQ(read->closeHauledAngle(), 38);
  struct Deviation {
    double magnetic, compass;
  };
  // Deviations are interpolated between rows: 45 lies halfway between +2 and +5, so 45 + 3.5 =
  // 48.5. The table wraps round: 300 is a third of the way from -2 at 270 to +2 at 360, so 300 -
  // 0.6667 = 299.3333.
  const Deviation table[] = {{0, 2}, {45, 48.5}, {90, 95}, {135, 138}, {300, 299.3333}};
  for (const Deviation& d : table) {
    SCOPED_TRACE(d.magnetic);
    EXPECT_NEAR(read->compassForMagnetic(d.magnetic), kestrel->compassForMagnetic(d.magnetic),
                1e-9);
    // Looser than the check above because the expected figures are rounded to four decimals.
    EXPECT_NEAR(read->compassForMagnetic(d.magnetic), d.compass, 1e-3);
  }
}

TEST_F(PreferencesTest, TheCurrentVesselStandsForTheFirstEntryOfItsNameOnly) {
  auto current = ZQVessel::currentVessel();
  // Named before the controller is made, since the match with the file's entries happens while it
  // reads them.
  current->setVesselName(std::string("Kestrel"));
  // The first "Kestrel" gives way to the current vessel, the second becomes "Kestrel 2" with its
  // own table, and the text at the end is skipped without spoiling the rest.
  writeVesselsFile({kh::Value(*vessel("Kestrel")->asPlist()), kh::Value(*vessel("Tern")->asPlist()),
                    kh::Value(*vessel("Kestrel", {{0, 5}, {180, 185}})->asPlist()),
                    kh::Value("not a vessel")});
  kh::LogCapture log;
  log.setEcho(false);
  ZQPreferenceController& prefs = make();
  EXPECT_EQ(vesselNames(), (Names{"Kestrel", "Tern", "Kestrel 2"}));
  EXPECT_EQ(prefs.vessels()[0], current);
  EXPECT_NE(prefs.vessels()[2], current) << "a vessel of its own";
  // The 5 comes from the row {0, 5} of the third entry, which shows that the renamed vessel kept
  // its own data.
  EXPECT_NEAR(prefs.vessels()[2]->compassForMagnetic(0), 5, 1e-9);
  EXPECT_TRUE(log.contains("is not a vessel. Skipping."));
}

TEST_F(PreferencesTest, AnEmptyFileGivesTheCurrentVesselAloneAndSavesOneEntry) {
  writeVesselsFile({});
  make();
  EXPECT_EQ(vesselNames(), Names{"Unnamed"});
  EXPECT_TRUE(prefs_->saveVessels().ok());
  EXPECT_EQ(kh::readPropertyListFile(passage() / "Vessels.plist")->count(), 1u);
  // An empty list is a readable file, so nothing is moved aside and the user isn't bothered.
  EXPECT_TRUE(alerts_.alerts().empty());
}

TEST_F(PreferencesTest, AnUnreadableVesselsFileIsKeptAsideByteForByteAndTheUserTold) {
  const std::string damaged = "<?xml version=\"1.0\"?><plist><array><dict><key>vesselName";
  const std::string notAList = "<?xml version=\"1.0\"?><plist><string>Kestrel</string></plist>";
  kh::LogCapture log;
  log.setEcho(false);
  // The first text breaks off in the middle and can't be parsed; the second is a well-formed
  // property list, but holds a string where an array is needed. Both have to be treated alike.
  for (const std::string& contents : {damaged, notAList}) {
    SCOPED_TRACE(contents);
    // Clears away the first round's files; with Vessels.plist.unreadable still there, the second
    // round's copy would get the name ending in -2.
    fs::remove_all(passage());
    fs::create_directories(passage());
    ASSERT_TRUE(kh::writeFileAtomically(passage() / "Vessels.plist", contents));
    alerts_.clear();
    ZQPreferenceController& prefs = make();
    ASSERT_EQ(alerts_.alerts().size(), 1u) << "told before any save";
    EXPECT_EQ(alerts_.alerts()[0].messageText, "Vessels file unreadable");
    EXPECT_NE(alerts_.alerts()[0].informativeText.find("Vessels.plist.unreadable"),
              std::string::npos);
    EXPECT_EQ(vesselNames(), Names{"Unnamed"});
    prefs.insertObjectInVesselsAtIndex(vessel("Tern"), 1);
    EXPECT_TRUE(prefs.saveVessels().ok());
    // The second save meets the good file written by the first and must neither move it aside nor
    // touch the copy already kept.
    EXPECT_TRUE(prefs.saveVessels().ok());
    EXPECT_EQ(kh::readTextFile(passage() / "Vessels.plist.unreadable"), contents);
    EXPECT_EQ(kh::readPropertyListFile(passage() / "Vessels.plist")->count(), 2u);
  }
}

TEST_F(PreferencesTest, NewVesselsGetNamesNoOtherHas) {
  ZQPreferenceController& prefs = make();
  // Index 99 is past the end, so each vessel is appended. The list starts with "Unnamed", hence
  // the first new name is "Unnamed 2".
  for (int i = 0; i < 3; ++i) prefs.insertObjectInVesselsAtIndex(prefs.newVessel(), 99);
  EXPECT_EQ(vesselNames(), (Names{"Unnamed", "Unnamed 2", "Unnamed 3", "Unnamed 4"}));
}

TEST_F(PreferencesTest, RenamesAreCheckedAndUndoneButARefusedDuplicateLeavesNoStep) {
  ZQPreferenceController& prefs = make();
  auto tern = vessel("Tern");
  prefs.insertObjectInVesselsAtIndex(tern, 1);
  EXPECT_EQ(undo_.undoActionName(), "Add Vessel");
  // Undo steps are grouped by event; without moving the clock on, adding the vessel and the rename
  // below would fall into one group and be undone together.
  clock_.advance(0.1);  // the next event

  ZQVessel::currentVessel()->setVesselName(std::string("Kestrel"));
  EXPECT_EQ(undo_.undoActionName(), "Change in Vessel Name");
  EXPECT_EQ(prefs.currentVesselName(), "Kestrel") << "the current vessel's field follows";
  clock_.advance(0.1);

  tern->setValueForKey("vesselName", kh::Value("Kestrel"));  // the table's edit
  EXPECT_EQ(tern->vesselName(), "Tern") << "the old name is back";
  EXPECT_EQ(alerts_.beeps(), 1);
  ASSERT_EQ(alerts_.alerts().size(), 1u);
  EXPECT_EQ(alerts_.alerts()[0].messageText, "Duplicate name");
  EXPECT_EQ(alerts_.alerts()[0].informativeText, "Two vessels cannot both have the same name");
  clock_.advance(0.1);

  // Had the refused rename left a step, this undo would be spent on it and the current vessel
  // would still be called "Kestrel".
  undo_.undo();  // the rename of the current vessel, not the refused duplicate
  EXPECT_EQ(ZQVessel::currentVessel()->vesselName(), "Unnamed");
  EXPECT_EQ(tern->vesselName(), "Tern");
  EXPECT_EQ(prefs.currentVesselName(), "Unnamed");
  // Takes back the insertion, the step before the rename, so "Tern" leaves the list and the redo
  // below brings it back.
  undo_.undo();
  EXPECT_EQ(vesselNames(), Names{"Unnamed"});
  undo_.redo();
  EXPECT_EQ(vesselNames(), (Names{"Unnamed", "Tern"}));
  prefs.removeObjectFromVesselsAtIndex(1);
  EXPECT_EQ(undo_.undoActionName(), "Delete Vessel");
}

// --- Folders and actions -------------------------------------------------------------------------

TEST_F(PreferencesTest, FolderMovesFollowTheMoveAndAFailureIsToldWithItsReason) {
  ZQPreferenceController& prefs = make();
  // A file inside the folder shows that the contents move too, and not just the setting.
  ASSERT_TRUE(kh::writeFileAtomically(passage() / "Routes.plist", std::string_view("routes")));
  fs::create_directories(root_ / "Boat");
  // The folder keeps its own name inside the chosen one: Support/PassageData becomes
  // Boat/PassageData.
  EXPECT_TRUE(prefs.setFolder(ZQPreferenceController::Folder::passageData, root_ / "Boat"));
  EXPECT_EQ(prefs.folderPath(ZQPreferenceController::Folder::passageData),
            (root_ / "Boat" / "PassageData").string());
  EXPECT_EQ(kh::readTextFile(root_ / "Boat/PassageData/Routes.plist"), "routes");
  EXPECT_TRUE(alerts_.alerts().empty());

  // The folder that already holds it: the move fails, nothing changes.
  EXPECT_FALSE(prefs.setFolder(ZQPreferenceController::Folder::passageData, root_ / "Boat"));
  EXPECT_EQ(prefs.folderPath(ZQPreferenceController::Folder::passageData),
            (root_ / "Boat" / "PassageData").string());
  ASSERT_EQ(alerts_.alerts().size(), 1u);
  EXPECT_NE(alerts_.alerts()[0].informativeText.find("already in"), std::string::npos);

  const std::string database = (root_ / "Support" / "ARCSCharts.kcdb").string();
  // The database is a plain folder here, which is enough for a move; the key set next tells the
  // controller where it lies now.
  fs::create_directories(database);
  defaults().setObject(kh::Value(database), ZQDpathToARCSChartsFolder);
  EXPECT_TRUE(prefs.setFolder(ZQPreferenceController::Folder::arcsCharts, root_ / "Boat"));
  EXPECT_EQ(defaults().stringForKey(ZQDpathToARCSChartsFolder),
            (root_ / "Boat" / "ARCSCharts.kcdb").string());
  EXPECT_EQ(ZQPreferenceController::chooserMessage(ZQPreferenceController::Folder::arcsCharts),
            "Move ARCSCharts.kcdb database");
}

TEST_F(PreferencesTest, EachActionPostsItsNotification) {
  ZQPreferenceController& prefs = make();
  std::vector<std::pair<std::string, std::string>> posted;  // name, setting named
  // The empty name and null object filter nothing out, so an extra notification would show up in
  // the list as well. One that names no setting is recorded with an empty text.
  center_.addObserver(nullptr, "", nullptr, [&](const kh::Notification& n) {
    EXPECT_TRUE(n.object == &prefs || n.object == nullptr) << n.name;
    posted.emplace_back(n.name, n.userInfo["defaultName"].stringValue());
  });
  prefs.showEffect(1);
  prefs.showEffect(2);
  // An unknown tag posts nothing, so the expected list goes straight from tag 2 to the GPS timing.
  prefs.showEffect(3);  // nothing
  prefs.changeGPSTiming();
  prefs.changeDRTiming();
  prefs.changeGeoFormat();
  prefs.changeSouthPositive();
  prefs.changeWestPositive();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ColoursOrSizesChanged", ""},
      {"RelatedChartsThresholdChanged", ""},
      {"GPSTimingChanged", ""},
      {"DRTimingChanged", ""},
      {"GeoFormatChanged", "positionDisplayFormat"},
      {"GeoFormatChanged", "southPositive"},
      {"GeoFormatChanged", "westPositive"},
  };
  // Compares order and number as well as names. The last three share one notification name and
  // differ only in the setting they carry.
  EXPECT_EQ(posted, expected);
}

}  // namespace
