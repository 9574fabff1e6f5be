// QtTrackingRects.cpp: enter and exit events and cursor rects over one view.
#include "platform/qt/QtTrackingRects.hpp"

#include <algorithm>

namespace kh {

int QtTrackingRects::addTrackingRect(Rect rect, Owner* owner, void* userData, bool assumeInside) {
  const int tag = nextTag_++;
  const bool inside = assumeInside || (pointer_ && rect.contains(*pointer_));
  tracking_.push_back(Tracking{tag, rect, owner, userData, inside});
  return tag;
}

void QtTrackingRects::removeTrackingRect(int tag) {
  std::erase_if(tracking_, [tag](const Tracking& t) { return t.tag == tag; });
}

void QtTrackingRects::removeTrackingRectsOfOwner(const Owner* owner) {
  std::erase_if(tracking_, [owner](const Tracking& t) { return t.owner == owner; });
}

bool QtTrackingRects::trackingRectExists(int tag) const {
  return std::any_of(tracking_.begin(), tracking_.end(),
                     [tag](const Tracking& t) { return t.tag == tag; });
}

void QtTrackingRects::mouseMovedTo(Point location) {
  pointer_ = location;
  // Owners may add and remove rects from their callbacks: decide every
  // change first, then report each one whose rect is still there.
  std::vector<int> exits, entries;
  for (Tracking& t : tracking_) {
    const bool inside = t.rect.contains(location);
    if (t.inside && !inside) exits.push_back(t.tag);
    if (!t.inside && inside) entries.push_back(t.tag);
    t.inside = inside;
  }
  const auto report = [&](const std::vector<int>& tags, bool entered) {
    for (int tag : tags) {
      const auto it = std::find_if(tracking_.begin(), tracking_.end(),
                                   [tag](const Tracking& t) { return t.tag == tag; });
      if (it == tracking_.end() || !it->owner) continue;
      const Event event{it->tag, it->userData, location};
      Owner* owner = it->owner;
      if (entered)
        owner->mouseEntered(event);
      else
        owner->mouseExited(event);
    }
  };
  report(exits, false);
  report(entries, true);
}

void QtTrackingRects::mouseLeftView() {
  std::vector<int> exits;
  for (Tracking& t : tracking_) {
    if (t.inside) exits.push_back(t.tag);
    t.inside = false;
  }
  const Point last = pointer_.value_or(Point{});
  pointer_.reset();
  for (int tag : exits) {
    const auto it = std::find_if(tracking_.begin(), tracking_.end(),
                                 [tag](const Tracking& t) { return t.tag == tag; });
    if (it != tracking_.end() && it->owner)
      it->owner->mouseExited(Event{it->tag, it->userData, last});
  }
}

void QtTrackingRects::addCursorClient(CursorClient* client) {
  if (!client) return;
  for (const Client& c : clients_)
    if (c.client == client) return;
  clients_.push_back(Client{client, true});
  if (scheduleFlush_) scheduleFlush_();
}

void QtTrackingRects::removeCursorClient(CursorClient* client) {
  std::erase_if(clients_, [client](const Client& c) { return c.client == client; });
  std::erase_if(cursorRects_, [client](const CursorRect& r) { return r.client == client; });
}

void QtTrackingRects::addCursorRect(CursorClient* client, Rect rect, const QCursor& cursor) {
  if (!rect.isEmpty()) cursorRects_.push_back(CursorRect{client, rect, cursor});
}

void QtTrackingRects::invalidateCursorRects(CursorClient* client) {
  for (Client& c : clients_) {
    if (c.client != client) continue;
    const bool wasPending = needsFlush();
    c.invalid = true;
    if (!wasPending && !flushing_ && scheduleFlush_) scheduleFlush_();
  }
}

bool QtTrackingRects::needsFlush() const {
  return std::any_of(clients_.begin(), clients_.end(), [](const Client& c) { return c.invalid; });
}

void QtTrackingRects::flush() {
  if (flushing_) return;
  flushing_ = true;
  // A client invalidated again while resetting waits for the next flush.
  std::vector<CursorClient*> due;
  for (Client& c : clients_) {
    if (c.invalid) due.push_back(c.client);
    c.invalid = false;
  }
  for (CursorClient* client : due) {
    const bool stillThere = std::any_of(clients_.begin(), clients_.end(),
                                        [client](const Client& c) { return c.client == client; });
    if (!stillThere) continue;
    std::erase_if(cursorRects_, [client](const CursorRect& r) { return r.client == client; });
    client->resetCursorRects(*this);
  }
  flushing_ = false;
  if (needsFlush() && scheduleFlush_) scheduleFlush_();
}

std::optional<QCursor> QtTrackingRects::cursorAt(Point location) const {
  if (!cursorRectsEnabled_) return std::nullopt;
  for (auto it = cursorRects_.rbegin(); it != cursorRects_.rend(); ++it)
    if (it->rect.contains(location)) return it->cursor;
  return std::nullopt;
}

}  // namespace kh
