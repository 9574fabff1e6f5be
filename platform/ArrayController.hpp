// ArrayController.hpp: the controller between a list of model objects and a
// table: the content (the owner's list, or a list of its own), the arranged
// objects (content sorted by the sort descriptors, and filtered by a subclass
// that replaces arrangeObjects) and the selection (indexes of the arranged
// objects, kept by object across rearranging).
//
// Edits go through the content's own indexed operations, so an owner that
// registers undo in its insert-at-index and remove-at-index makes every edit
// of the table undoable. A bound owner announces changes of its list by
// bracketing them with will/did-change of the list's key (platform/
// Observable.hpp); the controller then rearranges, and undo that puts objects
// back shows them again.
//
// Example:
//   kh::ArrayController vessels;
//   vessels.bindContent({.owner = &prefs, .key = "vessels",
//                        .objects = [&] { return prefs.vesselObjects(); },
//                        .insertAt = [&](kh::ObjectPtr v, std::size_t i) { prefs.insertVessel(v,
//                        i); }, .removeAt = [&](std::size_t i) { prefs.removeVesselAtIndex(i); }});
//   vessels.setSortDescriptors({{"vesselName"}});
//   vessels.addObject(std::make_shared<ZQVessel>());   // through prefs, with undo
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/IndexSet.hpp"
#include "platform/Object.hpp"
#include "platform/Observable.hpp"
#include "platform/Value.hpp"

namespace kh {

/// Orders two values: negative when a comes first, 0 when equal, positive.
/// Null first; then booleans, numbers, strings, dates, data, in that order of
/// kinds; numbers by value (NaN after every other number), strings ignoring
/// ASCII case with the bytes breaking ties, dates by moment, data by bytes.
/// Arrays and dictionaries compare equal to each other.
int compareValues(const Value& a, const Value& b);

/// One key of an ordering: the objects' valueForKey(key) compared.
struct SortDescriptor {
  std::string key;
  bool ascending = true;
  /// Replaces compareValues when set.
  std::function<int(const Value&, const Value&)> compare = {};
};

/// The owner's indexed list that a controller shows and edits.
struct ArrayContent {
  /// Observed for `key`; the owner brackets every change of its list with
  /// will/did-change of that key. It must outlive the binding.
  const Object* owner = nullptr;
  std::string key;
  /// The list as it stands.
  std::function<std::vector<ObjectPtr>()> objects;
  /// The owner's insert-at-index and remove-at-index (content indexes).
  std::function<void(ObjectPtr object, std::size_t index)> insertAt;
  std::function<void(std::size_t index)> removeAt;
};

class ArrayController : public Object {
 public:
  /// Told around every change of the arranged objects (a table resets its
  /// rows between the two) and after every change of the selection.
  struct Observer {
    std::function<void()> arrangedObjectsWillChange = {};
    std::function<void()> arrangedObjectsDidChange = {};
    std::function<void()> selectionDidChange = {};
  };
  using ObserverToken = std::uint64_t;  // 0 is never a valid token

  ArrayController();
  ~ArrayController() override;
  ArrayController(const ArrayController&) = delete;
  ArrayController& operator=(const ArrayController&) = delete;
  std::string className() const override { return "ArrayController"; }

  // --- Content ------------------------------------------------------------------
  /// A list of the controller's own (any binding ends); edits change it.
  void setContent(std::vector<ObjectPtr> objects);
  /// Shows and edits the owner's list; rearranges at once and after every
  /// change the owner announces.
  void bindContent(ArrayContent content);
  /// Ends the binding; the content becomes empty.
  void unbindContent();
  bool isBound() const { return bound_.has_value(); }
  const std::vector<ObjectPtr>& content() const { return content_; }

  // --- Arranging ----------------------------------------------------------------
  void setSortDescriptors(std::vector<SortDescriptor> descriptors);
  const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
  /// The objects to show, in order: here the objects sorted (stably) by the
  /// sort descriptors. A filtering subclass keeps what it wants and calls
  /// this for the order.
  virtual std::vector<ObjectPtr> arrangeObjects(const std::vector<ObjectPtr>& objects) const;
  /// Arranges the content again (after a change of what arrangeObjects
  /// depends on); the selection keeps the objects still shown.
  void rearrangeObjects();
  const std::vector<ObjectPtr>& arrangedObjects() const { return arranged_; }

  // --- Selection (arranged indexes) --------------------------------------------
  const IndexSet& selectionIndexes() const { return selection_; }
  /// Indexes past the arranged objects are dropped. False when nothing changed.
  bool setSelectionIndexes(IndexSet indexes);
  std::vector<ObjectPtr> selectedObjects() const;
  /// Selects those of the objects that are arranged.
  bool setSelectedObjects(const std::vector<ObjectPtr>& objects);
  /// The first selected index.
  std::optional<std::size_t> selectionIndex() const;
  /// Inserted objects become the selection (on by default).
  void setSelectsInsertedObjects(bool selects) { selectsInsertedObjects_ = selects; }

  // --- Editing, through the content's operations ---------------------------------
  /// Appends to the content.
  void addObject(ObjectPtr object);
  /// Inserts into the content before the object shown at the arranged index
  /// (at the end of the content when the index is past the arranged objects).
  void insertObjectAtArrangedObjectIndex(ObjectPtr object, std::size_t index);
  /// Removes the objects shown at the indexes (ignored past the end).
  void removeObjectsAtArrangedObjectIndexes(const IndexSet& indexes);
  void removeObject(const ObjectPtr& object);
  /// Removes the selected objects.
  void removeSelection();

  ObserverToken addObserver(Observer observer);
  void removeObserver(ObserverToken token);

 private:
  void contentChanged();
  void refetchContent();
  void insertIntoContent(ObjectPtr object, std::size_t contentIndex);
  void removeFromContent(std::size_t contentIndex);
  std::optional<std::size_t> contentIndexOf(const Object* object) const;
  void arrange(const std::vector<ObjectPtr>& keepSelected);
  template <typename F>
  void tell(F member);

  std::optional<ArrayContent> bound_;
  ObservationToken contentObservation_ = 0;
  std::vector<ObjectPtr> content_;
  std::vector<SortDescriptor> sortDescriptors_;
  std::vector<ObjectPtr> arranged_;
  IndexSet selection_;
  bool selectsInsertedObjects_ = true;
  bool editing_ = false;  // our own edit is changing the owner's list
  std::vector<std::pair<ObserverToken, Observer>> observers_;
  ObserverToken nextToken_ = 1;
};

}  // namespace kh
