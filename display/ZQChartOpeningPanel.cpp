/*
 * Supplies the Qt windows and menus through which the user picks a chart or a palette, and the
 * adapter through which the selector drives them. Controls wrap the user's choice in a Sender and
 * hand it to the selector; the selector answers through the adapter's overrides, which refill
 * menus, move ticks and show or hide windows. The panel and the palette menu exist only after
 * attach. Recent titles and the palette tick reported before that are kept in members, and attach
 * applies them.
 */
#include "display/ZQChartOpeningPanel.hpp"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtWindowFrameAutosave.hpp"

namespace {

constexpr const char* kPaletteTitles[] = {"Day", "Dusk", "Night"};  // tags 1 to 3
constexpr std::string_view kFrameName = "chartOpeningPanelFrame";

QString qText(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A chart title as a menu item's text: an ampersand is shown, not a mnemonic.
QString menuText(const std::string& title) {
  // "Haven & Merrow" becomes "Haven && Merrow", which Qt draws with one ampersand. Callbacks carry
  // the raw title, never this text, because the selector parses titles.
  return qText(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// --- The chart-opening panel -------------------------------------------------------------------

ZQChartOpeningPanel::ZQChartOpeningPanel(QWidget* owner, kh::UserDefaults& defaults)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),  // it floats
      numberField_(new QLineEdit(this)),
      recentPopUp_(new QPushButton(
          QString::fromUtf8(kZQRecentChartsTitle.data(), qsizetype(kZQRecentChartsTitle.size())),
          this)),
      recentMenu_(new QMenu(recentPopUp_)),
      browse_(new QPushButton(QStringLiteral("Chart Browser..."), this)),
      openButton_(new QPushButton(QStringLiteral("Open"), this)) {
  setWindowTitle(QStringLiteral("Open Chart"));
  setObjectName(QStringLiteral("chartOpeningPanel"));
  numberField_->setObjectName(QStringLiteral("chartNumberField"));
  numberField_->setPlaceholderText(QStringLiteral("Chart number"));
  numberField_->setProperty("tag", kZQChartNumberFieldTag);
  browse_->setProperty("tag", kZQChartBrowserButtonTag);
  browse_->setEnabled(false);
  browse_->setToolTip(QStringLiteral("Browse the installed charts on a map"));
  recentPopUp_->setMenu(recentMenu_);
  openButton_->setDefault(true);

  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel(QStringLiteral("Chart number:"), this));
  numberRow->addWidget(numberField_, 1);
  numberRow->addWidget(openButton_);
  auto* otherRow = new QHBoxLayout;
  otherRow->addWidget(recentPopUp_, 1);
  otherRow->addWidget(browse_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(numberRow);
  layout->addLayout(otherRow);

  // The panel is a plain QWidget, and Qt's default-button handling of Return belongs to QDialog,
  // so the field needs its own connection.
  QObject::connect(numberField_, &QLineEdit::returnPressed, this, [this] { openTypedNumber(); });
  QObject::connect(openButton_, &QPushButton::clicked, this, [this] { openTypedNumber(); });
  QObject::connect(recentMenu_, &QMenu::aboutToShow, this, [this] {
    // Asked afresh at each opening, as the key window may have changed; with no validator set the
    // items stay enabled.
    const bool enabled = !validate_ || validate_();
    for (QAction* action : recentMenu_->actions()) action->setEnabled(enabled);
  });
  adjustSize();
  // Read before the autosave name is set, so the answer concerns only a frame kept from earlier.
  // adjustSize comes before both, so it cannot undo a frame applied by the autosave call.
  placed_ = !defaults.objectForKey(kh::frameAutosaveKey(kFrameName)).isNull();
  kh::setFrameAutosaveName(*this, kFrameName, defaults);
}

void ZQChartOpeningPanel::openTypedNumber() {
  if (!open_) return;
  ZQChartSelector::Sender sender;
  sender.tag = kZQChartNumberFieldTag;
  // Sent as typed: the selector trims and upper-cases it, and beeps if nothing is left.
  sender.text = numberField_->text().toStdString();
  open_(sender);
}

void ZQChartOpeningPanel::setRecentCharts(const std::vector<std::string>& popUpTitles) {
  recentMenu_->clear();
  // Item 0 is the pull-down's own title, the button's text.
  for (std::size_t i = 1; i < popUpTitles.size(); ++i) {
    // The copy is captured by value because the item outlives the caller's list. Opening a chart
    // refills this menu while the choice is still being handled, so sender takes its own copy in
    // turn.
    const std::string title = popUpTitles[i];
    QAction* item = recentMenu_->addAction(menuText(title));
    QObject::connect(item, &QAction::triggered, this, [this, title] {
      if (!open_) return;
      ZQChartSelector::Sender sender;
      sender.kind = ZQChartSelector::Sender::Kind::recentChartsPopUp;
      sender.title = title;
      open_(sender);
    });
  }
  // A list holding just the title item has nothing to choose.
  recentPopUp_->setEnabled(popUpTitles.size() > 1);
}

// --- What the selector sees of its windows ----------------------------------------------------

ZQChartSelectorQtWindows::ZQChartSelectorQtWindows(kh::UserDefaults& defaults)
    : defaults_(defaults) {}

// The chart window owns the panel as its Qt child and may have destroyed it already; the QPointer
// is then null and delete does nothing. Otherwise the panel goes now, because its callbacks hold
// this.
ZQChartSelectorQtWindows::~ZQChartSelectorQtWindows() {
  delete panel_.data();
}

// Separate from the constructor because the selector and its windows need each other. Call it
// once: each call makes a new panel and palette menu. The selector and the widgets are kept as
// plain pointers and not owned.
void ZQChartSelectorQtWindows::attach(ZQChartSelector& selector, Widgets widgets) {
  selector_ = &selector;
  w_ = widgets;
  panel_ = new ZQChartOpeningPanel(w_.chartWindow, defaults_);
  panel_->setOpen([this](const ZQChartSelector::Sender& sender) {
    selector_->openMainChartFromTextFieldOrPopup(sender);
  });
  panel_->setValidation([this] { return selector_->validateMenuItem(); });
  panel_->setRecentCharts(popUpTitles_);
  if (w_.recentChartsMenu) {
    QObject::connect(w_.recentChartsMenu, &QMenu::aboutToShow, w_.recentChartsMenu,
                     [this] { validate(w_.recentChartsMenu); });
    // Fills the submenu now that w_ is set. The arguments are the very members the method assigns
    // to, and a vector assigned to itself keeps its contents.
    recentChartsChanged(menuTitles_, popUpTitles_);
  }
  if (w_.menuBar) {
    paletteMenu_ = new QMenu(QStringLiteral("Palette"), w_.menuBar);
    paletteMenu_->setObjectName(QStringLiteral("paletteMenu"));
    // Indexing with tag - 1 needs the palette tags to run without gaps from 1, in the order of
    // kPaletteTitles.
    for (int tag = kZQPaletteDay; tag <= kZQPaletteNight; ++tag) {
      QAction* item = paletteMenu_->addAction(QString::fromUtf8(kPaletteTitles[tag - 1]));
      item->setData(tag);
      item->setCheckable(true);
      item->setChecked(tag == tick_);
      QObject::connect(item, &QAction::triggered, paletteMenu_, [this, item, tag] {
        // Qt flips a checkable action before it emits triggered. Choosing Day while Day is ticked
        // would clear the tick, and changeColourPalette returns early for the ticked tag, so
        // nothing else would restore it.
        item->setChecked(tag == tick_);  // the selector sets the ticks
        selector_->changeColourPalette(tag);
      });
    }
    QObject::connect(paletteMenu_, &QMenu::aboutToShow, paletteMenu_,
                     [this] { validate(paletteMenu_); });
    // Before "Manage", when there is one.
    QAction* before = nullptr;
    // With no match before stays null, and insertMenu then appends at the end.
    for (QAction* action : w_.menuBar->actions())
      if (action->text() == QStringLiteral("Manage")) before = action;
    w_.menuBar->insertMenu(before, paletteMenu_);
  }
}

void ZQChartSelectorQtWindows::validate(QMenu* menu) const {
  const bool enabled = selector_ && selector_->validateMenuItem();
  for (QAction* action : menu->actions()) action->setEnabled(enabled);
}

ZQChartSelectorWindows::KeyWindow ZQChartSelectorQtWindows::keyWindow() const {
  const QWidget* key = QApplication::activeWindow();
  // Tested first: widgets that were not supplied are null too and would otherwise match.
  if (!key) return Key::other;
  if (key == w_.chartWindow) return Key::chartWindow;
  if (key == w_.navigationPanel) return Key::navigationPanel;
  if (key == panel_.data()) return Key::chartOpeningPanel;
  return Key::other;
}

void ZQChartSelectorQtWindows::hideNavigationPanel() {
  if (w_.navigationPanel) w_.navigationPanel->hide();
}

void ZQChartOpeningPanel::showOverOwner() {
  // With no frame kept yet, the first showing centres it over the chart window.
  if (!placed_ && parentWidget()) {
    const QRect owner = parentWidget()->frameGeometry();
    // An owner frame at x 100, y 200, sized 1000 by 800, has its centre at x 599; a panel 300 wide
    // goes to x 449, y 400, a quarter of the way down.
    move(owner.center().x() - width() / 2, owner.top() + owner.height() / 4);
  }
  // Later showings leave the panel where the user put it.
  placed_ = true;
  show();
}

void ZQChartSelectorQtWindows::showChartOpeningPanel() {
  if (!panel_) return;
  panel_->showOverOwner();
  panel_->raise();
  panel_->activateWindow();
  panel_->numberField()->setFocus();
  // Selecting the old number lets typing replace it.
  panel_->numberField()->selectAll();
}

void ZQChartSelectorQtWindows::orderOutChartOpeningPanel() {
  if (panel_) panel_->hide();
}

void ZQChartSelectorQtWindows::orderFrontSmallChartWindow() {
  if (!w_.smallChartWindow) return;
  if (!w_.smallChartWindow->isVisible()) w_.smallChartWindow->show();
  // Raised but not activated here; the chart window is made key at the end of an opening.
  w_.smallChartWindow->raise();
}

void ZQChartSelectorQtWindows::makeChartWindowKeyAndOrderFront() {
  if (!w_.chartWindow) return;
  w_.chartWindow->raise();
  w_.chartWindow->activateWindow();
}

void ZQChartSelectorQtWindows::recentChartsChanged(const std::vector<std::string>& menuTitles,
                                                   const std::vector<std::string>& popUpTitles) {
  // Kept before any widget is tested, so that attach can replay the lists.
  menuTitles_ = menuTitles;
  popUpTitles_ = popUpTitles;
  if (panel_) panel_->setRecentCharts(popUpTitles);
  QMenu* menu = w_.recentChartsMenu;
  if (!menu) return;
  menu->clear();
  for (const std::string& title : menuTitles) {
    QAction* item = menu->addAction(menuText(title));  // no key equivalent
    QObject::connect(item, &QAction::triggered, menu, [this, title] {
      ZQChartSelector::Sender sender;
      sender.kind = ZQChartSelector::Sender::Kind::recentChartsMenuItem;
      sender.title = title;
      if (selector_) selector_->openMainChartFromTextFieldOrPopup(sender);
    });
  }
}

void ZQChartSelectorQtWindows::paletteTickChanged(int tag) {
  // Set before the menu test for attach's sake, and read by the items' triggered handlers.
  // setChecked emits toggled, not triggered, so moving the ticks does not call the selector again.
  tick_ = tag;
  if (!paletteMenu_) return;
  for (QAction* action : paletteMenu_->actions()) action->setChecked(action->data().toInt() == tag);
}
