/*
 * Presents an array controller's arranged objects as Qt table cells and carries edits and
 * selection back. Reads go from data() through cellValue() to the object's property and the
 * column's converter; setData() takes the reverse way and leaves the redraw to the object's change
 * notification. The controller's will-change and did-change callbacks bracket a model reset, and
 * the row observers are dropped and rebuilt with it. The selection runs in both directions, with
 * one shared flag to stop either side from answering its own echo.
 */
#include "platform/qt/ArrayTableModel.hpp"

#include <QColor>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPixmapCache>

#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/Observable.hpp"
#include "platform/Resources.hpp"
#include "platform/qt/QtValues.hpp"

namespace kh {

namespace {

// Gives a null pixmap when there is no such resource; that miss is not cached, so the next call
// looks again. The prefix keeps these keys apart from others in the application-wide pixmap cache.
QPixmap imageNamed(const std::string& name) {
  QPixmap pixmap;
  const QString cacheKey = "kh-image:" + QString::fromStdString(name);
  if (QPixmapCache::find(cacheKey, &pixmap)) return pixmap;
  if (auto path = pathForResource(name, "png", "images")) {
    pixmap.load(QString::fromStdString(path->string()));
    QPixmapCache::insert(cacheKey, pixmap);
  }
  return pixmap;
}

}  // namespace

ArrayTableModel::ArrayTableModel(ArrayController& controller, std::vector<TableColumn> columns,
                                 QObject* parent)
    : QAbstractTableModel(parent), controller_(controller) {
  for (TableColumn& definition : columns) {
    // Stays null both for a column without a converter and for an unregistered name; the rest of
    // the class then uses the stored value directly.
    std::shared_ptr<ValueTransformer> transformer;
    if (!definition.valueTransformerName.empty()) {
      transformer = ValueTransformer::valueTransformerForName(definition.valueTransformerName);
      if (!transformer)
        log("No value converter is registered as " + definition.valueTransformerName +
            ". The column " + definition.key + " shows its values as they are.");
    }
    // The definition is moved from here, so the lookup and the log line above have to come first.
    columns_.push_back({std::move(definition), std::move(transformer)});
  }
  controllerToken_ =
      controller_.addObserver({.arrangedObjectsWillChange =
                                   [this] {
                                     // Must run while the controller still has the old rows,
                                     // because rowCount() reads them straight from it. The row
                                     // observers go too, so no dataChanged is sent in the middle
                                     // of the reset.
                                     beginResetModel();
                                     stopObservingRows();
                                   },
                               .arrangedObjectsDidChange =
                                   [this] {
                                     endResetModel();
                                     observeRows();
                                   },
                               .selectionDidChange = [this] { selectionFromController(); }});
  // The controller may already have content, for which no change callback will come.
  observeRows();
}

// The callbacks in the controller and on the row objects capture this model, so both kinds are
// removed before it goes.
ArrayTableModel::~ArrayTableModel() {
  controller_.removeObserver(controllerToken_);
  stopObservingRows();
}

bool ArrayTableModel::isCell(const QModelIndex& index) const {
  // Views and the model tester ask about invalid indexes too: no warning.
  return index.isValid() && index.model() == this && index.row() < rowCount() &&
         index.column() < columnCount();
}

// A table is flat: a valid parent is a cell, and cells have no children.
int ArrayTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(controller_.arrangedObjects().size());
}

int ArrayTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

ObjectPtr ArrayTableModel::objectAtRow(int row) const {
  const auto& objects = controller_.arrangedObjects();
  if (row < 0 || static_cast<std::size_t>(row) >= objects.size()) return nullptr;
  return objects[static_cast<std::size_t>(row)];
}

Value ArrayTableModel::cellValue(int row, int column) const {
  const ObjectPtr object = objectAtRow(row);
  // Covers a row out of range, a null entry among the objects and a column out of range: all three
  // read as an empty value.
  if (!object || column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return Value();
  const Column& c = columns_[static_cast<std::size_t>(column)];
  const Value stored = object->valueForKey(c.definition.key);
  return c.transformer ? c.transformer->transformedValue(stored) : stored;
}

QVariant ArrayTableModel::data(const QModelIndex& index, int role) const {
  if (!isCell(index)) return {};
  const Column& c = columns_[static_cast<std::size_t>(index.column())];
  const Value value = cellValue(index.row(), index.column());
  // Decided by the converter's class rather than by the value, so a column of images never falls
  // back to showing a resource name as text.
  const bool image = c.transformer &&
                     c.transformer->transformedValueClass() == ValueTransformer::ValueClass::image;
  // Only the check state is answered; a display value as well would put text beside the box.
  if (c.definition.checkBox) {
    if (role == Qt::CheckStateRole) return value.boolValue() ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (image) {
    if (role == Qt::DecorationRole && value.isString()) return imageNamed(*value.string());
    return {};
  }
  // Display and edit share one value, so an editor opens with the converted text, and setData()
  // has to convert it back.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return variantFromValue(value);
}

bool ArrayTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!isCell(index)) return false;
  const Column& c = columns_[static_cast<std::size_t>(index.column())];
  if (!c.definition.editable) return false;
  Value v;
  if (c.definition.checkBox) {
    if (role != Qt::CheckStateRole) return false;
    // Only the full check counts as on; a partial check is stored as off.
    v = Value(value.toInt() == Qt::Checked);
  } else {
    if (role != Qt::EditRole) return false;
    v = valueFromVariant(value);
  }
  if (c.transformer) {
    // A converter that works one way makes its column read-only here, even if the definition says
    // editable.
    if (!c.transformer->allowsReverseTransformation()) return false;
    v = c.transformer->reverseTransformedValue(v);
  }
  const ObjectPtr object = objectAtRow(index.row());
  // An emptied text cell is not null at this point: it arrives as a string without characters and
  // gets as far as the blank test below. Null here means that the variant or the reverse
  // conversion gave no value.
  if (!object || v.isNull()) return false;
  // The object tells its observers, and the cell is redrawn from there.
  if (object->setValueForKey(c.definition.key, v)) return true;
  // An empty cell is edited as text: what was typed may be a number, and an
  // emptied cell clears the value.
  if (const std::string* typed = v.string()) {
    // Tried only after the object has refused the text itself, so a text property keeps a typed
    // "12" as text. For a numeric property " 47.5" becomes 47.5, while "47 degrees" is neither a
    // number nor blank and is refused.
    if (auto number = strictDouble(*typed))
      return object->setValueForKey(c.definition.key, Value(*number));
    if (typed->find_first_not_of(" \t") == std::string::npos)
      return object->setValueForKey(c.definition.key, Value());
  }
  return false;
}

Qt::ItemFlags ArrayTableModel::flags(const QModelIndex& index) const {
  if (!isCell(index)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Column& c = columns_[static_cast<std::size_t>(index.column())];
  // A check box is toggled in place; marking it editable too would let a text editor open over it.
  if (c.definition.editable)
    f |= c.definition.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return f;
}

QVariant ArrayTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The vertical header and the other roles go to Qt's default, which numbers the rows from 1.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      static_cast<std::size_t>(section) >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  return columns_[static_cast<std::size_t>(section)].definition.title;
}

// --- Following the objects -----------------------------------------------------------------

void ArrayTableModel::observeRows() {
  rowOf_.clear();
  const auto& objects = controller_.arrangedObjects();
  for (std::size_t row = 0; row < objects.size(); ++row) {
    // A null entry keeps its row, with empty cells, but there is nothing to observe.
    if (!objects[row]) continue;
    rowOf_[objects[row].get()] = static_cast<int>(row);
    for (std::size_t column = 0; column < columns_.size(); ++column) {
      const Object* object = objects[row].get();
      rowTokens_.push_back(kh::addObserver(
          *object, columns_[column].definition.key, this, [this, object, column](const Change&) {
            // The row is looked up when the change arrives, not captured, since a rearrangement
            // moves objects. The column can be captured because the columns are fixed after
            // construction.
            auto it = rowOf_.find(object);
            if (it == rowOf_.end()) return;
            const QModelIndex cell = this->index(it->second, static_cast<int>(column));
            emit dataChanged(cell, cell);
          }));
    }
  }
}

void ArrayTableModel::stopObservingRows() {
  // The tokens are forgotten once removed, so a second call finds nothing left to remove.
  for (ObservationToken token : rowTokens_) kh::removeObserver(token);
  rowTokens_.clear();
  rowOf_.clear();
}

// --- Selection -----------------------------------------------------------------------------

void ArrayTableModel::bindSelection(QItemSelectionModel* selection) {
  selection_ = selection;
  if (!selection) return;
  connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
    // The pointer clears itself when the view's selection model is destroyed, so it is tested
    // along with the flag.
    if (syncingSelection_ || !selection_) return;
    IndexSet rows;
    for (const QModelIndex& index : selection_->selectedRows()) rows.add(index.row());
    // Setting the controller's selection can call selectionFromController() straight back; the
    // flag makes that call return instead of rewriting the view's selection while it is reporting
    // a change.
    syncingSelection_ = true;
    controller_.setSelectionIndexes(rows);
    syncingSelection_ = false;
  });
  // On binding the controller's selection wins and replaces the view's.
  selectionFromController();
}

void ArrayTableModel::selectionFromController() {
  // Without columns there is no cell to build a selection range from.
  if (syncingSelection_ || !selection_ || columns_.empty()) return;
  QItemSelection rows;
  for (const IndexSet::Range& r : controller_.selectionIndexes().ranges()) {
    const int first = static_cast<int>(r.location);
    // Qt's ranges include their last row while end() is one past it: rows 0 and 1 have end() 2, so
    // last is 1.
    const int last = static_cast<int>(r.end() - 1);
    // A range reaching beyond the present rows has no valid index, so it and those after it are
    // left out.
    if (last >= rowCount()) break;
    rows.select(index(first, 0), index(last, columnCount() - 1));
  }
  syncingSelection_ = true;
  selection_->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncingSelection_ = false;
}

}  // namespace kh
