// QtTrackingRects.cpp: enter and exit events and cursor rects over one view.
#include "platform/qt/QtTrackingRects.hpp"

#include <algorithm>

namespace kh {

// A rect added under the known pointer, or with assumeInside, starts as inside without a
// mouseEntered; the first report is then the exit. Tags count up and are not reused, so an old tag
// cannot name a newer rect.
int QtTrackingRects::addTrackingRect(Rect rect, Owner* owner, void* userData, bool assumeInside) {
  const int tag = nextTag_++;
  const bool inside = assumeInside || (pointer_ && rect.contains(*pointer_));
  tracking_.emplace(tag, Tracking{tag, rect, owner, userData, inside});
  grid_.insert(tag, rect);
  if (inside) inside_.insert(tag);
  return tag;
}

// Unknown tags are ignored, and no exit is reported even if the pointer was inside.
void QtTrackingRects::removeTrackingRect(int tag) {
  const auto it = tracking_.find(tag);
  if (it == tracking_.end()) return;
  grid_.remove(tag, it->second.rect);
  inside_.erase(tag);
  tracking_.erase(it);
}

void QtTrackingRects::removeTrackingRectsOfOwner(const Owner* owner) {
  // The tags are collected first because removing erases from tracking_, which would invalidate
  // the loop's iterator.
  std::vector<int> tags;
  for (const auto& [tag, t] : tracking_)
    if (t.owner == owner) tags.push_back(tag);
  for (int tag : tags) removeTrackingRect(tag);
}

void QtTrackingRects::report(const std::vector<int>& tags, Point location, bool entered) {
  for (int tag : tags) {
    const auto it = tracking_.find(tag);
    if (it == tracking_.end() || !it->second.owner) continue;  // removed by an earlier callback
    const Event event{tag, it->second.userData, location};
    Owner* owner = it->second.owner;
    if (entered)
      owner->mouseEntered(event);
    else
      owner->mouseExited(event);
  }
}

void QtTrackingRects::mouseMovedTo(Point location) {
  pointer_ = location;
  // Owners may add and remove rects from their callbacks: decide every
  // change first, then report each one whose rect is still there.
  std::vector<int> exits, entries;
  // Exits come from inside_, not from the grid, whose candidates are for the new location and may
  // lack a rect just left.
  for (int tag : inside_)
    if (!tracking_.at(tag).rect.contains(location)) exits.push_back(tag);
  grid_.forEachCandidate(location, [&](int tag) {
    const Tracking& t = tracking_.at(tag);
    if (!t.inside && t.rect.contains(location)) entries.push_back(tag);
  });
  // Entries are reported in tag order, the order the rects were added, whatever order the grid
  // yields.
  std::sort(entries.begin(), entries.end());
  // All inside states are settled before the first callback, which therefore sees the new state;
  // exits are then reported ahead of entries.
  for (int tag : exits) {
    tracking_.at(tag).inside = false;
    inside_.erase(tag);
  }
  for (int tag : entries) {
    tracking_.at(tag).inside = true;
    inside_.insert(tag);
  }
  report(exits, location, false);
  report(entries, location, true);
}

void QtTrackingRects::mouseLeftView() {
  const std::vector<int> exits(inside_.begin(), inside_.end());
  for (int tag : exits) tracking_.at(tag).inside = false;
  inside_.clear();
  // A rect added with assumeInside can be left before any move was seen; its exit then carries a
  // default Point.
  const Point last = pointer_.value_or(Point{});
  // Cleared before the reports, so a rect added from an exit callback is not taken as under the
  // pointer.
  pointer_.reset();
  report(exits, last, false);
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
    // One request covers all pending clients. During a flush none is made here; flush() asks again
    // at its end.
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
    // The flag is cleared before the client's callback, so an invalidation made during the
    // callback survives this pass.
    c.invalid = false;
  }
  for (CursorClient* client : due) {
    // An earlier client's reset may have removed this one, and its pointer may dangle by now; it
    // is only compared until found.
    const bool stillThere = std::any_of(clients_.begin(), clients_.end(),
                                        [client](const Client& c) { return c.client == client; });
    if (!stillThere) continue;
    // The client's old rects go first, as resetCursorRects adds its whole set anew.
    std::erase_if(cursorRects_, [client](const CursorRect& r) { return r.client == client; });
    client->resetCursorRects(*this);
  }
  flushing_ = false;
  if (needsFlush() && scheduleFlush_) scheduleFlush_();
}

std::optional<QCursor> QtTrackingRects::cursorAt(Point location) const {
  if (!cursorRectsEnabled_) return std::nullopt;
  // Searched from the back: where cursor rects overlap, the one added last wins.
  for (auto it = cursorRects_.rbegin(); it != cursorRects_.rend(); ++it)
    if (it->rect.contains(location)) return it->cursor;
  return std::nullopt;
}

}  // namespace kh
