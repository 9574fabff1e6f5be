// ArrayTableModel.hpp: a Qt table model over a kh::ArrayController: one row
// per arranged object, one column per key of the objects, each through an
// optional named value converter. It keeps no data of its own: rows are the
// controller's arranged objects, cells their observable properties, and it
// follows both (a rearrangement resets the rows; a property change redraws
// its cell). Edits go to the object (setValueForKey, after the converter's
// reverse; a text the object refuses is tried as the number it reads as, and
// an emptied cell as no value); adding and removing rows is the controller's.
//
// Cells: a text or number shows as it is; a boolean column shows a check
// box; a colour (kh::colorAsValue) is a QColor in the display role (a
// swatch delegate draws it); an image converter's resource name becomes the
// picture from the bundle's images.
//
// Example:
//   kh::ArrayTableModel vessels(controller, {{"Name", "vesselName", .editable = true},
//                                            {"Call sign", "callSign", .editable = true}});
//   view->setModel(&vessels);
//   vessels.bindSelection(view->selectionModel());   // both ways
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ArrayController.hpp"
#include "platform/ValueTransformer.hpp"

class QItemSelectionModel;

namespace kh {

struct TableColumn {
  QString title;
  std::string key;
  bool editable = false;
  std::string valueTransformerName = {};  // empty: none
  bool checkBox = false;                  // a boolean shown as a check box
};

class ArrayTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// The controller must outlive the model.
  ArrayTableModel(ArrayController& controller, std::vector<TableColumn> columns,
                  QObject* parent = nullptr);
  ~ArrayTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  /// Keeps the view's selection and the controller's the same, both ways
  /// (whole rows).
  void bindSelection(QItemSelectionModel* selection);
  ArrayController& controller() const { return controller_; }
  /// The object shown in the row, or null.
  ObjectPtr objectAtRow(int row) const;

 private:
  struct Column {
    TableColumn definition;
    std::shared_ptr<ValueTransformer> transformer;
  };
  bool isCell(const QModelIndex& index) const;
  Value cellValue(int row, int column) const;
  void observeRows();
  void stopObservingRows();
  void selectionFromController();

  ArrayController& controller_;
  std::vector<Column> columns_;
  ArrayController::ObserverToken controllerToken_ = 0;
  std::vector<ObservationToken> rowTokens_;
  std::unordered_map<const Object*, int> rowOf_;
  QPointer<QItemSelectionModel> selection_;
  bool syncingSelection_ = false;
};

}  // namespace kh
