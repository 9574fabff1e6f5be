// QtTrackingRects.hpp: the original platform's tracking rects and cursor
// rects over one view, emulated for a Qt widget (the chart view's viewport
// and the callout labels). Rects are in the view's own coordinates.
//
// Tracking rects: an owner is told when the pointer enters or leaves a rect.
// At each pointer move every rect the pointer has left is reported first,
// then every rect it has entered, so an owner always sees the exit of the old
// rollover before the entry of the new one. A rect added with assumeInside
// counts as entered already (its first event is the exit); one added without
// it counts as entered only if the pointer already lies inside it, and then
// reports no entry. Removing a rect reports nothing.
//
// A pointer move looks only at the rects the pointer was inside and at those
// a grid index (RectGrid) lists for its new place, so thousands of rects cost
// a move no more than a few; adding and removing a rect by tag are cheap too.
//
// Cursor rects: each client (a view) puts its rects in when asked
// (resetCursorRects). Invalidating a client's rects asks it again on the next
// turn of the event loop, or at flush(), whichever comes first, never from
// inside the call that invalidated them. While cursor rects are disabled
// (a hand scroll) cursorAt finds none. Which cursor shows is the view's
// decision (state-driven: platform/qt/QtScrollView.hpp); cursorAt only says
// what the rects ask for.
//
// Example:
//   int tag = rects.addTrackingRect(square, &layer, record.get(), false);
//   rects.mouseMovedTo(pointInView);   // exits, then entries
//   rects.invalidateCursorRects(&layer);
#pragma once

#include <QCursor>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/RectGrid.hpp"

namespace kh {

class QtTrackingRects {
 public:
  struct Event {
    int tag = 0;
    void* userData = nullptr;  // what the rect was added with, not owned
    Point location;            // the pointer, in view coordinates
  };
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void mouseEntered(const Event& event) = 0;
    virtual void mouseExited(const Event& event) = 0;
  };
  class CursorClient {
   public:
    virtual ~CursorClient() = default;
    /// Puts the client's cursor rects in (addCursorRect) and may rebuild its
    /// tracking rects.
    virtual void resetCursorRects(QtTrackingRects& rects) = 0;
  };

  QtTrackingRects() = default;
  QtTrackingRects(const QtTrackingRects&) = delete;
  QtTrackingRects& operator=(const QtTrackingRects&) = delete;

  // --- Tracking rects ----------------------------------------------------------
  /// Returns the rect's tag (above 0, never reused).
  int addTrackingRect(Rect rect, Owner* owner, void* userData, bool assumeInside);
  void removeTrackingRect(int tag);
  /// Removes every rect of the owner (an owner going away).
  void removeTrackingRectsOfOwner(const Owner* owner);
  std::size_t trackingRectCount() const { return tracking_.size(); }
  /// The pointer moved to the point (view coordinates).
  void mouseMovedTo(Point location);
  /// The pointer left the view: every rect it was in reports its exit.
  void mouseLeftView();
  std::optional<Point> pointerLocation() const { return pointer_; }

  // --- Cursor rects -----------------------------------------------------------------
  /// A client registered here is asked for its rects at the first flush.
  void addCursorClient(CursorClient* client);
  void removeCursorClient(CursorClient* client);
  /// Called while a client resets its rects.
  void addCursorRect(CursorClient* client, Rect rect, const QCursor& cursor);
  /// Asks the client again at the next flush; schedule is called so that the
  /// owner of these rects arranges one (the Qt scroll view posts a zero timer).
  void invalidateCursorRects(CursorClient* client);
  void setScheduleFlush(std::function<void()> schedule) { scheduleFlush_ = std::move(schedule); }
  /// Asks every invalidated client for its rects (each at most once a flush).
  void flush();
  bool needsFlush() const;
  void setCursorRectsEnabled(bool enabled) { cursorRectsEnabled_ = enabled; }
  bool cursorRectsEnabled() const { return cursorRectsEnabled_; }
  /// The cursor of the last-added enabled cursor rect holding the point.
  std::optional<QCursor> cursorAt(Point location) const;

 private:
  // Cells of the index, view units: a few tracking squares wide.
  static constexpr float kTrackingGridCell = 48.0f;
  struct Tracking {
    int tag;
    Rect rect;
    Owner* owner;
    void* userData;
    bool inside;
  };
  struct CursorRect {
    CursorClient* client;
    Rect rect;
    QCursor cursor;
  };
  struct Client {
    CursorClient* client;
    bool invalid;
  };
  void report(const std::vector<int>& tags, Point location, bool entered);

  std::map<int, Tracking> tracking_;  // by tag: the order they were added in
  std::set<int> inside_;              // the tags of the rects the pointer is in
  RectGrid grid_{kTrackingGridCell};
  std::vector<CursorRect> cursorRects_;
  std::vector<Client> clients_;
  std::optional<Point> pointer_;
  std::function<void()> scheduleFlush_;
  bool cursorRectsEnabled_ = true;
  bool flushing_ = false;
  int nextTag_ = 1;
};

}  // namespace kh
