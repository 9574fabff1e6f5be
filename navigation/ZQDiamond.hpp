// ZQDiamond.hpp: a tidal diamond: a point of the chart with the stream's
// direction and its spring and neap rates for every hour from six hours
// before to six hours after high water at the reference port. It computes
// the stream at any moment from the port's tide table, and is the model of a
// small button on the layer view showing that stream as an arrow with a
// tooltip (the Qt widget in display/ draws it; the geometry is built here).
//
// Streams: index k of diamondStreams is the hour k - 6 from high water
// (0 = HW-6, 6 = HW, 12 = HW+6). The reference port is that of the open
// chart's tidal data (ZQChart::sharedChart()->tidalData()).
//
// Keyed-archive form (class ZQDiamond): "position" (a ZQPosition, graphic type
// 104, given 104 when stored otherwise) and "diamondStreams" (ZQDiamondStream).
// Nothing of the button is stored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "navigation/ZQDiamondStream.hpp"
#include "navigation/ZQKHGraphic.hpp"
#include "navigation/ZQTidalStream.hpp"
#include "platform/Codable.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"

class ZQDiamondView;
class ZQPosition;
class ZQReferencePort;

class ZQDiamond : public kh::Object, public kh::Codable, public ZQKHGraphic {
 public:
  using Streams = std::vector<std::shared_ptr<ZQDiamondStream>>;
  /// Hourly streams from HW-6 to HW+6.
  static constexpr std::size_t kStreamCount = 13;

  /// A diamond "XX" at (0, 0) in the chart's own datum, with 13 zero streams.
  ZQDiamond();
  ~ZQDiamond() override;
  std::string className() const override { return "ZQDiamond"; }

  /// A new diamond holding the same position and stream objects.
  std::shared_ptr<ZQDiamond> copy() const;

  /// The stream at the moment from the open chart's reference port, or none:
  /// without a port; silently while tideTableUnlocked is set; with the alert
  /// "Tide table not saved" once (setting the flag, posting "RefPortUnlocked")
  /// for a port that is not locked; outside the table; for a diamond whose
  /// streams are not 13. Rates are never below 0, directions in [0, 360).
  std::shared_ptr<ZQTidalStream> tidalStreamAtDate(kh::Date date) const;
  /// The same computation for a given port, with none of the lock handling:
  /// what the arrow and the legs use once the port is known to be usable.
  std::shared_ptr<ZQTidalStream> tidalStreamAtDate(kh::Date date,
                                                   const ZQReferencePort& port) const;

  /// Rebuilds the arrow, frame and tooltip for the moment in the view, and
  /// shows the button; hides it without a stream, with the user setting
  /// "tideLayerVisible" off, or without a pixel point on the active panel.
  void updateBeziersInView(ZQDiamondView& view, kh::Date date);

  // --- ZQKHGraphic ---------------------------------------------------------------
  int graphicType() const override;
  std::vector<kh::Point> lonLatValues() const override;
  bool onChart() const override { return true; }
  std::string localizedName() const override;
  bool rectangular() const override { return false; }
  /// The button is shown.
  bool visible() const override { return !hidden_; }
  void setVisible(bool visible) override { setHidden(!visible); }

  // --- The model ---------------------------------------------------------------------
  const std::shared_ptr<ZQPosition>& position() const { return position_; }
  void setPosition(std::shared_ptr<ZQPosition> value) { position_ = std::move(value); }
  const Streams& diamondStreams() const { return diamondStreams_; }
  void setDiamondStreams(Streams value) { diamondStreams_ = std::move(value); }
  /// The arrow last built, in the button's own coordinates (y up), even-odd
  /// filled, its line width the stroke of the highlight.
  const std::optional<kh::BezierPath>& bezier() const { return bezier_; }
  void setBezier(std::optional<kh::BezierPath> value) { bezier_ = std::move(value); }

  // --- The button ----------------------------------------------------------------------
  /// 1 while it is the diamond nearest the current leg (drawn highlighted), else 0.
  int state() const { return state_; }
  void setState(int value);
  bool hidden() const { return hidden_; }
  void setHidden(bool value);
  /// In the view's coordinates (high-resolution chart pixels, y up).
  kh::Rect frame() const { return frame_; }
  void setFrame(kh::Rect value);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string value);
  /// The view the button was last placed in by updateBeziersInView (not owned).
  ZQDiamondView* superview() const { return superview_; }
  /// Takes the button off its view (without redrawing) and forgets the view.
  void removeFromSuperviewWithoutNeedingDisplay();
  /// Forgets the view without telling it (the view is going away).
  void detachFromSuperview_() { superview_ = nullptr; }

  /// Observable keys: "state" and "hidden" (numbers), "frame" and "toolTip"
  /// (texts); the widget follows them. "state" is settable.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  std::string archiveClassName() const override { return "ZQDiamond"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  /// Registers ZQDiamond, ZQDiamondStream and ZQPosition (idempotent).
  static void registerArchiveClasses_();

 private:
  struct Bare {};
  explicit ZQDiamond(Bare) {}

  std::shared_ptr<ZQPosition> position_;
  Streams diamondStreams_;
  std::optional<kh::BezierPath> bezier_;
  int state_ = 0;
  bool hidden_ = false;
  kh::Rect frame_;
  std::string toolTip_;
  ZQDiamondView* superview_ = nullptr;
};
