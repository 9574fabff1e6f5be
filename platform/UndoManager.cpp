/*
 * Collects undo closures in groups and runs a group backwards, gathering what its actions register
 * as the group for the other stack. A registration goes to the innermost open group; a nested
 * group merges into the one around it when it ends, and the outermost goes onto the undo stack, or
 * onto the redo stack while undoing. A group opened for an event is closed by a call queued for
 * the loop's next turn, or earlier by undo() or redo(). Both of these refuse to run inside each
 * other or with an explicit group open.
 */
#include "platform/UndoManager.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/Log.hpp"

namespace kh {

UndoManager::UndoManager(RunLoop& loop)
    : loop_(loop), alive_(std::make_shared<UndoManager*>(this)) {}

// alive_ goes with the manager, so a next-turn call still queued finds it gone.
UndoManager::~UndoManager() = default;

std::vector<UndoManager::Group>& UndoManager::targetStack() {
  return undoing_ ? redoStack_ : undoStack_;
}

void UndoManager::registerUndoWithTarget(const void* target, std::function<void()> action) {
  if (!action || disabled_ > 0) return;
  bool alone = false;
  if (open_.empty()) {
    if (groupsByEvent_) {
      beginUndoGrouping();
      eventGroupOpen_ = true;
    } else {
      log("UndoManager registerUndoWithTarget with no undo group open. Grouping it alone.");
      beginUndoGrouping();
      alone = true;
    }
  }
  // One queued call is enough for an event, however many registrations it makes. If that call had
  // to leave the group open, the flag is down again and the next registration queues another.
  if (eventGroupOpen_ && !closeScheduled_) {
    closeScheduled_ = true;
    std::weak_ptr<UndoManager*> manager = alive_;
    loop_.performOnNextTurn([manager] {
      if (auto alive = manager.lock()) (*alive)->closeEventGroup();
    });
  }
  // A new edit makes the undone steps stale. Redoing registers too but must not clear them: after
  // three undos, the first redo would otherwise lose the other two steps.
  if (!undoing_ && !redoing_) redoStack_.clear();
  open_.back().actions.push_back(Action{target, std::move(action)});
  if (alone) endUndoGrouping();
}

void UndoManager::closeEventGroup() {
  closeScheduled_ = false;
  if (!eventGroupOpen_) return;
  if (open_.size() == 1) {
    endUndoGrouping();
  } else {
    // Closed once the explicit groups inside it end (see endUndoGrouping).
    log("UndoManager: an undo group begun during the event is still open at its end. Leaving "
        "the event's group open.");
  }
}

void UndoManager::beginUndoGrouping() {
  open_.push_back(Group{});
}

void UndoManager::endUndoGrouping() {
  if (open_.empty()) {
    log("UndoManager endUndoGrouping without a matching begin. Ignoring.");
    return;
  }
  Group group = std::move(open_.back());
  open_.pop_back();
  if (!open_.empty()) {
    // A nested group undoes as part of the one around it.
    Group& outer = open_.back();
    for (Action& action : group.actions) outer.actions.push_back(std::move(action));
    // The outer group's own name wins; an unnamed one takes the name of the first named group that
    // ends inside it.
    if (outer.name.empty()) outer.name = std::move(group.name);
    // The event's closing call may have come while an explicit group was open and left the event's
    // group as it was. Once only that group remains, another call is queued, or nothing would be
    // sure to close it.
    if (open_.size() == 1 && eventGroupOpen_ && !closeScheduled_) {
      closeScheduled_ = true;
      std::weak_ptr<UndoManager*> manager = alive_;
      loop_.performOnNextTurn([manager] {
        if (auto alive = manager.lock()) (*alive)->closeEventGroup();
      });
    }
    return;
  }
  eventGroupOpen_ = false;
  if (!group.actions.empty()) targetStack().push_back(std::move(group));
}

void UndoManager::setActionName(std::string name) {
  if (!open_.empty()) {
    // The outermost group becomes the undo step, so a name set inside a nested group goes there
    // directly.
    open_.front().name = std::move(name);
  } else if (!targetStack().empty()) {
    targetStack().back().name = std::move(name);
  }
}

std::string UndoManager::undoActionName() const {
  // The event's group isn't on the stack yet, but undo() would close it and run it first, so its
  // name is the one to show.
  if (eventGroupOpen_ && open_.size() == 1 && !open_.front().actions.empty()) {
    return open_.front().name;
  }
  return undoStack_.empty() ? std::string() : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const {
  return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

bool UndoManager::canUndo() const {
  if (eventGroupOpen_ && open_.size() == 1 && !open_.front().actions.empty()) return true;
  return !undoStack_.empty();
}

bool UndoManager::canRedo() const {
  return !redoStack_.empty();
}

void UndoManager::undo() {
  if (undoing_ || redoing_) {
    log("UndoManager undo while undoing or redoing. Ignoring.");
    return;
  }
  // The closing call already queued stays in the loop. It finds no event group and returns, or
  // closes the group that a later registration has opened by then.
  if (open_.size() == 1 && eventGroupOpen_) endUndoGrouping();
  if (!open_.empty()) {
    log("UndoManager undo with an undo group open. Ignoring.");
    return;
  }
  runGroup(undoStack_, true);
}

void UndoManager::redo() {
  if (undoing_ || redoing_) {
    log("UndoManager redo while undoing or redoing. Ignoring.");
    return;
  }
  if (open_.size() == 1 && eventGroupOpen_) endUndoGrouping();
  if (!open_.empty()) {
    log("UndoManager redo with an undo group open. Ignoring.");
    return;
  }
  runGroup(redoStack_, false);
}

// Runs the top group of `from` newest action first; what the actions register
// is collected into one group named as the one run, and goes to the other stack.
void UndoManager::runGroup(std::vector<Group>& from, bool undoing) {
  if (from.empty()) return;
  // Taken off the stack before anything runs, so an action that registers steps or calls
  // removeAllActions() can't destroy the closures being run.
  Group group = std::move(from.back());
  from.pop_back();
  (undoing ? undoing_ : redoing_) = true;
  // With this group open, registrations made by the actions land in it rather than opening a group
  // for the event.
  open_.push_back(Group{{}, group.name});
  // Actions registered as a, b run as b, a and register their inverses in that order; the opposite
  // run then takes the inverse of a first and that of b second, as the edits were made.
  for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it) it->run();
  while (open_.size() > 1) {
    log("UndoManager: an undo action left an undo group open. Closing it.");
    endUndoGrouping();
  }
  // An action that ended one group too many has closed the inverse group
  // already (onto the right stack); otherwise close it here.
  if (!open_.empty()) {
    Group inverse = std::move(open_.back());
    open_.clear();
    if (!inverse.actions.empty()) {
      (undoing ? redoStack_ : undoStack_).push_back(std::move(inverse));
    }
  }
  (undoing ? undoing_ : redoing_) = false;
}

void UndoManager::enableUndoRegistration() {
  if (disabled_ == 0) {
    log("UndoManager enableUndoRegistration without a matching disable. Ignoring.");
    return;
  }
  --disabled_;
}

// The actions removed are destroyed only once the stacks are whole again: an
// action may own an object whose destructor removes its own steps from here.
void UndoManager::removeAllActions() {
  std::vector<Group> removed = std::move(undoStack_);
  removed.insert(removed.end(), std::make_move_iterator(redoStack_.begin()),
                 std::make_move_iterator(redoStack_.end()));
  undoStack_.clear();
  redoStack_.clear();
  // Open groups lose their actions but stay open, so the end calls still to come find their match.
  for (Group& group : open_) removed.push_back({std::exchange(group.actions, {}), {}});
}

void UndoManager::removeAllActionsWithTarget(const void* target) {
  std::vector<Action> removed;
  auto strip = [target, &removed](Group& group) {
    // A stable partition keeps the remaining actions in order, which undoing depends on, and
    // leaves the others intact to be moved out and destroyed when the function returns.
    auto kept = std::stable_partition(group.actions.begin(), group.actions.end(),
                                      [target](const Action& a) { return a.target != target; });
    removed.insert(removed.end(), std::make_move_iterator(kept),
                   std::make_move_iterator(group.actions.end()));
    group.actions.erase(kept, group.actions.end());
  };
  for (auto* stack : {&undoStack_, &redoStack_}) {
    for (Group& group : *stack) strip(group);
    // An empty group left on a stack would make canUndo() or canRedo() offer a step that does
    // nothing.
    std::erase_if(*stack, [](const Group& g) { return g.actions.empty(); });
  }
  for (Group& group : open_) strip(group);
}

}  // namespace kh
