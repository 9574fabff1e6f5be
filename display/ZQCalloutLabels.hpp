// ZQCalloutLabels.hpp: the layer's callout labels and their placement. Five
// kinds, each a ZQLabelView over the chart view placed by this class as its
// delegate:
//   - the transient label: one at a time, the rollover's description, the
//     Shift read-out's coordinates, a range circle's radius while it is sized,
//     or a dragged bearing;
//   - the found-position label of a found object, with a Clear button and,
//     for a proposed fix or an AIS target, a second button;
//   - the course-to-steer label a bearing drag leaves, with Clear and
//     "Calculate course to steer";
//   - the AIS-history labels, one per sighting of one target on the chart;
//   - name flags, keyed by position and panel, moved by each drawing pass and
//     recycled when they scroll off rather than destroyed. There can be
//     thousands, so they are painted boxes, not views: each flag is drawn
//     once into a picture by a label view of its own kind and the layer's
//     drawing pass puts the pictures on the chart (drawPermaLabels), marking
//     a flag's area whenever it appears, moves or goes.
// Fills and buttons follow the owner's type (waypoints, own boat and AIS
// targets "colourWaypointFlag", routes "colourRoutepointFlag", regions and
// tracks their own label colour). Texts come from ZQLabelTexts, shown as
// typed.
//
// Name flags are keyed by the position's identity (held weakly, so no other
// object can share it while the key exists) and the panel: a list read anew
// never shows a deleted object's name on a new one.
//
// Example:
//   ZQCalloutLabels labels(context);
//   labels.setTracking(&tracking);
//   labels.displayLabelForFoundPosition(waypoint, waypoint);
//   labels.prepareLabelForPosition(point, route, xy, 0, fill, stroke);   // while drawing
//   labels.redisplayAffectedPermaLabels();                                 // at the pass's end
//   labels.drawPermaLabels(painter, dirtyRect);
#pragma once

#include <QImage>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/ZQLabelView.hpp"
#include "display/ZQLabelViewDelegate.hpp"
#include "display/ZQLayerTracking.hpp"
#include "platform/Color.hpp"
#include "platform/Geometry.hpp"

class ZQAISSender;
class ZQKHAISSender;
class ZQLayerContext;
class ZQPosition;
namespace kh {
class QtPainter;
}

class ZQCalloutLabels : public ZQLabelViewDelegate, public ZQLayerTracking::Labels {
 public:
  /// What a label's button does.
  enum class ButtonAction {
    dismissFoundPositionLabel,
    confirmManualFix,
    showAISDetail,
    dismissCTSLabel,
    showCourseToSteerTab,
    dismissAISHistory,
  };
  struct Button {
    std::string image;          // resources/images name
    std::string rolloverImage;  // the highlighted form
    ButtonAction action;
    std::string toolTip;
  };
  /// The fill of a rollover label for the owner (nullopt: no rollover label).
  static std::optional<kh::Color> rolloverFill(const kh::Object* owner,
                                               const kh::UserDefaults& defaults);
  /// The fill of a found-position label for a new owner and the buttons that
  /// follow Clear; nullopt for owners that get no label (a tidal diamond's
  /// position is scrolled to instead, elsewhere).
  struct FoundContent {
    kh::Color fill;
    std::vector<Button> buttons;
  };
  static std::optional<FoundContent> foundContent(const kh::Object* owner,
                                                  const kh::UserDefaults& defaults,
                                                  int ourBoatNavigationMethod);
  /// The label image of the name, loaded once from resources/images.
  static const QImage& image(const std::string& name);

  explicit ZQCalloutLabels(ZQLayerContext& context);
  ~ZQCalloutLabels() override;
  ZQCalloutLabels(const ZQCalloutLabels&) = delete;
  ZQCalloutLabels& operator=(const ZQCalloutLabels&) = delete;
  /// The tracking rects holding the rollover (set once, before any label).
  void setTracking(ZQLayerTracking* tracking) { tracking_ = tracking; }

  // --- Labels and fields -------------------------------------------------------------
  /// A new label over the chart view: zero frame, this class as delegate,
  /// white fill, "colourHighlight" outline of width "widthOfMarkers",
  /// hidden, counter-scaled while the chart is zoomed.
  ZQLabelView* createStandardLabelView();
  /// Made on first use.
  ZQLabelView* transientLabel();
  /// Made on first use with its Clear button.
  ZQLabelView* foundPositionLabel();
  bool hasTransientLabel() const { return transientLabel_ != nullptr; }
  bool hasFoundPositionLabel() const { return foundPositionLabel_ != nullptr; }
  ZQLabelView* ctsLabel() const { return ctsLabel_; }
  const std::shared_ptr<ZQPosition>& foundPosition() const;
  const kh::Object* foundParentGraphic() const override;
  const std::shared_ptr<kh::Object>& foundParentGraphicPtr() const;
  /// Also clears foundPosition when null.
  void setFoundParentGraphic(std::shared_ptr<kh::Object> owner);
  void setFoundPosition(std::shared_ptr<ZQPosition> position);
  const std::shared_ptr<ZQAISSender>& aisSenderWithHistory() const { return aisSenderWithHistory_; }
  void setAisSenderWithHistory(std::shared_ptr<ZQAISSender> target) {
    aisSenderWithHistory_ = std::move(target);
  }
  /// One representation per sighting on the chart, built on first use.
  const std::vector<std::shared_ptr<ZQKHAISSender>>& aisHistoryReps();
  /// One label per representation and panel it is drawn on, built on first use.
  const std::vector<QPointer<ZQLabelView>>& aisHistoryLabels();

  // --- Showing ---------------------------------------------------------------------
  void displayRolloverLabel() override;
  void displayBearingLabel();
  void displayCoordinatesLabelAtPoint(kh::Point viewPoint);
  void displayRangeCircleLabelAtPoint(kh::Point viewPoint);
  void displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                    const std::shared_ptr<kh::Object>& owner);
  void convertBearingLabelToCTSLabel();
  void displayCTSLabel();
  void displayAISHistory();

  // --- Dismissing ------------------------------------------------------------------------
  void dismissTransientLabel() override;
  void dismissFoundPositionLabel();
  void dismissCTSLabel();
  void dismissAISHistory();

  // --- Name flags ---------------------------------------------------------------------------
  /// A name flag: its text and colours, where it points and where it lies.
  struct NameFlag {
    std::string text;
    kh::Color fill, stroke;
    kh::Point focusPoint;
    float alpha = 1;     // 0 while the rollover's label is over its point
    bool placed = false;  // placed since it was (re)assigned, and not recycled
    kh::Rect frame;       // view units
    int quadrant = 0;
    kh::Size box;         // screen points; empty until measured
    QImage picture;       // for the text, colours and quadrant; null when stale
    int pictureQuadrant = -1;
    bool showing() const { return placed && alpha > 0; }
  };
  void prepareLabelForPosition(const std::shared_ptr<ZQPosition>& position,
                               const std::shared_ptr<kh::Object>& owner, kh::Point viewPoint,
                               int panelIndex, const kh::Color& fill, const kh::Color& stroke);
  void redisplayAffectedPermaLabels();
  void recycleOffscreenPermaLabels() override;
  void purgePermaLabels();
  void dismissPermaLabelsForGraphic(const kh::Object* owner);
  void dismissPermaLabelsForPosition(const ZQPosition* position);
  /// Puts the flags that meet the rect on the chart (the end of a drawing pass).
  void drawPermaLabels(kh::QtPainter& painter, kh::Rect dirtyRect);
  /// The flag of the position on the panel, or null.
  const NameFlag* permaLabel(const ZQPosition* position, int panelIndex) const;
  std::size_t visiblePermaLabelCount() const { return visiblePermaLabels_.size(); }
  std::size_t recycledPermaLabelCount() const { return recycledPermaLabels_.size(); }
  /// How many flags were ever made (reuse makes none).
  std::size_t permaLabelsMade() const { return permaLabelsMade_; }
  /// How many flag pictures were ever drawn. A picture is kept for its text,
  /// colours and quadrant (and a box for its text) while the markers' radius
  /// and width stay, so a repaint, a zoom or a flag reused for the same text
  /// draws none.
  std::size_t flagPicturesDrawn() const { return flagPicturesDrawn_; }
  /// Lets the kept pictures and boxes go (each flag keeps its own until it changes).
  void dropFlagPictures() {
    flagPictures_.clear();
    flagBoxes_.clear();
  }

  // --- Placement (ZQLabelViewDelegate) ------------------------------------------------------
  std::optional<kh::Rect> frameForLabelOfSize(kh::Size size, kh::Point focusPoint,
                                              int* quadrant) override;

 private:
  struct PermaKey {
    std::weak_ptr<const kh::Object> position;
    int panel;
  };
  struct PermaKeyLess {
    bool operator()(const PermaKey& a, const PermaKey& b) const {
      if (a.position.owner_before(b.position)) return true;
      if (b.position.owner_before(a.position)) return false;
      return a.panel < b.panel;
    }
  };
  using PermaLabels = std::map<PermaKey, std::unique_ptr<NameFlag>, PermaKeyLess>;
  /// What a flag's picture shows, beside the look of the label view drawing it.
  struct PictureKey {
    std::string text;
    kh::Color fill, stroke;
    int quadrant;
  };
  struct PictureKeyLess {
    bool operator()(const PictureKey& a, const PictureKey& b) const;
  };
  /// The settings the flags' label view is made with.
  struct FlagLook {
    float radiusOfMarkers = 0, widthOfMarkers = 0;
    friend bool operator==(const FlagLook&, const FlagLook&) = default;
  };
  FlagLook flagLook() const;
  /// The flag's picture, drawn when none is kept for what it shows.
  const QImage& flagPicture(const NameFlag& flag);
  /// The box of a flag of the text, measured when none is kept for it.
  kh::Size flagBox(const std::string& text);
  PermaLabels::iterator findPermaLabel(const ZQPosition* position, int panelIndex);
  /// The flag of the rollover's position on the rollover's panel.
  NameFlag* rolloverFlag();
  /// Places the flag round its point (measuring it first when needed) and
  /// marks its old and new areas when it moved.
  void placeFlag(NameFlag& flag);
  /// Its area drawn again (it appeared, went or changed).
  void markFlag(const NameFlag& flag) const;
  void setFlagAlpha(NameFlag& flag, float alpha);
  /// The label view that draws flags' pictures (made on first use).
  ZQLabelView& flagPainter();
  void addButton(ZQLabelView& label, const Button& button);
  void runButtonAction(ButtonAction action);
  /// Hides the label and deletes it once control is back in the event loop
  /// (it may be the label whose button is being clicked).
  static void discard(ZQLabelView* label);
  /// The corner of a floating window in view units, or none when it is
  /// missing or hidden.
  std::optional<kh::Point> windowOrigin(QWidget* window) const;
  void clearRollover();

  ZQLayerContext& context_;
  ZQLayerTracking* tracking_ = nullptr;
  QPointer<ZQLabelView> transientLabel_;
  QPointer<ZQLabelView> foundPositionLabel_;
  QPointer<ZQLabelView> ctsLabel_;
  std::vector<QPointer<ZQLabelView>> aisHistoryLabels_;
  bool aisHistoryLabelsBuilt_ = false;
  bool aisHistoryRepsBuilt_ = false;
  std::shared_ptr<ZQAISSender> aisSenderWithHistory_;
  PermaLabels visiblePermaLabels_;
  std::vector<std::unique_ptr<NameFlag>> recycledPermaLabels_;
  std::set<NameFlag*> affectedPermaLabels_;
  std::unique_ptr<ZQLabelView> flagPainter_;
  FlagLook flagPainterLook_;  // what flagPainter_ was made with
  std::map<PictureKey, QImage, PictureKeyLess> flagPictures_;
  std::map<std::string, kh::Size, std::less<>> flagBoxes_;
  std::size_t permaLabelsMade_ = 0;
  std::size_t flagPicturesDrawn_ = 0;
};
