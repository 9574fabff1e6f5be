// ArrayController.cpp: content, arranging, selection and edits of a table's list.
#include "platform/ArrayController.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "platform/Log.hpp"

namespace kh {

namespace {

// The order of kinds: null, booleans, numbers, strings, dates, data, the rest.
int kindRank(const Value& v) {
  switch (v.type()) {
    case Value::Type::null:
      return 0;
    case Value::Type::boolean:
      return 1;
    case Value::Type::integer:
    case Value::Type::real:
      return 2;
    case Value::Type::string:
      return 3;
    case Value::Type::date:
      return 4;
    case Value::Type::data:
      return 5;
    // Kinds without an order of their own share the last rank, and compareValues then calls two of
    // them equal.
    default:
      return 6;
  }
}

int compareNumbers(const Value& a, const Value& b) {
  // Two integers are compared as integers because a double cannot tell 9007199254740993 from
  // 9007199254740992. A mixed pair goes through double, so 2 sorts after 1.5.
  if (a.isInteger() && b.isInteger()) {
    const std::int64_t x = a.integerValue(), y = b.integerValue();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.doubleValue(), y = b.doubleValue();
  const bool xNaN = std::isnan(x), yNaN = std::isnan(y);
  // Both < and > are false for NaN, which would make it equal to every number and break the
  // ordering a sort relies on. It goes after the other numbers and equals only another NaN.
  if (xNaN || yNaN) return xNaN == yNaN ? 0 : (xNaN ? 1 : -1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

unsigned char asciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compareStrings(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = asciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = asciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // The shared length matches ignoring case, so the shorter string comes first: "Need" before
  // "needles".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Only case can differ now. The bytes decide, so "Beta" comes before "beta" and 0 is left for
  // identical strings.
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

int compareValues(const Value& a, const Value& b) {
  const int ra = kindRank(a), rb = kindRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  // The ranks are equal here, so each accessor dereferenced below fits the type both values hold.
  // Two nulls fall to the default and compare equal.
  switch (ra) {
    case 1:
      return static_cast<int>(a.boolValue()) - static_cast<int>(b.boolValue());
    case 2:
      return compareNumbers(a, b);
    case 3:
      return compareStrings(*a.string(), *b.string());
    case 4:
      return *a.date() < *b.date() ? -1 : (*b.date() < *a.date() ? 1 : 0);
    case 5: {
      const Bytes &x = *a.data(), &y = *b.data();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
      return 0;
  }
}

ArrayController::ArrayController() = default;

ArrayController::~ArrayController() {
  // The kh:: prefix reaches the key observation's function, which the member removeObserver would
  // otherwise hide. The observation's callback captures this, so it must not outlive the
  // controller.
  if (contentObservation_ != 0) kh::removeObserver(contentObservation_);
}

// --- Content ----------------------------------------------------------------------

void ArrayController::setContent(std::vector<ObjectPtr> objects) {
  if (contentObservation_ != 0) kh::removeObserver(contentObservation_);
  contentObservation_ = 0;
  bound_.reset();
  content_ = std::move(objects);
  // selectedObjects still reads the previous arranged_ here, so an object found in both the old
  // and the new list stays selected.
  arrange(selectedObjects());
}

void ArrayController::bindContent(ArrayContent content) {
  // An incomplete binding is refused before anything changes, so the present content and binding
  // stay in force.
  if (!content.objects || !content.insertAt || !content.removeAt) {
    log("ArrayController: a content binding needs its list and both operations. Ignoring.");
    return;
  }
  if (contentObservation_ != 0) kh::removeObserver(contentObservation_);
  contentObservation_ = 0;
  bound_ = std::move(content);
  // Without an owner and a key the binding can still edit, but changes made elsewhere stay unseen
  // until an edit or a new binding fetches the list again.
  if (bound_->owner != nullptr && !bound_->key.empty())
    contentObservation_ = kh::addObserver(*bound_->owner, bound_->key, this,
                                          [this](const Change&) { contentChanged(); });
  refetchContent();
  arrange(selectedObjects());
}

void ArrayController::unbindContent() {
  // Setting a list of its own drops the binding and its observation; with nothing left to show,
  // the selection ends up empty too.
  setContent({});
}

void ArrayController::refetchContent() {
  if (bound_) content_ = bound_->objects();
}

void ArrayController::contentChanged() {
  if (editing_) return;  // the edit arranges once it is done
  refetchContent();
  arrange(selectedObjects());
}

// --- Arranging ----------------------------------------------------------------------

void ArrayController::setSortDescriptors(std::vector<SortDescriptor> descriptors) {
  sortDescriptors_ = std::move(descriptors);
  rearrangeObjects();
}

std::vector<ObjectPtr> ArrayController::arrangeObjects(
    const std::vector<ObjectPtr>& objects) const {
  if (sortDescriptors_.empty() || objects.size() < 2) return objects;
  // Each object's keys are read once, then the indexes are sorted.
  const std::size_t keys = sortDescriptors_.size();
  // One flat table, a row per object: with two keys, the second key of object 3 is at 3 * 2 + 1 =
  // 7. A null object's row keeps default values, which compareValues puts first when ascending.
  std::vector<Value> values(objects.size() * keys);
  for (std::size_t i = 0; i < objects.size(); ++i)
    for (std::size_t k = 0; k < keys; ++k)
      if (objects[i]) values[i * keys + k] = objects[i]->valueForKey(sortDescriptors_[k].key);
  std::vector<std::size_t> order(objects.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The first key that differs decides. Objects equal in all keys keep their content order, in
  // descending sorts as well, because only the sign of c is turned and 0 stays 0.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    for (std::size_t k = 0; k < keys; ++k) {
      const SortDescriptor& d = sortDescriptors_[k];
      const Value& a = values[x * keys + k];
      const Value& b = values[y * keys + k];
      int c = d.compare ? d.compare(a, b) : compareValues(a, b);
      if (!d.ascending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  std::vector<ObjectPtr> sorted;
  sorted.reserve(objects.size());
  for (std::size_t i : order) sorted.push_back(objects[i]);
  return sorted;
}

void ArrayController::rearrangeObjects() {
  arrange(selectedObjects());
}

void ArrayController::arrange(const std::vector<ObjectPtr>& keepSelected) {
  // Callers collect keepSelected before this call, since selection_ holds indexes into the
  // arranged_ that is replaced next. Between the two notices observers can still read the old
  // list.
  tell(&Observer::arrangedObjectsWillChange);
  arranged_ = arrangeObjects(content_);
  tell(&Observer::arrangedObjectsDidChange);
  IndexSet selection;
  if (!keepSelected.empty()) {
    // Objects are matched by address, not by value. Those no longer arranged drop out of the
    // selection, and one arranged twice is selected at both places.
    std::unordered_set<const Object*> wanted;
    for (const ObjectPtr& o : keepSelected) wanted.insert(o.get());
    for (std::size_t i = 0; i < arranged_.size(); ++i)
      if (wanted.count(arranged_[i].get()) != 0) selection.add(i);
  }
  // Indexes may mean other objects now: the selection is told in any case.
  selection_ = std::move(selection);
  tell(&Observer::selectionDidChange);
}

// --- Selection ----------------------------------------------------------------------

bool ArrayController::setSelectionIndexes(IndexSet indexes) {
  if (!arranged_.empty())
    indexes.removeRange(arranged_.size(), UINT64_MAX - arranged_.size());
  else
    indexes.clear();
  // The comparison comes after the trimming: with three objects and 0 selected, asking for 0 and 7
  // leaves just 0 and counts as no change.
  if (indexes == selection_) return false;
  selection_ = std::move(indexes);
  tell(&Observer::selectionDidChange);
  return true;
}

std::vector<ObjectPtr> ArrayController::selectedObjects() const {
  std::vector<ObjectPtr> selected;
  selection_.forEachIndex([&](std::uint64_t i) {
    // While arrangedObjectsDidChange is told, the selection still holds indexes of the previous
    // arrangement, which may lie past the end of a shorter list.
    if (i < arranged_.size()) selected.push_back(arranged_[i]);
    return true;
  });
  return selected;
}

bool ArrayController::setSelectedObjects(const std::vector<ObjectPtr>& objects) {
  std::unordered_set<const Object*> wanted;
  for (const ObjectPtr& o : objects) wanted.insert(o.get());
  IndexSet indexes;
  for (std::size_t i = 0; i < arranged_.size(); ++i)
    if (wanted.count(arranged_[i].get()) != 0) indexes.add(i);
  return setSelectionIndexes(std::move(indexes));
}

std::optional<std::size_t> ArrayController::selectionIndex() const {
  if (auto first = selection_.firstIndex()) return static_cast<std::size_t>(*first);
  return std::nullopt;
}

// --- Editing --------------------------------------------------------------------------

std::optional<std::size_t> ArrayController::contentIndexOf(const Object* object) const {
  for (std::size_t i = 0; i < content_.size(); ++i)
    if (content_[i].get() == object) return i;
  return std::nullopt;
}

void ArrayController::insertIntoContent(ObjectPtr object, std::size_t contentIndex) {
  if (bound_) {
    // The owner announces its change from inside this call. The flag makes contentChanged ignore
    // that, so arranged_ stays as it was until the caller has read the selection from it and
    // arranges.
    editing_ = true;
    bound_->insertAt(std::move(object), contentIndex);
    editing_ = false;
    refetchContent();
  } else {
    content_.insert(content_.begin() + static_cast<std::ptrdiff_t>(contentIndex),
                    std::move(object));
  }
}

void ArrayController::removeFromContent(std::size_t contentIndex) {
  if (bound_) {
    editing_ = true;
    // The same flag lets a removal of several objects finish before the list is arranged, once, by
    // the caller.
    bound_->removeAt(contentIndex);
    editing_ = false;
    refetchContent();
  } else {
    content_.erase(content_.begin() + static_cast<std::ptrdiff_t>(contentIndex));
  }
}

void ArrayController::addObject(ObjectPtr object) {
  // An index past the arranged objects means the end of the content; where the object then shows
  // is up to the sort descriptors.
  insertObjectAtArrangedObjectIndex(std::move(object), arranged_.size());
}

void ArrayController::insertObjectAtArrangedObjectIndex(ObjectPtr object, std::size_t index) {
  if (!object) return;
  // The arranged index is turned into a content index through the object shown there. If "two" is
  // shown at 1 but lies at 3 in the content, the new object goes in at 3.
  std::size_t contentIndex = content_.size();
  if (index < arranged_.size())
    contentIndex = contentIndexOf(arranged_[index].get()).value_or(content_.size());
  // Kept because the next line moves object away, while the new selection still needs it.
  const ObjectPtr inserted = object;
  insertIntoContent(std::move(object), contentIndex);
  arrange(selectsInsertedObjects_ ? std::vector<ObjectPtr>{inserted} : selectedObjects());
}

void ArrayController::removeObjectsAtArrangedObjectIndexes(const IndexSet& indexes) {
  std::vector<ObjectPtr> doomed;
  indexes.forEachIndex([&](std::uint64_t i) {
    if (i < arranged_.size()) doomed.push_back(arranged_[i]);
    return true;
  });
  if (doomed.empty()) return;
  // Taken before the removals, while selection_ and arranged_ still belong together.
  std::vector<ObjectPtr> keep = selectedObjects();
  // Highest content index first, so the indexes still to remove stay valid.
  std::vector<std::size_t> contentIndexes;
  for (const ObjectPtr& o : doomed)
    if (auto i = contentIndexOf(o.get())) contentIndexes.push_back(*i);
  std::sort(contentIndexes.rbegin(), contentIndexes.rend());
  for (std::size_t i : contentIndexes) removeFromContent(i);
  // The removed objects leave the selection; the other selected ones are found again at their new
  // indexes.
  std::erase_if(keep, [&](const ObjectPtr& o) {
    return std::find(doomed.begin(), doomed.end(), o) != doomed.end();
  });
  arrange(keep);
}

void ArrayController::removeObject(const ObjectPtr& object) {
  // A shown object takes the same path as a removal by index.
  for (std::size_t i = 0; i < arranged_.size(); ++i)
    if (arranged_[i] == object) return removeObjectsAtArrangedObjectIndexes(IndexSet(i));
  // Not shown (filtered out): removed from the content all the same.
  if (auto i = contentIndexOf(object.get())) {
    // Only arranged objects can be selected, so the hidden object is not among these and the whole
    // selection is kept.
    std::vector<ObjectPtr> keep = selectedObjects();
    removeFromContent(*i);
    arrange(keep);
  }
}

void ArrayController::removeSelection() {
  // The argument is selection_ itself, by reference. That works because the indexes are read in
  // full before arrange replaces the selection.
  removeObjectsAtArrangedObjectIndexes(selection_);
}

// --- Observers ------------------------------------------------------------------------

ArrayController::ObserverToken ArrayController::addObserver(Observer observer) {
  // Tokens count up from 1, so the token of a removed observer is not handed out again.
  const ObserverToken token = nextToken_++;
  observers_.emplace_back(token, std::move(observer));
  return token;
}

void ArrayController::removeObserver(ObserverToken token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

template <typename F>
void ArrayController::tell(F member) {
  // A copy: an observer may remove itself while being told.
  const auto observers = observers_;
  for (const auto& [token, observer] : observers) {
    // The copy may hold observers that an earlier callback has just removed; these are skipped.
    // One added during the round is first told in the next.
    const bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                            [t = token](const auto& e) { return e.first == t; });
    const auto& callback = observer.*member;
    if (stillObserving && callback) callback();
  }
}

}  // namespace kh
