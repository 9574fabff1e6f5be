// UndoManager.hpp: undo and redo stacks of registered closures.
//
// An edit registers its inverse; undoing runs the inverses of the last group,
// and whatever they register in turn becomes the redo group (and redoing
// registers onto the undo stack again).
//
//   void Plan::insertRoute(Route r, std::size_t i) {
//     undo.registerUndoWithTarget(this, [this, i] { removeRoute(i); });
//     if (!undo.isUndoing()) undo.setActionName("Add Route");
//     routes_.insert(routes_.begin() + i, std::move(r));
//   }
//
// Grouping: explicit beginUndoGrouping/endUndoGrouping pairs nest; the
// outermost pair is one undo step. With groupsByEvent (the default) a
// registration made outside any group opens one, and the run loop closes it at
// the start of the next turn, so everything one event does undoes as one step.
// The loop's thread only. Targets are identities, not owned.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RunLoop.hpp"

namespace kh {

class UndoManager {
 public:
  /// The loop closes the groups opened per event (its next-turn calls).
  explicit UndoManager(RunLoop& loop = RunLoop::main());
  ~UndoManager();
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;

  /// Adds the action to the open group: the redo group while undoing, the
  /// undo group otherwise. A registration that is neither undoing nor redoing
  /// clears the redo stack. Ignored while registration is disabled or when
  /// the action is empty.
  void registerUndoWithTarget(const void* target, std::function<void()> action);

  /// Names the group being built (or, with none open, the last one closed):
  /// the redo group while undoing, the undo group otherwise.
  void setActionName(std::string name);
  /// The name of the group undo() would run; empty when none or unnamed.
  std::string undoActionName() const;
  std::string redoActionName() const;

  bool canUndo() const;
  bool canRedo() const;
  /// Runs the last undo group's actions, newest first. A group still open per
  /// event is closed first; with an explicit group open, logs and does nothing.
  void undo();
  void redo();
  bool isUndoing() const { return undoing_; }
  bool isRedoing() const { return redoing_; }

  void beginUndoGrouping();
  /// Unmatched calls log and are ignored. An empty group is dropped.
  void endUndoGrouping();
  int groupingLevel() const { return static_cast<int>(open_.size()); }
  bool groupsByEvent() const { return groupsByEvent_; }
  void setGroupsByEvent(bool groupsByEvent) { groupsByEvent_ = groupsByEvent; }

  /// Counted: registration is enabled again after as many enables as disables.
  void disableUndoRegistration() { ++disabled_; }
  void enableUndoRegistration();
  bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

  void removeAllActions();
  /// Removes the target's actions from both stacks and the open groups; groups
  /// left empty go.
  void removeAllActionsWithTarget(const void* target);

 private:
  struct Action {
    const void* target;
    std::function<void()> run;
  };
  struct Group {
    std::vector<Action> actions;
    std::string name;
  };
  void closeEventGroup();
  void runGroup(std::vector<Group>& from, bool undoing);
  std::vector<Group>& targetStack();

  RunLoop& loop_;
  std::vector<Group> undoStack_;
  std::vector<Group> redoStack_;
  std::vector<Group> open_;  // nested open groups, outermost first
  bool groupsByEvent_ = true;
  bool eventGroupOpen_ = false;
  bool closeScheduled_ = false;
  bool undoing_ = false;
  bool redoing_ = false;
  int disabled_ = 0;
  std::shared_ptr<UndoManager*> alive_;  // lets a pending next-turn call see we are gone
};

}  // namespace kh
