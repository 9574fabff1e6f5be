/*
 * Builds a preferences window of eight tabs, each made once by its own function during
 * construction. Most controls are tied to a key of the defaults store through bind(), while ports
 * and vessels work on properties of the shared preference controller. Where a change needs more
 * than being stored, a user-change hook calls a controller method, and resetAll() repeats most of
 * those calls after a reset. The ports tab also observes the controller, and the destructor gives
 * those observations up. In the vessels tab the selection in one table decides which compass
 * readings the other shows.
 */
#include "shell/ZQPreferencesWindow.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Observable.hpp"
#include "platform/qt/QtColourWell.hpp"
#include "platform/qt/QtWindowFrameAutosave.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

using Folder = ZQPreferenceController::Folder;

// The key serves twice: it names the setting to bind and becomes the control's object name.
struct ColourRow {
  std::string_view key;
  const char* title;
};
// The order here sets only the place in the grid. Settings are found by key, so rows can be moved
// without touching stored colours.
constexpr ColourRow kColours[] = {
    {kh::keys::colourTrack, "Track"},
    {kh::keys::colourArchivedTrack, "Archived track"},
    {kh::keys::colourTrackAIS, "AIS target track"},
    {kh::keys::colourTrackEstimated, "Estimated track"},
    {kh::keys::colourRoute, "Route"},
    {kh::keys::colourRegion, "Region"},
    {kh::keys::colourActiveGotoLeg, "Active go-to leg"},
    {kh::keys::colourWaypoint, "Waypoint"},
    {kh::keys::colourHighlight, "Highlight"},
    {kh::keys::colourMidpoint, "Midpoint"},
    {kh::keys::colourWaypointFlag, "Waypoint label"},
    {kh::keys::colourRoutepointFlag, "Route point label"},
    {kh::keys::colourPanelBorder, "Panel border"},
    {kh::keys::colourBearing, "Bearing"},
    {kh::keys::colourPosition, "Position"},
    {kh::keys::colourTidalStream, "Tidal stream"},
};

// The limits and step go to the spin box as they are. The step applies to the arrows only, so a
// typed value between two steps is accepted if it is within the limits.
struct SizeRow {
  std::string_view key;
  const char* title;
  double minimum, maximum, step;
};
// Steps of 0.25 rely on displayTab() asking for two decimals. A finer step would need more
// decimals there too.
constexpr SizeRow kSizes[] = {
    {kh::keys::widthOfNarrowLines, "Narrow lines", 0.25, 10, 0.25},
    {kh::keys::widthOfThickLines, "Thick lines", 0.5, 20, 0.5},
    {kh::keys::widthOfPanelBorders, "Panel borders", 0.25, 10, 0.25},
    {kh::keys::radiusOfMarkers, "Marker radius", 1, 30, 0.5},
    {kh::keys::radiusOfMidpointMarkers, "Midpoint marker radius", 1, 30, 0.5},
    {kh::keys::sizeOfTrackCrosshair, "Track cross size", 1, 40, 1},
    {kh::keys::fontsizeForLabels, "Label font size", 6, 36, 1},
    {kh::keys::AISOurBoatIconSize, "Own boat icon", 8, 96, 1},
    {kh::keys::AISMinimumIconSize, "Smallest AIS icon", 4, 96, 1},
    {kh::keys::AISMaximumIconSize, "Largest AIS icon", 4, 160, 1},
};

// The spin box has no parent yet, so the caller must put it in a layout that gives it an owner.
// The suffix is read as UTF-8 because one caller passes a degree sign.
QDoubleSpinBox* realSpin(double minimum, double maximum, double step, int decimals,
                         const char* suffix = "") {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  spin->setDecimals(decimals);
  spin->setSuffix(QString::fromUtf8(suffix));
  spin->setMaximumWidth(160);
  return spin;
}

// The slider's value is the number of a step, not a time: steps(4) runs from 0 to 3. A caller
// needs a value transformer to turn that into what is stored.
QSlider* steps(int count) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, count - 1);
  // Qt's default page step of 10 would jump from one end to the other on these short sliders.
  slider->setPageStep(1);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  return slider;
}

// A stepped slider with the texts of its steps under it.
QWidget* stepsWithTexts(QSlider* slider, const QStringList& texts) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(slider);
  auto* row = new QHBoxLayout;
  for (int i = 0; i < texts.size(); ++i) {
    auto* label = new QLabel(texts[i]);
    // The outer texts are pushed to the ends, where the first and last steps are, and those
    // between are centred in their share of the width. With two texts, only the ends are labelled.
    label->setAlignment(i == 0 ? Qt::AlignLeft
                               : (i == texts.size() - 1 ? Qt::AlignRight : Qt::AlignHCenter));
    // Equal stretch gives each text the same share of the width, however long it is, so the texts
    // stay roughly under their ticks.
    row->addWidget(label, 1);
  }
  layout->addLayout(row);
  return box;
}

// Each number is kept as the item's user data, apart from its position. In the baud rate list, for
// example, "9600" is at index 3 but carries 9600.
QComboBox* popup(std::initializer_list<std::pair<const char*, int>> items) {
  auto* combo = new QComboBox;
  for (const auto& [text, value] : items) combo->addItem(QString::fromUtf8(text), value);
  return combo;
}

// The chooser's list without the folder being moved.
class HideFolder final : public QSortFilterProxyModel {
 public:
  // The path is cleaned here and again for each row, so "/charts/arcs/" and "/charts/arcs" compare
  // as equal.
  HideFolder(QString hidden, QObject* parent)
      : QSortFilterProxyModel(parent), hidden_(QDir::cleanPath(std::move(hidden))) {}

 protected:
  // Turning a row away also takes everything below it out of the list, so the folder can't be
  // browsed to as its own destination. If the source isn't a file system model there are no paths
  // to compare, and all rows stay.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    return QDir::cleanPath(files->filePath(files->index(row, 0, parent))) != hidden_;
  }

 private:
  QString hidden_;
};

}  // namespace

// The controller must not be null, since portsTab() already reads from it during construction. The
// tab functions also use the defaults, so both members have to be set before the body runs.
ZQPreferencesWindow::ZQPreferencesWindow(std::shared_ptr<ZQPreferenceController> prefs,
                                         kh::UserDefaults& defaults,
                                         std::function<void()> checkForUpdatesNow, QWidget* parent)
    : QWidget(parent, Qt::Window),
      prefs_(std::move(prefs)),
      defaults_(defaults),
      checkForUpdatesNow_(std::move(checkForUpdatesNow)) {
  setObjectName("Preferences");
  setWindowTitle("Preferences");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->addTab(displayTab(), "Display");
  tabs_->addTab(positionTab(), "Position");
  tabs_->addTab(tracksTab(), "Tracks");
  // A single ampersand in a tab's text would mark a shortcut letter; doubled, it shows as one
  // ampersand.
  tabs_->addTab(alarmsTab(), "Alarms && AIS");
  tabs_->addTab(portsTab(), "Ports");
  tabs_->addTab(vesselsTab(), "Vessels");
  tabs_->addTab(foldersTab(), "Folders");
  tabs_->addTab(updatesTab(), "Updates");
  layout->addWidget(tabs_);
  auto* bottom = new QHBoxLayout;
  auto* reset = new QPushButton("Reset");
  reset->setObjectName("resetPrefs");
  reset->setToolTip("Put every setting of these tabs back to its initial value");
  connect(reset, &QPushButton::clicked, this, [this] { resetAll(); });
  bottom->addWidget(reset);
  bottom->addStretch();
  layout->addLayout(bottom);

  // Both shortcuts work on the controller's undo manager, so they step through changes registered
  // there, whichever tab is in front.
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { prefs_->undoManager().undo(); });
  auto* redo = new QShortcut(QKeySequence::Redo, this);
  connect(redo, &QShortcut::activated, this, [this] { prefs_->undoManager().redo(); });
  kh::setFrameAutosaveName(*this, "preferencesWindowFrame", defaults_);
}

// The observers capture this window, while the controller is shared and may live longer. Removing
// them here, before the members and child widgets go, keeps a later change from calling into a
// destroyed window.
ZQPreferencesWindow::~ZQPreferencesWindow() {
  for (kh::ObservationToken token : observations_) kh::removeObserver(token);
}

// The callers that set a hook test the returned binding for null first; a new caller should do the
// same.
kh::QtBinding* ZQPreferencesWindow::bind(QWidget* widget, std::string_view key,
                                         kh::BindingOptions options) {
  return kh::QtBinding::bindToDefaults(widget, defaults_, std::string(key), std::move(options));
}

// The ports are scanned again before the window appears, so the list can take in devices plugged
// in since the last time. raise() and activateWindow() matter when the window is already open
// behind others, where show() alone changes nothing.
void ZQPreferencesWindow::showPreferences() {
  prefs_->rescanTtylinks();
  prefs_->noteShown();
  show();
  raise();
  activateWindow();
}

// The reset comes first so that the calls after it find the initial values. They are the methods
// the hooks of the Display, Position, Tracks and AIS reading controls call, so a new setting with
// a different hook needs its call added here as well.
void ZQPreferencesWindow::resetAll() {
  prefs_->resetPrefs();
  // Everyone re-reads what they show.
  prefs_->showEffect(1);
  prefs_->showEffect(2);
  prefs_->changeGeoFormat();
  prefs_->changeSouthPositive();
  prefs_->changeWestPositive();
  prefs_->changeDRTiming();
  prefs_->changeGPSTiming();
}

// --- Tabs --------------------------------------------------------------------------------------

QWidget* ZQPreferencesWindow::displayTab() {
  auto* tab = new QWidget;
  auto* columns = new QHBoxLayout(tab);

  auto* colours = new QGroupBox("Colours");
  auto* grid = new QGridLayout(colours);
  int i = 0;
  for (const ColourRow& row : kColours) {
    auto* well = new kh::QtColourWell;
    // A string_view carries no promise of a closing null, so the length is passed along with the
    // pointer.
    well->setObjectName(QString::fromUtf8(row.key.data(), static_cast<int>(row.key.size())));
    if (auto* b = bind(well, row.key, {.valueTransformerName = "ZQColourWellTransformer"}))
      b->setOnUserChange([this] { prefs_->showEffect(1); });
    // Two colours share a grid row, each taking a label column and a well column. "Region" has
    // index 5, so it lands in row 2 with its label in column 2 and its well in column 3.
    grid->addWidget(new QLabel(row.title), i / 2, (i % 2) * 2);
    grid->addWidget(well, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  columns->addWidget(colours);

  auto* right = new QVBoxLayout;
  auto* sizes = new QGroupBox("Sizes (points)");
  auto* form = new QFormLayout(sizes);
  for (const SizeRow& row : kSizes) {
    auto* spin = realSpin(row.minimum, row.maximum, row.step, 2);
    spin->setObjectName(QString::fromUtf8(row.key.data(), static_cast<int>(row.key.size())));
    if (auto* b = bind(spin, row.key)) b->setOnUserChange([this] { prefs_->showEffect(1); });
    form->addRow(row.title, spin);
  }
  right->addWidget(sizes);

  auto* chart = new QGroupBox("Charts");
  auto* chartForm = new QFormLayout(chart);
  auto* opacity = new QSlider(Qt::Horizontal);
  // Sliders hold whole numbers, so the scale of 100 makes them hundredths: 20 to 100 stands for
  // 0.2 to 1.0. The lower limit keeps the panel from being dragged to fully transparent.
  opacity->setRange(20, 100);
  bind(opacity, kh::keys::opacityOfNavPanel, {.sliderScale = 100});
  chartForm->addRow("Navigation panel opacity", opacity);
  auto* screening = new QSlider(Qt::Horizontal);
  screening->setRange(0, 100);
  bind(screening, kh::keys::screeningLevel, {.sliderScale = 100});
  chartForm->addRow("Over-zoom veil", screening);
  // The related charts' scale threshold on a logarithmic scale, 1:1000 to 1:50,000,000.
  auto* threshold = new QSlider(Qt::Horizontal);
  threshold->setObjectName("relatedChartsScaleThreshold");
  // With a scale of 10, position 100 means 2 to the power 10, or 1:1024, and position 256 means 2
  // to the power 25.6, about 1:51 million. Each step of 10 doubles the scale number.
  threshold->setRange(100, 256);  // log2 of the scale, in tenths
  if (auto* b = bind(threshold, kh::keys::relatedChartsScaleThreshold,
                     {.valueTransformerName = "ZQLogarithmicSliderTransformer", .sliderScale = 10}))
    b->setOnUserChange([this] { prefs_->showEffect(2); });
  // The label is bound to the same key as the slider but through another transformer, so it gives
  // the slider's position as a readable scale without any code linking the two.
  auto* scale = new QLabel;
  bind(scale, kh::keys::relatedChartsScaleThreshold,
       {.valueTransformerName = "ZQChartScaleTransformer"});
  auto* thresholdRow = new QHBoxLayout;
  thresholdRow->addWidget(threshold, 1);
  thresholdRow->addWidget(scale);
  chartForm->addRow("Related charts down to", thresholdRow);
  auto* filtered = new QCheckBox("Show only related charts of that scale or larger");
  if (auto* b = bind(filtered, kh::keys::relatedChartsFiltered))
    b->setOnUserChange([this] { prefs_->showEffect(2); });
  chartForm->addRow(filtered);
  auto* lastChart = new QCheckBox("Open the last chart at launch");
  bind(lastChart, kh::keys::lastChartShouldOpenAtLaunch);
  chartForm->addRow(lastChart);
  auto* diamonds = new QCheckBox("Use tidal diamonds where the chart has them");
  bind(diamonds, kh::keys::useDiamondsIfPossible);
  chartForm->addRow(diamonds);
  auto* recent = new QSpinBox;
  recent->setRange(1, 50);
  bind(recent, kh::keys::recentChartsListLimit);
  chartForm->addRow("Recent charts listed", recent);
  right->addWidget(chart);
  right->addStretch();
  columns->addLayout(right);
  return tab;
}

QWidget* ZQPreferencesWindow::positionTab() {
  auto* tab = new QWidget;
  auto* form = new QFormLayout(tab);
  // The texts show one position in four precisions: 30.123' is 30' and 7.38", which appears as 07"
  // or 07.4". The number beside each text is its item data, so a text can be reworded without
  // changing what the choice stands for.
  auto* format = popup(
      {{"51° 30.12' N", 0}, {"51° 30.123' N", 1}, {"51° 30' 07\" N", 2}, {"51° 30' 07.4\" N", 3}});
  format->setObjectName("positionDisplayFormat");
  if (auto* b = bind(format, kh::keys::positionDisplayFormat))
    b->setOnUserChange([this] { prefs_->changeGeoFormat(); });
  form->addRow("Positions shown as", format);
  auto* south = new QCheckBox("South latitudes are positive");
  if (auto* b = bind(south, kh::keys::southPositive))
    b->setOnUserChange([this] { prefs_->changeSouthPositive(); });
  form->addRow(south);
  auto* west = new QCheckBox("West longitudes are positive");
  if (auto* b = bind(west, kh::keys::westPositive))
    b->setOnUserChange([this] { prefs_->changeWestPositive(); });
  form->addRow(west);
  return tab;
}

QWidget* ZQPreferencesWindow::tracksTab() {
  auto* tab = new QWidget;
  auto* form = new QFormLayout(tab);
  // The count, the texts and the transformer describe the same steps and have to be changed
  // together. Here positions 0 to 3 stand over four texts.
  auto* saving = steps(4);
  saving->setObjectName("trackSavingInterval");
  bind(saving, kh::keys::trackSavingInterval,
       {.valueTransformerName = "ZQTrackIntervalTransformer"});
  form->addRow("Save the track every",
               stepsWithTexts(saving, {"1 min", "5 min", "10 min", "15 min"}));
  auto* log = steps(5);
  log->setObjectName("logEntryCreationInterval");
  bind(log, kh::keys::logEntryCreationInterval,
       {.valueTransformerName = "ZQLogIntervalTransformer"});
  form->addRow("Log entry every",
               stepsWithTexts(log, {"1 min", "5 min", "15 min", "30 min", "1 h"}));
  // Of the three interval sliders this is the only one with a hook, so that the controller is told
  // of the new timing as soon as the user changes it.
  auto* reckoning = steps(4);
  reckoning->setObjectName("deadReckoningInterval");
  if (auto* b = bind(reckoning, kh::keys::deadReckoningInterval,
                     {.valueTransformerName = "ZQPositionUpdateIntervalTransformer"}))
    b->setOnUserChange([this] { prefs_->changeDRTiming(); });
  form->addRow("Dead-reckoned position every",
               stepsWithTexts(reckoning, {"2 s", "10 s", "30 s", "1 min"}));
  // The upper limit of 1440 minutes is one full day. The arrows move by 5, but any whole minute
  // can be typed.
  auto* projected = realSpin(1, 1440, 5, 0, " min");
  bind(projected, kh::keys::projectedPositionIntervalMins);
  form->addRow("Own boat's projected leg", projected);
  auto* projectedAIS = realSpin(1, 1440, 5, 0, " min");
  bind(projectedAIS, kh::keys::projectedPositionIntervalMinsAIS);
  form->addRow("AIS targets' projected leg", projectedAIS);
  // The limit works out at 8760 hours, a year of 365 days.
  auto* hiding = realSpin(1, 24 * 365, 1, 0, " h");
  bind(hiding, kh::keys::trackpointHidingIntervalHours);
  form->addRow("Hide track points older than", hiding);
  auto* straightness = realSpin(0, 45, 0.5, 1, "°");
  bind(straightness, kh::keys::trackpointStraightnessSmoothingTolerance);
  form->addRow("Straight-line smoothing", straightness);
  auto* proximity = new QCheckBox("Drop track points close to the one before");
  bind(proximity, kh::keys::trackpointProximitySmoothing);
  form->addRow(proximity);
  auto* hdop = new QCheckBox("Drop fixes of poor precision (HDOP)");
  bind(hdop, kh::keys::trackpointHDOPFiltering);
  // The scale of 100 hands the transformer a fraction from 0 to 1. By the texts, the left end is
  // HDOP 9 and the right end HDOP 1, so moving right asks for better precision although the HDOP
  // figure falls.
  auto* hdopSlider = new QSlider(Qt::Horizontal);
  hdopSlider->setRange(0, 100);
  bind(hdopSlider, kh::keys::trackpointHDOPFilterThreshold,
       {.valueTransformerName = "ZQHDOPSliderVT", .sliderScale = 100});
  // The check box takes the place of the row's label, which keeps the switch and its threshold on
  // one line. The outlier row below is built the same way.
  form->addRow(hdop, stepsWithTexts(hdopSlider, {"HDOP 9", "HDOP 1"}));
  auto* outliers = new QCheckBox("Drop outlying fixes");
  bind(outliers, kh::keys::trackpointOutliersFiltering);
  auto* strength = realSpin(0.5, 10, 0.5, 1);
  bind(strength, kh::keys::trackpointOutliersFilterStrength);
  form->addRow(outliers, strength);
  return tab;
}

QWidget* ZQPreferencesWindow::alarmsTab() {
  auto* tab = new QWidget;
  auto* form = new QFormLayout(tab);
  auto* mute = realSpin(10, 3600, 10, 0, " s");
  bind(mute, kh::keys::alarmSleepSeconds);
  form->addRow("\"Mute Alarms\" lasts", mute);
  auto* approach = realSpin(0, 3600, 10, 0, " s");
  bind(approach, kh::keys::markApproachSecondsThreshold);
  form->addRow("Approaching a mark within", approach);
  auto* shave = realSpin(0, 20000, 50, 0, " m");
  bind(shave, kh::keys::AISCloseShaveThreshold);
  form->addRow("AIS close shave nearer than", shave);
  auto* cull = new QCheckBox("Remove AIS targets no longer received");
  bind(cull, kh::keys::AISAutoCull);
  form->addRow(cull);
  // The minimum keeps a zero interval from being entered here. It equals the step and fits the
  // single decimal shown.
  auto* reading = realSpin(0.1, 10, 0.1, 1, " s");
  if (auto* b = bind(reading, kh::keys::aisDataReadingInterval))
    b->setOnUserChange([this] { prefs_->changeGPSTiming(); });
  form->addRow("Read the AIS port every", reading);
  auto* writing = new QCheckBox("Send NMEA sentences to the output port");
  bind(writing, kh::keys::allowWritingToTtylink);
  form->addRow(writing);
  auto* instruments = new QCheckBox("Open the instruments window at launch");
  bind(instruments, kh::keys::instrumentsPanelOpenOnLaunch);
  form->addRow(instruments);
  return tab;
}

QWidget* ZQPreferencesWindow::portsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* grid = new QGridLayout;
  // The order is a rule: showSettingsOfPort() takes row 0 for GPS, row 1 for AIS and any later one
  // for output. Reordering these rows alone would show one port's settings beside another's name.
  const std::pair<const char*, const char*> rows[] = {
      {"GPS", "assignedTtylinkForGPS"},
      {"AIS", "assignedTtylinkForAIS"},
      {"NMEA output", "assignedTtylinkForOutput"},
  };
  auto* advanced = new QWidget;
  auto* advancedGrid = new QGridLayout(advanced);
  advancedGrid->setContentsMargins(0, 0, 0, 0);
  // The first heading is empty because column 0 holds the port titles. The five settings follow in
  // columns 1 to 5.
  const char* headings[] = {"", "Speed", "Data bits", "Parity", "Stop bits", "Flow control"};
  for (int c = 0; c < 6; ++c) advancedGrid->addWidget(new QLabel(headings[c]), 0, c);
  int r = 0;
  for (const auto& [title, key] : rows) {
    PortRow row;
    row.key = key;
    row.popup = new QComboBox;
    row.popup->setObjectName(key);
    row.popup->setMinimumContentsLength(28);
    grid->addWidget(new QLabel(title), r, 0);
    grid->addWidget(row.popup, r, 1);
    // Row 0 of this grid is taken by the headings, so each port sits one row lower here than in
    // the grid of assignments.
    advancedGrid->addWidget(new QLabel(title), r + 1, 0);
    // The order must match both settingKeys and the headings. Index 2 is the parity popup, for
    // example: it is bound to "parity" and placed in column 3, under "Parity".
    QComboBox* settings[] = {
        popup({{"1200", 1200},
               {"2400", 2400},
               {"4800", 4800},
               {"9600", 9600},
               {"19200", 19200},
               {"38400", 38400},
               {"57600", 57600},
               {"115200", 115200}}),
        popup({{"7", 7}, {"8", 8}}),
        popup({{"None", kh::kTtylinkParityNone},
               {"Even", kh::kTtylinkParityEven},
               {"Odd", kh::kTtylinkParityOdd}}),
        popup({{"As found", kh::kTtylinkStopBitsAsFound},
               {"1", kh::kTtylinkStopBitsOne},
               {"2", kh::kTtylinkStopBitsTwo}}),
        popup({{"None", kh::kTtylinkFlowControlNone},
               {"XON/XOFF", kh::kTtylinkFlowControlSoftware},
               {"RTS/CTS", kh::kTtylinkFlowControlHardware}}),
    };
    const char* settingKeys[] = {"baudRate", "dataBits", "parity", "stopBits", "flowControl"};
    for (int c = 0; c < 5; ++c) {
      settings[c]->setObjectName(QString(key) + "." + settingKeys[c]);
      advancedGrid->addWidget(settings[c], r + 1, c + 1);
      // No object is given yet, since which port these controls edit depends on the assignment.
      // The binding is kept in the row so that showSettingsOfPort() can point it at a port later.
      if (auto* b = kh::QtBinding::bindToProperty(settings[c], nullptr, settingKeys[c])) {
        // Port settings are kept as an assignment is: at once.
        b->setOnUserChange([this] { prefs_->saveAssignedTtylinks(); });
        row.settings.push_back(b);
      }
    }
    row.binding = kh::QtBinding::bindToProperty(row.popup, prefs_, key);
    ports_.push_back(std::move(row));
    // The observer captures the row's index rather than a reference, because a later push_back may
    // move the elements of ports_.
    const std::size_t index = ports_.size() - 1;
    // A new assignment first points the setting controls at the new port. Then all the popups are
    // filled again, as the entry for an absent device may have to appear or go.
    observations_.push_back(kh::addObserver(*prefs_, key, this, [this, index](const kh::Change&) {
      showSettingsOfPort(index);
      fillPortPopups();
    }));
    ++r;
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* rescan = new QPushButton("Rescan");
  rescan->setToolTip("Look again for the serial devices that are plugged in");
  connect(rescan, &QPushButton::clicked, this, [this] { prefs_->rescanTtylinks(); });
  auto* reset = new QPushButton("Reset Ports");
  reset->setToolTip("Forget every port and its settings");
  connect(reset, &QPushButton::clicked, this, [this] { prefs_->resetPorts(); });
  auto* show = new QCheckBox("Show advanced settings");
  show->setObjectName("showAdvancedTtylinkSettings");
  kh::QtBinding::bindToProperty(show, prefs_, "showAdvancedTtylinkSettings");
  buttons->addWidget(rescan);
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(show);
  layout->addLayout(buttons);
  layout->addWidget(advanced);
  layout->addStretch();
  // This sets the state the tab opens with; the observer below follows later changes. The captured
  // widget is a child of this window, so it is still there when the destructor removes the
  // observer.
  advanced->setVisible(prefs_->showAdvancedTtylinkSettings());
  observations_.push_back(kh::addObserver(
      *prefs_, "showAdvancedTtylinkSettings", this, [this, advanced](const kh::Change&) {
        advanced->setVisible(prefs_->showAdvancedTtylinkSettings());
      }));
  observations_.push_back(
      kh::addObserver(*prefs_, "ttylinks", this, [this](const kh::Change&) { fillPortPopups(); }));
  // The first filling waits until all rows exist, since it runs over the whole of ports_. The
  // setting controls are then given the ports assigned at this moment.
  fillPortPopups();
  for (std::size_t i = 0; i < ports_.size(); ++i) showSettingsOfPort(i);
  return tab;
}

// The row must be a valid index into ports_. If no port is assigned, the empty pointer is passed
// on, which leaves the controls without an object, as they were when built.
void ZQPreferencesWindow::showSettingsOfPort(std::size_t row) {
  const std::shared_ptr<Ttylink>& port =
      row == 0 ? prefs_->assignedTtylinkForGPS()
               : (row == 1 ? prefs_->assignedTtylinkForAIS() : prefs_->assignedTtylinkForOutput());
  for (kh::QtBinding* b : ports_[row].settings) b->setObject(port);
}

void ZQPreferencesWindow::fillPortPopups() {
  for (PortRow& row : ports_) {
    const kh::Value assigned = prefs_->valueForKey(row.key);
    // Clearing a combo box and adding to it changes its current index, which would otherwise be
    // signalled like a choice made by the user. The blocker lasts to the end of this pass, so it
    // also covers the refresh and the final selection.
    QSignalBlocker quiet(row.popup);
    row.popup->clear();
    // "None" is added first so that it has index 0, which the last line of the loop relies on.
    row.popup->addItem("None", QString());
    for (const auto& port : prefs_->ttylinks())
      row.popup->addItem(QString::fromStdString(port->name()),
                         QString::fromStdString(port->name()));
    // An assigned port whose device is away is shown, but can't be chosen.
    if (assigned.isString() && !prefs_->ttylinkWithName(*assigned.string())) {
      const QString name = QString::fromStdString(*assigned.string());
      row.popup->addItem(name + " (not plugged in)", name);
      // A combo box uses a standard item model unless given another, so the cast normally
      // succeeds. The entry just added is the last one, at count() - 1, and a disabled item can
      // still be made current from code.
      if (auto* items = qobject_cast<QStandardItemModel*>(row.popup->model()))
        items->item(row.popup->count() - 1)->setEnabled(false);
    }
    // The refresh has to follow the filling, since the assigned name can only be selected once its
    // item exists. A null assignment has no name to look for and is set to "None" by hand.
    if (row.binding != nullptr) row.binding->refresh();
    if (assigned.isNull()) row.popup->setCurrentIndex(0);
  }
}

QWidget* ZQPreferencesWindow::vesselsTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* current = new QLabel;
  current->setObjectName("currentVesselName");
  kh::QtBinding::bindToProperty(current, prefs_, "currentVesselName");
  auto* currentRow = new QHBoxLayout;
  currentRow->addWidget(new QLabel("Current vessel:"));
  currentRow->addWidget(current, 1);
  layout->addLayout(currentRow);

  // The functions below capture this plain pointer. It stays good while the window holds its share
  // of the controller.
  ZQPreferenceController* prefs = prefs_.get();
  // The table reaches the controller's vessels through three functions: one copies the list as
  // general objects, the others insert and remove by index. On insertion the object is cast back,
  // and one of another type would arrive as null.
  vessels_.bindContent(
      {.owner = prefs,
       .key = "vessels",
       .objects =
           [prefs] {
             return std::vector<kh::ObjectPtr>(prefs->vessels().begin(), prefs->vessels().end());
           },
       .insertAt =
           [prefs](kh::ObjectPtr o, std::size_t i) {
             prefs->insertObjectInVesselsAtIndex(std::dynamic_pointer_cast<ZQVessel>(o), i);
           },
       .removeAt = [prefs](std::size_t i) { prefs->removeObjectFromVesselsAtIndex(i); }});
  vesselsModel_ = std::make_unique<kh::ArrayTableModel>(
      vessels_, std::vector<kh::TableColumn>{{"Name", "vesselName", true},
                                             {"Call sign", "callSign", true},
                                             {"DSC number (MMSI)", "dscNumber", true},
                                             {"Close-hauled angle", "closeHauledAngle", true}});
  auto* table = new QTableView;
  table->setObjectName("vessels");
  table->setModel(vesselsModel_.get());
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One vessel at a time fits the code below, which takes the first selected object for both the
  // current vessel and the compass readings.
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->verticalHeader()->hide();
  // setModel() gives a view a new selection model, so the selection can be tied to vesselsModel_
  // only after it.
  vesselsModel_->bindSelection(table->selectionModel());
  layout->addWidget(table, 2);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton("+");
  add->setToolTip("Add a vessel");
  connect(add, &QPushButton::clicked, this, [this] { vessels_.addObject(prefs_->newVessel()); });
  auto* remove = new QPushButton("−");
  remove->setToolTip("Delete the selected vessel");
  connect(remove, &QPushButton::clicked, this, [this] { vessels_.removeSelection(); });
  auto* makeCurrent = new QPushButton("Make Current");
  makeCurrent->setObjectName("makeSelectionCurrentVessel");
  connect(makeCurrent, &QPushButton::clicked, this, [this] {
    const auto selected = vessels_.selectedObjects();
    // With nothing selected the button does nothing, since front() of an empty list is not
    // allowed.
    if (!selected.empty())
      prefs_->makeSelectionCurrentVessel(std::dynamic_pointer_cast<ZQVessel>(selected.front()));
  });
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(makeCurrent);
  layout->addLayout(buttons);

  layout->addWidget(new QLabel("Compass deviation of the selected vessel (degrees):"));
  // The model is made once and stays with the table. What changes with the selected vessel is the
  // content bound to deviations_.
  deviationsModel_ = std::make_unique<kh::ArrayTableModel>(
      deviations_, std::vector<kh::TableColumn>{{"Magnetic heading", "correctReading", true},
                                                {"Compass reading", "compassReading", true}});
  auto* deviations = new QTableView;
  deviations->setObjectName("compassDeviations");
  deviations->setModel(deviationsModel_.get());
  // The selection mode is left at the table view's default, so several readings can be selected at
  // once, unlike the vessels above.
  deviations->setSelectionBehavior(QAbstractItemView::SelectRows);
  deviations->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  deviations->verticalHeader()->hide();
  deviationsModel_->bindSelection(deviations->selectionModel());
  layout->addWidget(deviations, 3);
  auto* rowButtons = new QHBoxLayout;
  auto* addRow = new QPushButton("+");
  addRow->setToolTip("Add a reading");
  connect(addRow, &QPushButton::clicked, this, [this] {
    // Without a selected vessel deviations_ is unbound and there is nowhere to put a reading, so
    // the button does nothing.
    if (deviations_.isBound()) deviations_.addObject(std::make_shared<ZQCompassDeviation>());
  });
  auto* removeRow = new QPushButton("−");
  removeRow->setToolTip("Delete the selected reading");
  connect(removeRow, &QPushButton::clicked, this, [this] { deviations_.removeSelection(); });
  rowButtons->addWidget(addRow);
  rowButtons->addWidget(removeRow);
  rowButtons->addStretch();
  layout->addLayout(rowButtons);
  // The observer handles later selections. The direct call after it brings the lower table in line
  // with the selection as it is now, including none.
  vessels_.addObserver({.selectionDidChange = [this] { showDeviationsOfSelection(); }});
  showDeviationsOfSelection();
  return tab;
}

void ZQPreferencesWindow::showDeviationsOfSelection() {
  const auto selected = vessels_.selectedObjects();
  auto vessel = selected.empty() ? nullptr : std::dynamic_pointer_cast<ZQVessel>(selected.front());
  // No selection, or an object that isn't a vessel, empties the lower table by unbinding it. This
  // is also the state the "+" button for readings tests.
  if (!vessel) {
    deviations_.unbindContent();
    return;
  }
  // The functions below hold a plain pointer and don't keep the vessel alive, so the binding must
  // not outlast it. Each change of selection replaces the binding or removes it.
  ZQVessel* v = vessel.get();
  deviations_.bindContent(
      {.owner = v,
       .key = "compassDeviations",
       .objects =
           [v] {
             return std::vector<kh::ObjectPtr>(v->compassDeviations().begin(),
                                               v->compassDeviations().end());
           },
       .insertAt =
           [v](kh::ObjectPtr o, std::size_t i) {
             v->insertObject(std::dynamic_pointer_cast<ZQCompassDeviation>(o), i);
           },
       .removeAt = [v](std::size_t i) { v->removeObjectFromCompassDeviationsAtIndex(i); }});
}

QWidget* ZQPreferencesWindow::foldersTab() {
  auto* tab = new QWidget;
  auto* grid = new QGridLayout(tab);
  const std::pair<Folder, const char*> rows[] = {
      {Folder::passageData, "Passage data"},
      {Folder::arcsCharts, "ARCS charts"},
      {Folder::seafarerRNCCharts, "Seafarer RNC charts"},
      {Folder::nzMarinerCharts, "NZMariner charts"},
  };
  int r = 0;
  for (const auto& [folder, title] : rows) {
    auto* path = new QLineEdit;
    // The path can't be typed, because a new folder has to go through chooseFolder() and the
    // controller. The field is bound to the setting and so shows what is stored.
    path->setReadOnly(true);
    path->setMinimumWidth(380);
    bind(path, ZQPreferenceController::settingKey(folder));
    auto* move = new QPushButton("Move...");
    // The name ends in the enum's number, so it changes if the values of Folder are reordered.
    move->setObjectName(QString("move.") + QString::number(static_cast<int>(folder)));
    // The folder is captured by value, as the loop variable is gone by the time the button is
    // clicked.
    connect(move, &QPushButton::clicked, this, [this, f = folder] { chooseFolder(f); });
    grid->addWidget(new QLabel(title), r, 0);
    grid->addWidget(path, r, 1);
    grid->addWidget(move, r, 2);
    ++r;
  }
  // After the loop r is 4, one past the last folder. That empty row takes the spare height and
  // keeps the others together at the top.
  grid->setRowStretch(r, 1);
  return tab;
}

// This returns as soon as the chooser is open. The move is started later by the fileSelected
// handler, and cancelling leaves the folder as it was.
void ZQPreferencesWindow::chooseFolder(Folder folder) {
  const QString existing = QString::fromStdString(prefs_->folderPath(folder));
  auto* chooser = new QFileDialog(this);
  chooser_ = chooser;
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setWindowModality(Qt::WindowModal);  // a sheet on this window
  // The filter model and the added labels need Qt's own dialog, since a native one has neither a
  // proxy model nor a Qt layout to extend.
  chooser->setOption(QFileDialog::DontUseNativeDialog);
  chooser->setOption(QFileDialog::ShowDirsOnly);
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setDirectory(QDir::home());
  const std::string_view message = ZQPreferenceController::chooserMessage(folder);
  chooser->setWindowTitle(QString::fromUtf8(message.data(), static_cast<int>(message.size())));
  chooser->setLabelText(QFileDialog::Accept, "Proceed");
  // The chooser is the filter's parent, so the two are deleted together when the dialog closes.
  chooser->setProxyModel(new HideFolder(existing, chooser));
  // Under the list: what moves, and where the chooser is.
  auto* existingField = new QLabel("Moving: " + existing);
  existingField->setObjectName("existingDirectoryField");
  auto* enclosingField = new QLabel("Into: " + chooser->directory().absolutePath());
  enclosingField->setObjectName("enclosingFolderField");
  // Qt's dialog lays itself out in a grid. rowCount() gives the first row below its contents, and
  // both labels span the full width there.
  if (auto* grid = qobject_cast<QGridLayout*>(chooser->layout())) {
    const int row = grid->rowCount();
    grid->addWidget(existingField, row, 0, 1, grid->columnCount());
    grid->addWidget(enclosingField, row + 1, 0, 1, grid->columnCount());
  }
  // The label is the connection's context, so the handler is disconnected when the label is
  // destroyed.
  connect(chooser, &QFileDialog::directoryEntered, enclosingField,
          [enclosingField](const QString& folder) { enclosingField->setText("Into: " + folder); });
  // The chosen folder is the one to move into, as the "Into:" label says, not the new path of the
  // moved folder itself.
  connect(chooser, &QFileDialog::fileSelected, this, [this, folder](const QString& chosen) {
    prefs_->setFolder(folder, chosen.toStdString());
  });
  connect(chooser, &QObject::destroyed, this, [this, chooser] {
    // The comparison matters if another chooser was opened before this one was destroyed: the
    // pointer to the newer one must stay.
    if (chooser_ == chooser) chooser_ = nullptr;
  });
  chooser->open();
}

QWidget* ZQPreferencesWindow::updatesTab() {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  auto* atLaunch =
      new QCheckBox("Check for a new version when Keelhaven starts (at most every ten days)");
  atLaunch->setObjectName("checkForUpdatesAtStartup");
  // Only the switch is stored here; this window does no reckoning of the ten days.
  bind(atLaunch, kh::keys::checkForUpdatesAtStartup);
  layout->addWidget(atLaunch);
  auto* now = new QPushButton("Check Now");
  connect(now, &QPushButton::clicked, this, [this] {
    // The callback may be empty, and calling an empty std::function throws. In that case the
    // button does nothing.
    if (checkForUpdatesNow_) checkForUpdatesNow_();
  });
  auto* row = new QHBoxLayout;
  row->addWidget(now);
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
  return tab;
}
