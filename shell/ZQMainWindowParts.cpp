/*
 * Turns the y-up float frames of the chart overlays and the navigation panel into Qt's y-down
 * integer geometry, and turns widget signals back into callbacks. An overlay remembers the frame
 * and alpha it was given; its place on screen is worked out from that frame and the parent's
 * height, so followAreaHeight has to run when that height changes. The navigation panel and the
 * zoom box raise a flag while code changes their widgets, which keeps such a change from being
 * reported as the user's choice. The viewport adapter holds no values of its own and asks the
 * scroll view on each call.
 */
#include "shell/ZQMainWindowParts.hpp"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "display/ZQRolloverButtonCell.hpp"
#include "platform/Resources.hpp"
#include "platform/qt/QtScrollView.hpp"
#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQNavPanelTitleTransformer.hpp"

namespace {

constexpr int kAnimationMs = 150;  // a collapsing window's short move

// Rounds to the nearest pixel with halves away from zero: 10.5 gives 11 and -10.5 gives -11, where
// a plain cast would cut both to 10 and -10.
int rounded(float value) {
  return static_cast<int>(std::lround(value));
}

// Looks the file up again on each call. An unknown name gives a null image, which the callers here
// pass on unchecked.
QImage bundleImage(const char* name) {
  if (auto path = kh::pathForResource(name, "png", "images"))
    return QImage(QString::fromStdString(path->string()));
  return {};
}

}  // namespace

QIcon ZQBundleImage(const char* name) {
  return QIcon(QPixmap::fromImage(bundleImage(name)));
}

// --- ZQOverlayPanel --------------------------------------------------------------------------

ZQOverlayPanel::ZQOverlayPanel(QWidget* chartArea, const QColor& background)
    : ZQBorderlessPanel(QRect(), chartArea),
      background_(background),
      effect_(new QGraphicsOpacityEffect(this)) {
  // Not opaque: it paints its colour itself, through its own alpha.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  // The panel takes ownership of the effect. Setting another effect on the panel would delete this
  // one and leave effect_ dangling.
  setGraphicsEffect(effect_);
  setOverlayAlpha(alpha_);
}

// Flips the frame against the area's height: in an area 600 high, a frame at y 100 with height 56
// gets its Qt top at 600 - 156 = 444. frame_ is stored first, so overlayFrame() gives the target
// even while the panel is still moving.
void ZQOverlayPanel::setOverlayFrame(kh::Rect frame, bool animate) {
  frame_ = frame;
  const int areaHeight = parentWidget() ? parentWidget()->height() : 0;
  const QRect target(rounded(frame.origin.x),
                     areaHeight - rounded(frame.origin.y + frame.size.height),
                     rounded(frame.size.width), rounded(frame.size.height));
  // A hidden panel jumps straight to its place. The animation has no start value, so it sets out
  // from the current geometry.
  if (animate && isVisible()) {
    auto* move = new QPropertyAnimation(this, "geometry", this);
    move->setDuration(kAnimationMs);
    move->setEndValue(target);
    // The animation is also a child of the panel, so it goes with the panel if that is destroyed
    // in mid-move.
    move->start(QAbstractAnimation::DeleteWhenStopped);
  } else {
    setGeometry(target);
  }
}

// Keeps the distance to the area's bottom edge: the frame above, at top 444 in an area of 600,
// goes to 544 when the area grows to 700. It doesn't animate, so the overlay sticks to the area
// during a resize.
void ZQOverlayPanel::followAreaHeight() {
  setOverlayFrame(frame_, false);
}

// Out-of-range values are clamped: 1.7 shows the panel fully, -0.2 hides it. The overlay whose
// alpha was last set above 0 ends up on top of its siblings.
void ZQOverlayPanel::setOverlayAlpha(double alpha) {
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  effect_->setOpacity(alpha_);
  // A hidden panel takes no clicks and isn't drawn at all.
  setVisible(alpha_ > 0);
  if (alpha_ > 0) raise();
}

// Paints at full strength; the effect then fades the panel and its child widgets together, so
// alpha_ must not be applied here again.
void ZQOverlayPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
}

// --- ZQWarningPanel ----------------------------------------------------------------------------

ZQWarningPanel::ZQWarningPanel(QWidget* chartArea)
    : ZQOverlayPanel(chartArea, QColor::fromRgbF(1.0, 1.0, 0.8, 1.0)), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::PlainText);  // texts come from charts and AIS targets too
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignCenter);
  label_->setStyleSheet(QStringLiteral("color: black;"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(label_);
  setOverlayFrame({{0, 0}, {420, 56}}, false);
}

// Leaves the frame alone: longer text wraps inside the label and doesn't enlarge the panel.
void ZQWarningPanel::setText(const std::string& text) {
  label_->setText(QString::fromStdString(text));
}

QString ZQWarningPanel::text() const {
  return label_->text();
}

// --- ZQAlarmDismissalPanel ------------------------------------------------------------------

ZQAlarmDismissalPanel::ZQAlarmDismissalPanel(QWidget* chartArea, std::function<void(int)> action)
    : ZQOverlayPanel(chartArea, QColor::fromRgbF(1.0, 1.0, 0.8, 1.0)),
      remove_(new QPushButton(QStringLiteral("Remove This Alarm"), this)),
      mute_(new QCheckBox(QStringLiteral("Mute Alarms"), this)) {
  // No layout manages these two, so they need their natural sizes before the arithmetic below
  // reads them.
  remove_->adjustSize();
  mute_->adjustSize();
  // The button at the left edge, the box 10 points right of it, both inset
  // from the bottom as the layout gives them.
  const int height = std::max(remove_->height(), mute_->height() + 20);
  // With a button 30 high and a box 20 high, the panel is max(30, 40) = 40 high; the button starts
  // at y 10 and ends at the bottom edge, the box starts at y 10 and ends 10 above it.
  remove_->move(0, height - remove_->height());
  mute_->move(remove_->width() + 10, height - 10 - mute_->height());
  const int width = mute_->x() + mute_->width() + 10;
  // The action tells the two controls apart by tag: 1 for the button, 2 for the box. Both use
  // clicked, which setChecked doesn't emit, so setMuteBoxChecked can't call back into the action.
  QObject::connect(remove_, &QPushButton::clicked, this, [action] { action(1); });
  QObject::connect(mute_, &QCheckBox::clicked, this, [action] { action(2); });
  setOverlayFrame({{0, 0}, {static_cast<float>(width), static_cast<float>(height)}}, false);
}

// Hiding one control leaves the other, and the panel's size, where they were.
void ZQAlarmDismissalPanel::setRemoveButtonShown(bool shown) {
  remove_->setVisible(shown);
}
void ZQAlarmDismissalPanel::setMuteBoxShown(bool shown) {
  mute_->setVisible(shown);
}
void ZQAlarmDismissalPanel::setMuteBoxChecked(bool checked) {
  mute_->setChecked(checked);
}
// The box has already changed its state when clicked is emitted, so an action with tag 2 reads the
// new value here.
bool ZQAlarmDismissalPanel::muteBoxChecked() const {
  return mute_->isChecked();
}
void ZQAlarmDismissalPanel::setMuteToolTip(const std::string& text) {
  mute_->setToolTip(QString::fromStdString(text));
}

// --- ZQChartSidePanel -----------------------------------------------------------------------

ZQChartSidePanel::ZQChartSidePanel(QWidget* chartArea, QWidget* content,
                                   std::function<kh::Size()> contentSize,
                                   std::function<void()> toggled)
    : ZQOverlayPanel(chartArea, QColor::fromRgbF(0.93, 0.93, 0.93, 1.0)),
      content_(content),
      toggle_ptr_(new ZQRolloverButtonCell(this)),
      contentSize_(std::move(contentSize)) {
  // The panel now owns the content. setParent also hides a widget, and setToggleShowsOpen(true)
  // below makes it visible again.
  content_->setParent(this);
  QObject::connect(toggle_ptr_, &QAbstractButton::clicked, this, [toggled] { toggled(); });
  setToggleShowsOpen(true);
}

// The size follows the current image, so ask after setToggleShowsOpen, not before.
kh::Size ZQChartSidePanel::toggleSize() const {
  return {static_cast<float>(toggle_ptr_->width()), static_cast<float>(toggle_ptr_->height())};
}

// Measures from the panel's present height: in a panel 200 high, y 10 puts a toggle 16 high at Qt
// y 174. After the panel or the toggle changes height, the origin has to be set again.
void ZQChartSidePanel::setToggleOrigin(kh::Point origin) {
  // y-up inside the window.
  toggle_ptr_->move(rounded(origin.x), height() - rounded(origin.y) - toggle_ptr_->height());
  toggle_ptr_->raise();
}

void ZQChartSidePanel::setToggleShowsOpen(bool open) {
  // The second image shows while the pointer is on the toggle.
  toggle_ptr_->setImages(
      bundleImage(open ? "SmallYellowShrinking" : "SmallGreenExpanding"),
      bundleImage(open ? "SmallYellowShrinkingMinus" : "SmallGreenExpandingPlus"));
  // resize keeps the Qt top left corner, not the y-up origin that setToggleOrigin was given.
  toggle_ptr_->resize(toggle_ptr_->sizeHint());
  content_->setVisible(open);
}

// Uses the content's current height for the flip, so the content must have its size first.
void ZQChartSidePanel::setContentOrigin(kh::Point origin) {
  content_->move(rounded(origin.x), height() - rounded(origin.y) - content_->height());
}

// Makes the content fill the window. The y-up origin stays, so a height going from 150 to 100
// lowers the top edge by 50 and leaves the bottom edge in place. The toggle isn't moved.
void ZQChartSidePanel::setContentSizeOfWindow(kh::Size size) {
  const kh::Rect old = overlayFrame();
  content_->resize(rounded(size.width), rounded(size.height));
  content_->move(0, 0);
  setOverlayFrame({old.origin, size}, false);
}

void ZQChartSidePanel::redrawContent() {
  content_->update();
}

// --- ZQNavigationPanelWindow ----------------------------------------------------------------

namespace {

// The tab contents are built with the tabs' own parts of the program; until
// then each tab holds an empty view of a size that suits its future content.
kh::Size placeholderContentSize(int tab) {
  switch (tab) {
    case 5:
      return {320, 240};  // emergency info
    case 7:
      return {420, 260};  // AIS
    default:
      return {300, 200};
  }
}

}  // namespace

ZQNavigationPanelWindow::ZQNavigationPanelWindow(QWidget* owner, std::function<void(int)> tabChosen)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), tabs_ptr_(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("Navigation"));
  setAttribute(Qt::WA_ShowWithoutActivating);  // key only when needed
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_ptr_);
  for (int tab = 0; tab < 10; ++tab) {
    auto* content = new QWidget;
    const kh::Size size = placeholderContentSize(tab);
    content->setFixedSize(rounded(size.width), rounded(size.height));
    // data() drops the view's length, so the title must end in a null character; titleForTab
    // returns string literals, which do.
    tabs_ptr_->addTab(content,
                      QString::fromUtf8(ZQNavPanelTitleTransformer::titleForTab(tab).data()));
  }
  // Connected after the tabs are added: the first addTab makes that tab current and emits the
  // signal, which would call tabChosen during construction. An index of -1 means no tab is
  // current.
  QObject::connect(tabs_ptr_, &QTabWidget::currentChanged, this, [this, tabChosen](int tab) {
    if (!selecting_ && tab >= 0) tabChosen(tab);
  });
}

// On a screen 1080 high, a panel with its top at 100 and height 300 has y 1080 - 100 - 300 = 680.
// setFrame does the reverse. Both use the geometry without the window's title bar.
kh::Rect ZQNavigationPanelWindow::frame() const {
  const QRect g = geometry();
  const int screenHeight = screen() ? screen()->geometry().height() : 0;
  return {{static_cast<float>(g.x()), static_cast<float>(screenHeight - g.y() - g.height())},
          {static_cast<float>(g.width()), static_cast<float>(g.height())}};
}

void ZQNavigationPanelWindow::setFrame(kh::Rect frame) {
  const int screenHeight = screen() ? screen()->geometry().height() : 0;
  setGeometry(rounded(frame.origin.x), screenHeight - rounded(frame.origin.y + frame.size.height),
              rounded(frame.size.width), rounded(frame.size.height));
}

void ZQNavigationPanelWindow::orderFront() {
  show();
  raise();
}

void ZQNavigationPanelWindow::setAlphaValue(double alpha) {
  setWindowOpacity(alpha);
}

// For a resizable tab this gives the size kept when it became resizable, so the answer doesn't
// drift as the content stretches with the panel. An index without a tab gives nullopt.
std::optional<kh::Size> ZQNavigationPanelWindow::tabContentSize(int tab) const {
  QWidget* content = tabs_ptr_->widget(tab);
  if (!content) return std::nullopt;
  auto kept = resizableContentSize_.find(tab);
  const QSize size = kept != resizableContentSize_.end() ? kept->second : content->size();
  return kh::Size{static_cast<float>(size.width()), static_cast<float>(size.height())};
}

// The signal arrives inside setCurrentIndex, so the flag covers just this change.
void ZQNavigationPanelWindow::selectTab(int tab) {
  selecting_ = true;
  tabs_ptr_->setCurrentIndex(tab);
  selecting_ = false;
}

void ZQNavigationPanelWindow::setTabContentResizable(int tab, bool resizable) {
  QWidget* content = tabs_ptr_->widget(tab);
  if (!content) return;
  if (resizable) {
    // Recorded before the limits are lifted, as the layout may stretch the content afterwards.
    // try_emplace keeps the first size if the tab is made resizable twice.
    resizableContentSize_.try_emplace(tab, content->size());
    content->setMinimumSize(0, 0);
    content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    auto kept = resizableContentSize_.find(tab);
    // Goes back to the kept size, or freezes the present one if none was kept. The entry is erased
    // after its use, so the next time starts from a fresh size.
    content->setFixedSize(kept != resizableContentSize_.end() ? kept->second : content->size());
    if (kept != resizableContentSize_.end()) resizableContentSize_.erase(kept);
  }
}

void ZQNavigationPanelWindow::setShowsResizeIndicator(bool shows) {
  resizable_ = shows;
  // A panel that doesn't resize keeps its size.
  if (shows) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
}

void ZQNavigationPanelWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The resize below brings another event in here; resizing_ stops that one from asking the rule
  // again.
  if (!resizable_ || resizing_) return;
  if (resizeRule_) {
    const kh::Size wanted =
        resizeRule_({static_cast<float>(width()), static_cast<float>(height())});
    // The dragged width stands and the rule decides just the height. A difference under one pixel
    // is ignored, since widget sizes are whole numbers.
    if (std::abs(wanted.height - height()) >= 1) {
      resizing_ = true;
      resize(width(), rounded(wanted.height));
      resizing_ = false;
    }
  }
  // The fields of a resizable tab scale their font with their height.
  if (QWidget* content = tabs_ptr_->currentWidget()) {
    for (QWidget* field : content->findChildren<QWidget*>()) {
      // Tested by class name, which also matches subclasses and needs no QLineEdit header.
      if (!qobject_cast<QLabel*>(field) && !field->inherits("QLineEdit")) continue;
      if (auto size =
              ZQInterfaceController::fontSizeForTextHeight(field->contentsRect().height())) {
        QFont font = field->font();
        // Cut to whole pixels and kept at 1 or more, because setPixelSize refuses 0 and below.
        font.setPixelSize(std::max(1, static_cast<int>(*size)));
        field->setFont(font);
      }
    }
  }
}

// --- ZQZoomBoxView --------------------------------------------------------------------------

namespace {
constexpr int kLimitedMinimumPercent = 50;
constexpr int kLimitedMaximumPercent = 200;
constexpr int kLimitedTickPercent = 25;
}  // namespace

// The slider works in whole per cent, the callback in magnification. The connection is made before
// the first range and value are set, but both run under settingValue_, so construction doesn't
// call changed_.
ZQZoomBoxView::ZQZoomBoxView(std::function<void(double)> changed, QWidget* parent)
    : QWidget(parent),
      slider_ptr_(new QSlider(Qt::Horizontal, this)),
      percent_(new QLabel(this)),
      changed_(std::move(changed)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(slider_ptr_);
  layout->addWidget(percent_);
  slider_ptr_->setFixedWidth(140);
  percent_->setFixedWidth(44);
  setToolTip(QStringLiteral(
      "Chart magnification. Note: a setting other than 100% is unsafe for navigation"));
  QObject::connect(slider_ptr_, &QSlider::valueChanged, this, [this](int value) {
    percent_->setText(QString::number(value) + QStringLiteral("%"));
    // 100.0 keeps the fraction: 125 becomes 1.25, where an integer division would give 1.
    if (!settingValue_ && changed_) changed_(value / 100.0);
  });
  showLimitedSlider();
  setValue(1.0);
}

// Narrowing the range can move the slider, for example from 300 to 200; the label follows, but
// changed_ isn't called. The steps of 25 apply to keys and clicks beside the handle; a drag can
// stop between them.
void ZQZoomBoxView::showLimitedSlider() {
  settingValue_ = true;
  slider_ptr_->setRange(kLimitedMinimumPercent, kLimitedMaximumPercent);
  slider_ptr_->setTickPosition(QSlider::TicksBelow);
  slider_ptr_->setTickInterval(kLimitedTickPercent);
  slider_ptr_->setSingleStep(kLimitedTickPercent);
  slider_ptr_->setPageStep(kLimitedTickPercent);
  settingValue_ = false;
}

void ZQZoomBoxView::showFreeSlider(double minimum, double maximum, double value) {
  settingValue_ = true;
  slider_ptr_->setTickPosition(QSlider::NoTicks);
  slider_ptr_->setSingleStep(1);
  slider_ptr_->setPageStep(10);
  settingValue_ = false;
  // The range comes before the value: under the limited range, 4.0 would be held at 200. The flag
  // is a plain bool that both calls raise and lower themselves.
  setFreeSliderRange(minimum, maximum);
  setValue(value);
}

// Rounds outwards so the slider covers the whole interval: 0.333 to 2.505 becomes 33 to 251. The
// floor of 1 keeps a tiny minimum such as 0.004 from offering magnification 0.
void ZQZoomBoxView::setFreeSliderRange(double minimum, double maximum) {
  settingValue_ = true;
  slider_ptr_->setRange(std::max(1, static_cast<int>(std::floor(minimum * 100))),
                        static_cast<int>(std::ceil(maximum * 100)));
  settingValue_ = false;
}

void ZQZoomBoxView::setValue(double magnification) {
  settingValue_ = true;
  slider_ptr_->setValue(static_cast<int>(std::lround(magnification * 100)));
  // Set after the slider, because the slider stays silent on an unchanged value and clamps one
  // outside its range: 3.0 on the limited slider leaves the handle at 200 while the label reads
  // 300%.
  percent_->setText(QString::number(std::lround(magnification * 100)) + QStringLiteral("%"));
  settingValue_ = false;
}

// --- ZQChartViewPort -----------------------------------------------------------------------

kh::Rect ZQChartViewPort::visibleRect() const {
  return view_.scrollGeometry().clipBounds();
}

// The factor is relative to the present magnification: 2 at 1.5 asks for 3.
void ZQChartViewPort::scaleUnitSquare(double factor) {
  view_.setMagnification(view_.magnification() * factor);
}

void ZQChartViewPort::setFrameSize(kh::Size size) {
  // The frame is the document's size on the screen.
  const double m = view_.magnification();
  // At magnification 1.5, a frame 1200 wide means a document 800 wide. The magnification must not
  // be 0.
  view_.setDocumentSize({static_cast<float>(size.width / m), static_cast<float>(size.height / m)});
}

void ZQChartViewPort::scrollRectToVisible(kh::Rect rect) {
  view_.scrollRectToVisible(rect);
}

void ZQChartViewPort::setNeedsDisplay() {
  view_.setNeedsDisplay();
}

double ZQChartViewPort::scrollerWidth() const {
  // The horizontal scroller's height: what lies under the viewport.
  return view_.height() - view_.viewport()->height();
}
