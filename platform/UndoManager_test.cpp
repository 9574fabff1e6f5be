/*
 * Drives the undo manager through a small list whose edits register their own inverses. Undoing
 * runs the inverse, and what that edit registers in turn becomes the redo step, so one pair of
 * methods serves both directions. Edits made without an explicit group gather in a group for the
 * current loop turn, which closes when the virtual clock runs the pending work. Tests that want
 * separate undo steps therefore call runPending between edits.
 */
#include "platform/UndoManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.hpp"
#include "platform/VirtualClock.hpp"

namespace kh {
namespace {

// A list whose inserts and removals register each other as inverses, the way
// the planning lists do.
struct Waypoints {
  UndoManager& undo;
  std::vector<std::string> names;

  // The index may equal names.size() here (append), but in remove it must be below it; neither is
  // checked.
  void insert(const std::string& name, std::size_t index) {
    // The index alone is enough for the inverse. Steps are undone newest first, so the list is
    // back in its state just after this insert when the lambda runs, and the index fits again.
    undo.registerUndoWithTarget(this, [this, index] { remove(index); });
    // Setting no name while undoing lets the undone group's name carry over to the redo side.
    if (!undo.isUndoing()) undo.setActionName("Add Waypoint");
    names.insert(names.begin() + static_cast<std::ptrdiff_t>(index), name);
  }
  void remove(std::size_t index) {
    // Copied before the erase below, which destroys the element; the lambda keeps its own copy so
    // the name can be put back later.
    const std::string name = names[index];
    undo.registerUndoWithTarget(this, [this, name, index] { insert(name, index); });
    if (!undo.isUndoing()) undo.setActionName("Delete Waypoint");
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
  }
};

using Names = std::vector<std::string>;

class UndoManagerTest : public ::testing::Test {
 protected:
  // Each member is built from ones above it, so the order matters: the loop must exist first and,
  // as destruction runs in reverse, goes last.
  RunLoop loop;
  VirtualClock clock{Date{0.0}, loop};
  UndoManager undo{loop};
  Waypoints list{undo, {}};
};

TEST_F(UndoManagerTest, GroupOfThreeUndoesAndRedoesInOrder) {
  undo.beginUndoGrouping();
  list.insert("Needles", 0);
  list.insert("Hurst", 1);
  list.remove(0);
  undo.endUndoGrouping();
  ASSERT_EQ(list.names, Names{"Hurst"});
  EXPECT_EQ(undo.undoActionName(), "Delete Waypoint") << "the last name set";
  undo.setActionName("Plot Passage");
  EXPECT_EQ(undo.undoActionName(), "Plot Passage");

  undo.undo();  // re-insert Needles, remove Hurst, remove Needles: newest first
  EXPECT_EQ(list.names, Names{});
  EXPECT_FALSE(undo.canUndo());
  ASSERT_TRUE(undo.canRedo());
  EXPECT_EQ(undo.redoActionName(), "Plot Passage");

  // Runs insert Needles at 0, insert Hurst at 1, remove at 0, which ends at Hurst alone. The
  // remove names the action last, replacing "Plot Passage".
  undo.redo();
  EXPECT_EQ(list.names, Names{"Hurst"});
  EXPECT_EQ(undo.undoActionName(), "Delete Waypoint")
      << "edits name their action while redoing (only undoing is exempt)";
  EXPECT_FALSE(undo.canRedo());

  undo.undo();
  EXPECT_EQ(list.names, Names{});
  undo.redo();
  EXPECT_EQ(list.names, Names{"Hurst"});
}

TEST_F(UndoManagerTest, OneGroupPerLoopTurn) {
  list.insert("A", 0);
  list.insert("B", 1);
  EXPECT_TRUE(undo.canUndo()) << "the turn's open group counts";
  EXPECT_EQ(undo.groupingLevel(), 1);
  clock.runPending();
  EXPECT_EQ(undo.groupingLevel(), 0);
  list.insert("C", 2);
  clock.runPending();

  // Takes back C alone, because the close at runPending split the edits into {A, B} and {C}. The
  // next undo removes B at 1 and then A at 0.
  undo.undo();
  EXPECT_EQ(list.names, (Names{"A", "B"}));
  undo.undo();
  EXPECT_EQ(list.names, Names{});
  EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, UndoInTheSameTurnClosesTheTurnsGroup) {
  list.insert("A", 0);
  // The turn's group is still open here; undo closes it first, unlike a group opened by hand,
  // which makes undo refuse.
  undo.undo();
  EXPECT_EQ(list.names, Names{});
  EXPECT_TRUE(undo.canRedo());
  clock.runPending();  // the pending close finds nothing to do
  EXPECT_EQ(undo.groupingLevel(), 0);
  EXPECT_TRUE(undo.canRedo());
}

TEST_F(UndoManagerTest, NestedGroupsUndoAsOne) {
  undo.setGroupsByEvent(false);
  undo.beginUndoGrouping();
  list.insert("A", 0);
  undo.beginUndoGrouping();
  list.insert("B", 1);
  undo.endUndoGrouping();
  EXPECT_FALSE(undo.canUndo()) << "nothing closed at the top level yet";
  undo.endUndoGrouping();
  undo.undo();
  EXPECT_EQ(list.names, Names{});
  EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, RedoStackClearedOnlyByNewEdits) {
  list.insert("A", 0);
  clock.runPending();
  list.insert("B", 1);
  clock.runPending();
  undo.undo();
  undo.undo();
  // After two undos A's redo lies above B's, so this brings back A and leaves B's for canRedo to
  // find.
  undo.redo();  // registers onto the undo stack; the other redo stays
  EXPECT_TRUE(undo.canRedo());
  EXPECT_EQ(list.names, Names{"A"});
  list.insert("Z", 1);
  EXPECT_FALSE(undo.canRedo()) << "a fresh edit ends the redo history";
}

TEST_F(UndoManagerTest, RemoveAllActionsWithTarget) {
  Waypoints other{undo, {}};
  undo.beginUndoGrouping();
  list.insert("A", 0);
  other.insert("X", 0);
  undo.endUndoGrouping();
  undo.beginUndoGrouping();
  list.insert("B", 1);
  undo.endUndoGrouping();

  // The first group keeps X's step; the second held only the list's step for B, so nothing of it
  // remains.
  undo.removeAllActionsWithTarget(&list);
  ASSERT_TRUE(undo.canUndo());
  undo.undo();  // only the other list's action is left, its group alone
  EXPECT_EQ(other.names, Names{});
  EXPECT_EQ(list.names, (Names{"A", "B"}));
  EXPECT_FALSE(undo.canUndo()) << "the group left empty went";

  undo.removeAllActions();
  EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, DisabledRegistrationCounts) {
  undo.disableUndoRegistration();
  undo.disableUndoRegistration();
  list.insert("A", 0);
  undo.enableUndoRegistration();
  // One of the two disables is still in force, so B leaves no step, just like A. Only C can be
  // undone.
  list.insert("B", 1);
  EXPECT_FALSE(undo.isUndoRegistrationEnabled());
  undo.enableUndoRegistration();
  list.insert("C", 2);
  clock.runPending();
  undo.undo();
  EXPECT_EQ(list.names, (Names{"A", "B"}));
  EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, MisuseIsLoggedAndIgnored) {
  LogCapture capture;
  capture.setEcho(false);
  undo.endUndoGrouping();
  EXPECT_TRUE(capture.contains("endUndoGrouping"));

  list.insert("A", 0);
  clock.runPending();
  undo.beginUndoGrouping();
  undo.undo();
  EXPECT_TRUE(capture.contains("undo group open"));
  EXPECT_EQ(list.names, Names{"A"});
  undo.endUndoGrouping();

  // An action that undoes again from inside an undo.
  undo.registerUndoWithTarget(nullptr, [this] { undo.undo(); });
  clock.runPending();
  // The step calls undo while it is itself being undone. The inner call is refused, so the older
  // step that would remove A is not run.
  undo.undo();
  EXPECT_TRUE(capture.contains("while undoing"));
  EXPECT_EQ(list.names, Names{"A"});
}

TEST(UndoManager, DestroyedWithItsTurnGroupStillOpen) {
  RunLoop loop;
  VirtualClock clock(Date{0.0}, loop);
  {
    UndoManager undo(loop);
    undo.registerUndoWithTarget(nullptr, [] {});
  }
  clock.runPending();  // the queued close finds the manager gone
  SUCCEED();
}

// An object held by an undo step whose destructor removes its own steps, as
// a deleted vessel does: removing the step that holds it must not pull the
// stacks from under the removal.
TEST_F(UndoManagerTest, RemovingAStepWhoseObjectRemovesItsOwnStepsOnDestruction) {
  struct Owned {
    UndoManager& undo;
    ~Owned() { undo.removeAllActionsWithTarget(this); }
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto owned = std::make_shared<Owned>(Owned{undo});
    // This step knows the object only by address, while the next one, registered for the list,
    // shares ownership of it through its lambda.
    undo.registerUndoWithTarget(owned.get(), [] {});
    undo.registerUndoWithTarget(&list, [owned] {});
    for (int i = 0; i < 20; ++i) undo.registerUndoWithTarget(&list, [] {});
    owned.reset();  // only the step holds it now
    clock.advance(0.1);
    // Removing the list's steps frees the object, and its destructor takes out the step registered
    // for it, so nothing is left to undo. The second round reaches the same destructor through
    // removeAllActions.
    if (round == 0)
      undo.removeAllActionsWithTarget(&list);
    else
      undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
  }
}

}  // namespace
}  // namespace kh
