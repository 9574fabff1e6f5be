/*
 * Tests the ordering of values and the controller's arranging, selection and edits. Most cases
 * bind a controller to an Owner, whose insert and remove register each other as undo and announce
 * the change of "items", so that an edit travels from controller to owner and back into the
 * arrangement. ShownOnly adds a filter, which makes arranged and content indexes differ. The last
 * case gives the controller a list of its own and watches the notices around an edit.
 */
#include "platform/ArrayController.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/UndoManager.hpp"
#include "platform/VirtualClock.hpp"

namespace kh {
namespace {

struct Item : Object {
  Item(std::string n, double s, bool shown = true) : name(std::move(n)), size(s), shown(shown) {}
  // Sort descriptors read the name and size through these keys; shown is not a key and serves only
  // the filter in ShownOnly.
  Value valueForKey(std::string_view key) const override {
    if (key == "name") return name;
    if (key == "size") return size;
    return Object::valueForKey(key);
  }
  std::string name;
  double size;
  bool shown;
};

ObjectPtr item(std::string name, double size = 0, bool shown = true) {
  return std::make_shared<Item>(std::move(name), size, shown);
}

// An owner whose list edits register each other's undo and announce the
// change of "items", the way the program's controllers keep their lists.
struct Owner : Object {
  explicit Owner(UndoManager& u) : undo(u) {}
  void insert(ObjectPtr o, std::size_t i) {
    // The inverse edit is registered with the same index. When undo runs it, remove registers an
    // insert in turn.
    undo.registerUndoWithTarget(this, [this, i] { remove(i); });
    // An edit run by undo leaves the action name alone; otherwise undoing a deletion would rename
    // it "Add Item".
    if (!undo.isUndoing()) undo.setActionName("Add Item");
    willChangeValueForKey(*this, "items");
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::move(o));
    didChangeValueForKey(*this, "items");
  }
  void remove(std::size_t i) {
    // This copy goes into the undo closure and keeps the object alive after the erase, so undo
    // puts back the very same object.
    ObjectPtr o = items[i];
    undo.registerUndoWithTarget(this, [this, o, i] { insert(o, i); });
    if (!undo.isUndoing()) undo.setActionName("Delete Item");
    willChangeValueForKey(*this, "items");
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    didChangeValueForKey(*this, "items");
  }
  ArrayContent content() {
    // The functions capture this, so the owner must outlive the controller bound to it. In the
    // tests the owner belongs to the fixture and the controllers are locals of the test bodies.
    return {.owner = this,
            .key = "items",
            .objects = [this] { return items; },
            .insertAt = [this](ObjectPtr o, std::size_t i) { insert(std::move(o), i); },
            .removeAt = [this](std::size_t i) { remove(i); }};
  }
  UndoManager& undo;
  std::vector<ObjectPtr> items;
};

// Keeps only the shown items, as the planning lists keep the objects on the chart.
struct ShownOnly : ArrayController {
  std::vector<ObjectPtr> arrangeObjects(const std::vector<ObjectPtr>& objects) const override {
    std::vector<ObjectPtr> kept;
    // The cast is unchecked: lists given to this controller may hold only Items, and no nulls.
    for (const ObjectPtr& o : objects)
      if (static_cast<const Item&>(*o).shown) kept.push_back(o);
    // Filters first, then leaves the order to the base class.
    return ArrayController::arrangeObjects(kept);
  }
};

std::vector<std::string> names(const std::vector<ObjectPtr>& objects) {
  std::vector<std::string> out;
  for (const ObjectPtr& o : objects) out.push_back(static_cast<const Item&>(*o).name);
  return out;
}
using Names = std::vector<std::string>;

class ArrayControllerTest : public ::testing::Test {
 protected:
  // The order of the members matters: the clock and the undo manager take the loop, and the owner
  // takes the undo manager, so each must be built after what it refers to.
  RunLoop loop;
  VirtualClock clock{Date{0.0}, loop};
  UndoManager undo{loop};
  Owner owner{undo};
};

TEST(CompareValues, OrdersKindsAndValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Value a, b;
    int expected;
  };
  // The large integers are 2^53 + 1 and 2^53. As doubles both would be 9007199254740992 and
  // compare equal, so the case fails if integers are ever compared through double.
  const Case cases[] = {
      {"null before anything", Value(), Value(false), -1},
      {"numbers before strings", Value(5), Value("a"), -1},
      {"integer and real by value", Value(2), Value(1.5), 1},
      {"large integers exactly", Value(std::int64_t{9007199254740993}),
       Value(std::int64_t{9007199254740992}), 1},
      {"NaN after every number", Value(nan), Value(1e300), 1},
      {"two NaNs equal", Value(nan), Value(nan), 0},
      {"strings ignore ASCII case", Value("alpha"), Value("Beta"), -1},
      {"case breaks a tie", Value("Beta"), Value("beta"), -1},
      {"prefix first", Value("Need"), Value("needles"), -1},
      {"dates by moment", Value(Date{10}), Value(Date{-5}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compareValues(c.a, c.b), c.expected);
    // Swapping the arguments must turn the sign, as a sort needs; the equal pair stays 0.
    EXPECT_EQ(compareValues(c.b, c.a), -c.expected);
  }
}

TEST_F(ArrayControllerTest, SortsBoundContentAndEditsThroughTheOwnerWithUndo) {
  owner.items = {item("Needles", 3), item("alum bay", 1), item("Hurst", 2)};
  ArrayController controller;
  controller.bindContent(owner.content());
  // Without sort descriptors the owner's order is shown.
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"Needles", "alum bay", "Hurst"}));

  controller.setSortDescriptors({{"name"}});
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"alum bay", "Hurst", "Needles"}));
  controller.setSortDescriptors({{"size", false}});
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"Needles", "Hurst", "alum bay"}));

  ObjectPtr yarmouth = item("Yarmouth", 5);
  controller.addObject(yarmouth);
  // The new object is appended to the owner's list at index 3, yet shows first, because its size 5
  // leads the descending order.
  EXPECT_EQ(names(owner.items), (Names{"Needles", "alum bay", "Hurst", "Yarmouth"}));
  EXPECT_EQ(names(controller.arrangedObjects()),
            (Names{"Yarmouth", "Needles", "Hurst", "alum bay"}));
  EXPECT_EQ(controller.selectedObjects(), std::vector<ObjectPtr>{yarmouth});
  EXPECT_EQ(undo.undoActionName(), "Add Item");

  clock.advance(0.1);                              // the next event
  // These arranged indexes are content indexes 0 and 2. The controller removes 2, then 0, which
  // leaves "alum bay" and "Yarmouth".
  controller.setSelectionIndexes(IndexSet{1, 2});  // Needles and Hurst
  controller.removeSelection();
  EXPECT_EQ(names(owner.items), (Names{"alum bay", "Yarmouth"}));
  EXPECT_TRUE(controller.selectionIndexes().empty());

  // Undo changes the owner's list behind the controller's back; it follows.
  clock.advance(0.1);
  // Takes back both removals in reverse: Needles returns at 0, then Hurst at 2, which restores the
  // owner's order. The clock was advanced before the deletion to keep it apart from the add, which
  // the second undo takes back.
  undo.undo();
  EXPECT_EQ(names(owner.items), (Names{"Needles", "alum bay", "Hurst", "Yarmouth"}));
  EXPECT_EQ(names(controller.arrangedObjects()),
            (Names{"Yarmouth", "Needles", "Hurst", "alum bay"}));
  undo.undo();
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"Needles", "Hurst", "alum bay"}));
}

TEST_F(ArrayControllerTest, SelectionFollowsItsObjectsAcrossRearranging) {
  owner.items = {item("c", 1), item("a", 2), item("b", 3)};
  ArrayController controller;
  controller.bindContent(owner.content());
  int selectionTold = 0;
  controller.addObserver({.selectionDidChange = [&] { ++selectionTold; }});

  EXPECT_TRUE(controller.setSelectionIndexes(IndexSet{0, 7}));  // 7 is past the end
  EXPECT_EQ(controller.selectionIndexes(), IndexSet{0});
  EXPECT_FALSE(controller.setSelectionIndexes(IndexSet{0})) << "no change";
  // The accepted selection above was told too; counting restarts so that only the rearranging is
  // measured.
  selectionTold = 0;

  controller.setSortDescriptors({{"name"}});  // "c" moves to the end
  EXPECT_EQ(controller.selectionIndexes(), IndexSet{2});
  EXPECT_EQ(names(controller.selectedObjects()), Names{"c"});
  // One rearranging tells the selection once, even though the same object stays selected.
  EXPECT_EQ(selectionTold, 1);

  // The owner's own order is still c, a, b. The controller hears of the removal through "items"
  // and moves the selection of "c" from 2 to 1.
  owner.remove(2);  // the owner drops "b" (index 2 of its own list)
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"a", "c"}));
  EXPECT_EQ(controller.selectionIndexes(), IndexSet{1});
  owner.remove(0);  // and "c", the selected one
  EXPECT_TRUE(controller.selectionIndexes().empty());
}

TEST_F(ArrayControllerTest, FilteredEditsReachTheRightContentIndexes) {
  owner.items = {item("hidden 1", 0, false), item("one"), item("hidden 2", 0, false), item("two")};
  ShownOnly controller;
  controller.bindContent(owner.content());
  ASSERT_EQ(names(controller.arrangedObjects()), (Names{"one", "two"}));

  // "two" is arranged at 1 but lies at 3 in the owner's list, so "new" must land at 3, behind
  // "hidden 2".
  controller.insertObjectAtArrangedObjectIndex(item("new"), 1);  // before "two"
  EXPECT_EQ(names(owner.items), (Names{"hidden 1", "one", "hidden 2", "new", "two"}));
  EXPECT_EQ(names(controller.arrangedObjects()), (Names{"one", "new", "two"}));

  // Arranged 0 and 2 are "one" and "two", at 1 and 4 in the owner's list; 9 is past the end and
  // ignored.
  controller.removeObjectsAtArrangedObjectIndexes(IndexSet{0, 2, 9});
  EXPECT_EQ(names(owner.items), (Names{"hidden 1", "hidden 2", "new"}));
  controller.removeObject(owner.items[0]);  // not shown, still the owner's
  EXPECT_EQ(names(owner.items), (Names{"hidden 2", "new"}));
}

TEST_F(ArrayControllerTest, ObserversSeeTheOldArrangementBeforeAndTheNewAfter) {
  ArrayController controller;
  controller.setContent({item("a"), item("b")});
  std::vector<std::size_t> counts;
  ArrayController::ObserverToken token = controller.addObserver(
      {.arrangedObjectsWillChange = [&] { counts.push_back(controller.arrangedObjects().size()); },
       .arrangedObjectsDidChange = [&] { counts.push_back(controller.arrangedObjects().size()); }});
  controller.addObject(item("c"));  // a list of its own: no owner
  // The first notice still sees two objects, the second sees three.
  EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3}));
  controller.removeObserver(token);
  controller.addObject(item("d"));
  // The count stays at two because the removed observer is not told of "d".
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(names(controller.content()), (Names{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace kh
