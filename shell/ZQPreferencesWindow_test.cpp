// The Preferences window on the offscreen platform: controls follow their
// settings both ways and Reset, a pseudo-terminal assigned to GPS is stored
// at once, the tables under Qt's model tester, and the folder chooser.
// With KH_GRAB_DIR set, each tab is saved there as a PNG to look at.
#include "shell/ZQPreferencesWindow.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/Color.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Resources.hpp"
#include "platform/qt/QtColourWell.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ApplicationValueTransformers.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/PseudoTerminal.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

namespace fs = std::filesystem;
// The comma operator runs the switch to temporary defaults while this file's constants are
// initialised, before a test body starts, and then yields true for the constant to hold. It has to
// come that early because SetUp removes each stored key from the standard defaults.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// findChild searches the whole widget tree by object name, so the names used in these tests must
// match those the window sets. EXPECT_NE stands here because the ASSERT macros need a function
// returning void; a failed look-up therefore still returns null to the caller.
template <typename W>
W* child(QWidget& window, const char* name) {
  W* found = window.findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Every test starts with no stored setting and with registered and initial values built from the
// same dictionary. A test prepares devices or folders first and then calls open(), which builds
// the controller and the window around the fixture's notification center and scripted alerts.
class PreferencesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kh::qtTestApplication();
    kh::registerApplicationValueTransformers();
    kh::UserDefaults& d = defaults();
    // The loop walks its own copy of the stored keys, so removing them from the defaults can't
    // disturb the iteration.
    const kh::Dictionary stored = d.persistentDomain();
    for (const std::string& key : stored.keys()) d.removeObjectForKey(key);
    support_ = fs::path(devices_.path()) / "Support";
    const kh::Dictionary registered =
        kh::registeredDefaults(kh::pathForResource("PresetDefaults", "plist"), support_);
    d.registerDefaults(registered);
    d.setInitialValues(kh::initialValuesFrom(registered));
    // registeredDefaults only composes the path of this folder. The folder itself is made here so
    // that the chooser test has something to move.
    fs::create_directories(support_ / "PassageData");
    // The current vessel outlives a window and its controller, so it is forgotten before and after
    // each test to keep one test's choice out of the next.
    ZQVessel::forgetCurrentVessel_();
  }
  void TearDown() override {
    // The window shares ownership of the controller, so it goes first; the reset after it then
    // gives up the fixture's own hold. The device search is restored once neither is held here.
    window_.reset();
    prefs_.reset();
    Ttylink::setDeviceSearch({});
    ZQVessel::forgetCurrentVessel_();
  }
  kh::UserDefaults& defaults() { return kh::UserDefaults::standard(); }
  // Alerts and center are overwritten whatever the caller passed, while the other members, such as
  // availableDevices, stay as given. showPreferences rescans the ports, so a device search must be
  // set before this call.
  ZQPreferencesWindow& open(ZQPreferenceController::Environment environment = {}) {
    environment.alerts = &alerts_;
    environment.center = &center_;
    prefs_ = std::make_shared<ZQPreferenceController>(environment);
    window_ = std::make_unique<ZQPreferencesWindow>(prefs_, defaults(), [this] { ++checks_; });
    window_->resize(900, 620);
    window_->showPreferences();
    return *window_;
  }

  // Members are initialised in the order of declaration, so the application exists before the run
  // loop backend below it.
  QApplication& app_ = kh::qtTestApplication();
  kh::QtRunLoopBackend runLoop_;  // undo groups close at the next turn
  kh::FakeDeviceFolder devices_;
  fs::path support_;
  // The controller's environment holds plain pointers to the center and the presenter. Both are
  // declared above prefs_ and window_ and so are destroyed after them.
  kh::NotificationCenter center_;
  kh::ScriptedAlertPresenter alerts_;
  std::shared_ptr<ZQPreferenceController> prefs_;
  std::unique_ptr<ZQPreferencesWindow> window_;
  int checks_ = 0;
};

TEST_F(PreferencesWindowTest, ControlsFollowTheirSettingsBothWaysAndReset) {
  ZQPreferencesWindow& window =
      open({.availableDevices = [] { return std::vector<std::string>{}; }});
  std::vector<std::string> posted;
  center_.addObserver(nullptr, "", nullptr,
                      [&](const kh::Notification& n) { posted.push_back(n.name); });
  auto* track = child<kh::QtColourWell>(window, "colourTrack");
  auto* saving = child<QSlider>(window, "trackSavingInterval");
  auto* format = child<QComboBox>(window, "positionDisplayFormat");
  ASSERT_TRUE(track && saving && format);
  EXPECT_EQ(track->colour(), QColor::fromRgbF(0.65f, 0, 0, 1));
  EXPECT_EQ(saving->value(), 1) << "300 s";
  EXPECT_EQ(format->currentIndex(), 0);

  // The user's changes reach the settings, with their notifications.
  track->pickColour(QColor::fromRgbF(0, 0, 1, 0.5f));
  EXPECT_EQ(defaults().colorForKey(kh::keys::colourTrack), kh::Color::rgb(0, 0, 1, 0.5));
  // The slider holds a step, not seconds: the checks in this test pair step 0 with 60 s, step 1
  // with 300 s and step 3 with 900 s.
  saving->setValue(3);
  EXPECT_EQ(defaults().doubleForKey(kh::keys::trackSavingInterval), 900);
  format->setCurrentIndex(2);
  // QComboBox emits activated only when a user picks an item, so after setCurrentIndex the test
  // emits it by hand to play the user.
  emit format->activated(2);
  EXPECT_EQ(defaults().integerForKey(kh::keys::positionDisplayFormat), 2);
  // The whole list is compared, so this also checks that the new saving interval, set between the
  // other two changes, posted nothing.
  EXPECT_EQ(posted, (std::vector<std::string>{"ColoursOrSizesChanged", "GeoFormatChanged"}));

  // Changes made elsewhere show.
  defaults().setColor(kh::Color::rgb(0, 0.5, 0, 0.8), kh::keys::colourTrack);
  defaults().setDouble(60, kh::keys::trackSavingInterval);
  defaults().setInteger(3, kh::keys::positionDisplayFormat);
  EXPECT_EQ(track->colour(), QColor::fromRgbF(0, 0.5f, 0, 0.8f));
  EXPECT_EQ(saving->value(), 0);
  EXPECT_EQ(format->currentIndex(), 3);

  // Emptied so that the search at the end finds only what Reset posts.
  posted.clear();
  child<QPushButton>(window, "resetPrefs")->click();
  EXPECT_EQ(track->colour(), QColor::fromRgbF(0.65f, 0, 0, 1));
  EXPECT_EQ(saving->value(), 1);
  EXPECT_EQ(format->currentIndex(), 0);
  EXPECT_EQ(defaults().colorForKey(kh::keys::colourTrack), kh::Color::rgb(0.65, 0, 0));
  EXPECT_NE(std::find(posted.begin(), posted.end(), "ColoursOrSizesChanged"), posted.end());
}

TEST_F(PreferencesWindowTest, APseudoTerminalAssignedToGPSIsStoredAtOnce) {
  kh::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  // The link gives the pseudo-terminal a name that the pattern "ttyUSB*" matches inside the fake
  // device folder.
  ASSERT_TRUE(devices_.link("ttyUSB0", pty.slavePath()));
  kh::TtylinkDeviceSearch search;
  search.deviceRoot = devices_.path().string();
  search.patterns = {{"ttyUSB*"}};
  Ttylink::setDeviceSearch(search);
  const std::string path = devices_ / "ttyUSB0";

  ZQPreferencesWindow& window = open();
  auto* gps = child<QComboBox>(window, "assignedTtylinkForGPS");
  ASSERT_TRUE(gps);
  // The popup is searched by item data, which holds the full device path, and not by its visible
  // text. findData gives -1 when the path isn't offered.
  const int index = gps->findData(QString::fromStdString(path));
  ASSERT_GE(index, 0) << "the rescan offers the pseudo-terminal";
  gps->setCurrentIndex(index);
  emit gps->activated(index);

  // Each call decodes the archive in the defaults again, so the checks see what was really stored
  // and not the controller's live port. No archive, or an object of another class, gives null.
  auto stored = [&] {
    return std::dynamic_pointer_cast<Ttylink>(
        defaults().archivedObjectForKey(kh::keys::GPSTtylinkAsData, {"Ttylink"}));
  };
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->name(), path);
  EXPECT_EQ(prefs_->assignedTtylinkForGPS()->name(), path);

  // Its advanced settings are the port's, and kept at once too.
  prefs_->setShowAdvancedTtylinkSettings(true);
  auto* speed = child<QComboBox>(window, "assignedTtylinkForGPS.baudRate");
  ASSERT_TRUE(speed && speed->isEnabled());
  const int fast = speed->findData(38400);
  speed->setCurrentIndex(fast);
  emit speed->activated(fast);
  EXPECT_EQ(prefs_->assignedTtylinkForGPS()->baudRate(), 38400);
  EXPECT_EQ(stored()->baudRate(), 38400);
  EXPECT_FALSE(child<QComboBox>(window, "assignedTtylinkForAIS.baudRate")->isEnabled())
      << "no AIS port";

  gps->setCurrentIndex(0);  // "None"
  emit gps->activated(0);
  EXPECT_FALSE(stored());
}

TEST_F(PreferencesWindowTest, TheVesselTablesUnderTheModelTester) {
  ZQPreferencesWindow& window =
      open({.availableDevices = [] { return std::vector<std::string>{}; }});
  // The testers are attached before the first change, so they watch each insertion, edit and
  // removal below; in Fatal mode a broken model rule aborts the run.
  QAbstractItemModelTester vessels(&window.vesselsModel(),
                                   QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester deviations(&window.deviationsModel(),
                                      QAbstractItemModelTester::FailureReportingMode::Fatal);
  kh::ArrayTableModel& model = window.vesselsModel();
  ASSERT_EQ(model.rowCount(), 1);
  window.vesselsController().addObject(prefs_->newVessel());
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Unnamed 2");
  QCoreApplication::processEvents();  // the next event
  EXPECT_TRUE(model.setData(model.index(1, 0), QString("Tern")));
  QCoreApplication::processEvents();
  model.setData(model.index(1, 0), QString("Unnamed"));
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Tern") << "a duplicate is refused";
  EXPECT_EQ(alerts_.alerts().back().messageText, "Duplicate name");

  // The selected vessel's deviation table, its rows added and undone.
  EXPECT_EQ(window.deviationsModel().rowCount(), 4) << "the new vessel's four rows";
  auto tern = prefs_->vessels()[1];
  QCoreApplication::processEvents();
  tern->insertObject(std::make_shared<ZQCompassDeviation>(45, 47), 1);
  EXPECT_EQ(window.deviationsModel().rowCount(), 5);
  // Undo groups close when the event loop turns. Without this turn the insertion and the edit
  // would share one group, and the first undo would take back both instead of only changing 48 to
  // 47.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.deviationsModel().setData(window.deviationsModel().index(1, 1), 48.0));
  QCoreApplication::processEvents();
  EXPECT_EQ(tern->compassDeviations()[1]->compassReading(), 48);
  prefs_->undoManager().undo();
  EXPECT_EQ(tern->compassDeviations()[1]->compassReading(), 47);
  prefs_->undoManager().undo();
  EXPECT_EQ(window.deviationsModel().rowCount(), 4) << "the table follows the undo";

  child<QPushButton>(window, "makeSelectionCurrentVessel")->click();
  EXPECT_EQ(ZQVessel::currentVessel(), tern);
  EXPECT_EQ(child<QLabel>(window, "currentVesselName")->text(), "Tern");
  window.vesselsController().removeSelection();
  EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(PreferencesWindowTest, TheChooserMovesTheFolderItsRowNames) {
  ZQPreferencesWindow& window =
      open({.availableDevices = [] { return std::vector<std::string>{}; }});
  const fs::path target = fs::path(devices_.path()) / "Boat";
  fs::create_directories(target);
  child<QPushButton>(window, "move.0")->click();
  QFileDialog* chooser = window.folderChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Move PassageData folder");
  EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Proceed");
  // The dialog is taken to the parent folder first, so that the target is an entry that can be
  // selected in it.
  chooser->setDirectory(QString::fromStdString(target.parent_path().string()));
  chooser->selectFile(QString::fromStdString(target.string()));
  // accept() is protected in QFileDialog but public in QDialog, so the call goes through the base
  // class and still reaches the override.
  static_cast<QDialog*>(chooser)->accept();  // "Proceed"
  EXPECT_EQ(defaults().stringForKey(kh::keys::pathToPassageDataFolder),
            (target / "PassageData").string());
  EXPECT_TRUE(fs::is_directory(target / "PassageData"));
}

TEST_F(PreferencesWindowTest, GrabsOfTheTabs) {
  const char* folder = std::getenv("KH_GRAB_DIR");
  if (folder == nullptr) GTEST_SKIP() << "set KH_GRAB_DIR to keep the grabs";
  ZQPreferencesWindow& window = open({.availableDevices = [] {
    return std::vector<std::string>{"/dev/serial/by-id/usb-GPS-if00", "/dev/ttyUSB0"};
  }});
  prefs_->assignTtylinkForGPS("/dev/serial/by-id/usb-GPS-if00");
  prefs_->setShowAdvancedTtylinkSettings(true);
  window.vesselsController().setSelectionIndexes(kh::IndexSet{0});
  for (int i = 0; i < window.tabs()->count(); ++i) {
    window.tabs()->setCurrentIndex(i);
    QCoreApplication::processEvents();
    // Ampersands go first, then spaces become hyphens: "Alarms & AIS" would give "Alarms--AIS", as
    // the spaces on both sides of the sign remain.
    const QString name = window.tabs()->tabText(i).remove('&').replace(' ', '-');
    EXPECT_TRUE(window.grab().save(QString(folder) + "/preferences-" + name + ".png"));
  }
}

}  // namespace
