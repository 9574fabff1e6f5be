/*
 * Checks the table model against a real array controller and a small observable object, with Qt's
 * model tester watching the row and edit tests. The tests change one side, through the model, the
 * object, the controller or the view's selection, and look for the effect on the other. Signal
 * spies count the redraws, so a missing one and a superfluous one both fail.
 */
#include "platform/qt/ArrayTableModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <memory>
#include <optional>

#include "platform/Color.hpp"
#include "platform/Observable.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

// Refuses values of the wrong type instead of converting them, which is what drives setData() into
// its fallbacks. Changes go through setAndNotify, so the model hears of them whoever makes them.
class Row : public Object {
 public:
  Row(std::string name, bool on) : name_(std::move(name)), on_(on) {}
  Value valueForKey(std::string_view key) const override {
    if (key == "name") return name_;
    if (key == "on") return on_;
    if (key == "colour") return colorAsValue(Color::rgb(1, 0, 0, 0.5));
    // An unset reading is a null value, not 0, so its cell is empty.
    if (key == "reading") return reading_ ? Value(*reading_) : Value();
    return Object::valueForKey(key);
  }
  bool setValueForKey(std::string_view key, const Value& v) override {
    if (key == "name" && v.isString()) {
      setAndNotify(*this, "name", name_, *v.string());
      return true;
    }
    if (key == "on" && v.isBool()) {
      setAndNotify(*this, "on", on_, v.boolValue());
      return true;
    }
    if (key == "reading" && (v.isNull() || v.isReal())) {  // a number or none, never a text
      setAndNotify(*this, "reading", reading_,
                   v.isNull() ? std::nullopt : std::optional<double>(v.doubleValue()));
      return true;
    }
    return false;
  }
  std::string name_;
  bool on_;
  std::optional<double> reading_;
};

// Converts in one direction only: no reverse is defined here.
class Upper final : public ValueTransformer {
 public:
  Value transformedValue(const Value& v) const override {
    return Value(QString::fromStdString(v.stringValue()).toUpper().toStdString());
  }
};

std::shared_ptr<Row> row(std::string name, bool on = false) {
  return std::make_shared<Row>(std::move(name), on);
}

class ArrayTableModelTest : public ::testing::Test {
 protected:
  // The converter is registered before a test builds its model, because the model looks names up
  // once, in its constructor.
  ArrayTableModelTest() {
    qtTestApplication();
    ValueTransformer::setValueTransformerForName(std::make_shared<Upper>(), "Upper");
  }
  // Belongs to the fixture, so it outlives the models, which are locals of the tests, as the model
  // requires.
  ArrayController controller;
};

TEST_F(ArrayTableModelTest, RowsFollowTheControllerUnderTheModelTester) {
  auto hurst = row("Hurst", true);
  controller.setContent({row("Needles"), hurst});
  // The fields are title, key, editable, converter name and check box. Two columns share the key
  // "name", one plain and one converted.
  ArrayTableModel model(controller, {{"Name", "name", true},
                                     {"Shown", "name", false, "Upper"},
                                     {"On", "on", true, {}, true},
                                     {"Colour", "colour"}});
  // Fatal mode aborts as soon as the model breaks one of Qt's rules, for instance by changing its
  // row count outside a reset.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Shown");
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "HURST");
  EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.data(model.index(0, 3)).value<QColor>(), QColor::fromRgbF(1, 0, 0, 0.5f));
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

  controller.addObject(row("Yarmouth"));
  // Sorting gives Hurst, Needles, Yarmouth, so Hurst moves from row 1 to row 0.
  controller.setSortDescriptors({{"name"}});
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Hurst");
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // A single signal for the new row shows that the old observers were removed and the row map
  // rebuilt; leftover observers would add signals.
  hurst->setValueForKey("on", Value(false));  // its row is 0 now, it was 1
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(0, 2));
  // Takes out Hurst and Yarmouth, the first and last rows, leaving Needles.
  controller.removeObjectsAtArrangedObjectIndexes(IndexSet{0, 2});
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Needles");
}

TEST_F(ArrayTableModelTest, EditsReachTheObjectAndChangesElsewhereRedrawTheCell) {
  auto needles = row("Needles");
  controller.setContent({row("Hurst"), needles});
  ArrayTableModel model(controller, {{"Name", "name", true}, {"On", "on", true, {}, true}});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  EXPECT_TRUE(model.setData(model.index(1, 0), QString("The Needles")));
  EXPECT_EQ(needles->name_, "The Needles");
  EXPECT_TRUE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(needles->on_);
  // A number is not text, so none of the fallbacks for typed text applies and the refusal stands.
  EXPECT_FALSE(model.setData(model.index(1, 0), 12)) << "the object refuses a number";
  // A reading with no value yet is typed as text, as an empty cell's editor gives it.
  ArrayTableModel readings(controller, {{"Reading", "reading", true}});
  // Refused as text, then read as the number 47.5 despite the leading space.
  EXPECT_TRUE(readings.setData(readings.index(1, 0), QString(" 47.5")));
  EXPECT_EQ(needles->reading_, 47.5);
  EXPECT_FALSE(readings.setData(readings.index(1, 0), QString("47 degrees")));
  // Blank text is stored as no value, which a reading accepts.
  EXPECT_TRUE(readings.setData(readings.index(1, 0), QString("")));
  EXPECT_EQ(needles->reading_, std::nullopt);
  // The two are the name and the check box. The readings went through another model, and this one
  // has no column for that key.
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(1, 0));

  changed.clear();
  // Set on the object directly, past the model, which must still announce the cell.
  needles->setValueForKey("name", Value("Needles Point"));  // elsewhere
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Needles Point");
}

TEST_F(ArrayTableModelTest, SelectionIsTheSameInTheViewAndTheController) {
  controller.setContent({row("a"), row("b"), row("c")});
  ArrayTableModel model(controller, {{"Name", "name"}});
  QItemSelectionModel selection(&model);
  model.bindSelection(&selection);

  selection.select(model.index(2, 0),
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(controller.selectionIndexes(), IndexSet{2});
  // The other direction: the controller's rows replace row 2 in the view instead of joining it.
  controller.setSelectionIndexes(IndexSet{0, 1});
  ASSERT_EQ(selection.selectedRows().size(), 2);
  EXPECT_TRUE(selection.isRowSelected(0) && selection.isRowSelected(1));

  // Selection follows the objects, not the row numbers: b stays at row 1 and a goes from row 0 to
  // row 2.
  controller.setSortDescriptors({{"name", false}});  // c b a: b and a stay selected
  EXPECT_TRUE(selection.isRowSelected(1) && selection.isRowSelected(2));
  EXPECT_FALSE(selection.isRowSelected(0));
}

}  // namespace
}  // namespace kh
