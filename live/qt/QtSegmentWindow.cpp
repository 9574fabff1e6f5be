// QtSegmentWindow.cpp: see QtSegmentWindow.hpp.
#include "live/qt/QtSegmentWindow.hpp"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "live/qt/QtCentredWindow.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtBinding.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

// Lays out the new-segment dialog and keeps its widgets in step with two places: the filter boxes
// and spin boxes are bound to user defaults, while the three choices mirror the window controller.
// A ticked choice goes to the controller's setter, and the controller's change notice comes back
// through showChoices(). Continue, Cancel and a rejected dialog all end in closeAction(), with 1
// to go on and 0 to cancel. closing_ keeps the program's own hiding of the dialog from counting as
// a cancel.
QDoubleSpinBox* realSpin(double low, double high, double step, int decimals) {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(low, high);
  spin->setSingleStep(step);
  spin->setDecimals(decimals);
  return spin;
}

}  // namespace

QtSegmentWindow::QtSegmentWindow(ZQSegmentWC& controller) : controller_(controller) {
  dialog_ptr_ = new QDialog;
  QDialog* dialog = dialog_ptr_;
  dialog->setModal(false);
  dialog->setWindowTitle("New Track Segment");

  auto* question = new QLabel(
      "Navigation is starting, and a new segment will be added to the current track. You can "
      "also begin a new track (the current one is archived) and a new log.",
      dialog);
  question->setWordWrap(true);
  question->setMinimumWidth(380);

  useNewTrack_ = new QCheckBox("Begin a new track", dialog);
  deleteFilteredPoints_ =
      new QCheckBox("Delete the points the filters below leave out of the archived track", dialog);
  hdopFiltering_ = new QCheckBox("Drop fixes of poor precision (HDOP above)", dialog);
  hdopThreshold_ = realSpin(1, 9, 0.5, 1);
  outliersFiltering_ = new QCheckBox("Drop outlying fixes (strength)", dialog);
  outliersStrength_ = realSpin(0.5, 10, 0.5, 1);
  useNewLog_ = new QCheckBox("Begin a new log", dialog);

  // The filters are the program's track-filter settings; a change redraws the track.
  kh::UserDefaults& defaults = kh::UserDefaults::standard();
  const auto filter = [this, &defaults](QWidget* widget, std::string_view key) {
    // The binding carries the value to and from the settings; the callback only tells the
    // controller that a filter changed. Where no binding is returned there is nothing to attach it
    // to.
    if (kh::QtBinding* binding = kh::QtBinding::bindToDefaults(widget, defaults, std::string(key)))
      binding->setOnUserChange([this] { controller_.filterAction(); });
  };
  filter(hdopFiltering_, kh::keys::trackpointHDOPFiltering);
  filter(hdopThreshold_, kh::keys::trackpointHDOPFilterThreshold);
  filter(outliersFiltering_, kh::keys::trackpointOutliersFiltering);
  filter(outliersStrength_, kh::keys::trackpointOutliersFilterStrength);

  // The three choices follow the window controller both ways.
  const auto choice = [this](QCheckBox* box, const char* key, void (ZQSegmentWC::*set)(bool)) {
    // The setter comes in as a member pointer, so one lambda serves all three boxes;
    // (controller_.*set)(on) is setUseNewTrack(on) for the first.
    QObject::connect(box, &QCheckBox::toggled, [this, set](bool on) { (controller_.*set)(on); });
    // Any of the three keys refreshes all the choices, because useNewTrack also decides whether
    // the delete box is enabled.
    kh::addObserver(controller_, key, this, [this](const kh::Change&) { showChoices(); });
  };
  choice(useNewTrack_, "useNewTrack", &ZQSegmentWC::setUseNewTrack);
  choice(useNewLog_, "useNewLog", &ZQSegmentWC::setUseNewLog);
  choice(deleteFilteredPoints_, "deleteFilteredPoints", &ZQSegmentWC::setDeleteFilteredPoints);

  continue_ = new QPushButton("Continue", dialog);
  continue_->setDefault(true);
  cancel_ = new QPushButton("Cancel", dialog);
  QObject::connect(continue_, &QPushButton::clicked, [this] { controller_.closeAction(1); });
  QObject::connect(cancel_, &QPushButton::clicked, [this] { controller_.closeAction(0); });
  QObject::connect(dialog, &QDialog::rejected, [this] {
    // Escape and the close box arrive here; the Cancel button has its own handler and doesn't
    // reject the dialog.
    if (!closing_) controller_.closeAction(0);
  });

  auto* filters = new QFormLayout;
  filters->setContentsMargins(24, 0, 0, 0);
  filters->addRow(deleteFilteredPoints_);
  filters->addRow(hdopFiltering_, hdopThreshold_);
  filters->addRow(outliersFiltering_, outliersStrength_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(continue_);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(question);
  layout->addWidget(useNewTrack_);
  // The spin boxes were made without a parent; joining the dialog's layout makes them its
  // children, so they are deleted with it.
  layout->addLayout(filters);
  layout->addWidget(useNewLog_);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // Needed once by hand, as the observers report only later changes. The signals are already
  // connected, so a box ticked here writes the same value back to the controller.
  showChoices();
}

QtSegmentWindow::~QtSegmentWindow() {
  // The observers call showChoices() on this object, so they must be gone before it is.
  kh::removeObserver(this);
  // The window controller usually goes inside a button's click: the dialog
  // and its buttons go once that has returned, answering nothing more.
  if (!dialog_ptr_) return;
  closing_ = true;
  // The handlers on these objects hold this, and the dialog outlives it until the event loop runs
  // the deferred delete.
  for (QObject* object :
       {static_cast<QObject*>(continue_), static_cast<QObject*>(cancel_),
        static_cast<QObject*>(useNewTrack_), static_cast<QObject*>(useNewLog_),
        static_cast<QObject*>(deleteFilteredPoints_), static_cast<QObject*>(dialog_ptr_.data())})
    object->disconnect();
  dialog_ptr_->hide();
  dialog_ptr_->deleteLater();
}

void QtSegmentWindow::showChoices() {
  const auto show = [](QCheckBox* box, bool on) {
    // Touching a box only when it differs stops the round trip: a click sets the controller, its
    // notice leads back here, and the box already matches.
    if (box->isChecked() != on) box->setChecked(on);
  };
  show(useNewTrack_, controller_.useNewTrack());
  show(useNewLog_, controller_.useNewLog());
  show(deleteFilteredPoints_, controller_.deleteFilteredPoints());
  // Points are deleted only from a track that is archived.
  deleteFilteredPoints_->setEnabled(controller_.useNewTrack());
}

void QtSegmentWindow::show() {
  if (dialog_ptr_) showCentredInFront(*dialog_ptr_);
}

void QtSegmentWindow::close() {
  closing_ = true;
  if (dialog_ptr_) dialog_ptr_->hide();
  // Lowered again so that Escape still cancels if the same window is shown another time.
  closing_ = false;
}
