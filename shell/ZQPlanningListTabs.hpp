// ZQPlanningListTabs.hpp: the navigation panel's three list tabs, waypoints
// (tab 3), routes (4) and regions (8): each a search field over a table of the
// objects on the open chart whose names hold the search text, sorted by name,
// with add and remove buttons. The tables show the planning layer's list
// controllers (ZQWptRteTrkAC) through kh::ArrayTableModel: the rows are the
// controller's, edits go to the objects, adding and removing through the
// lists' indexed operations (so they undo), and the selection is shared.
//
// Columns: waypoints Name (edited when a waypoint is added) and Comments;
// routes and regions Show (a check box), Name (edited when one is added) and
// Comments; regions also their colour as a swatch. A double click finds the
// object; the route and region tables focus the selected path.
//
// Example (shell/main.cpp):
//   ZQPlanningListTabs tabs(planning, window.navPanel());
//   planning.awakeFromNib(tabs.tables());
#pragma once

#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/qt/ArrayTableModel.hpp"
#include "shell/ZQPlanningLayerController.hpp"

class QLineEdit;
class QPushButton;
class ZQNavigationPanelWindow;

/// A table whose edit in progress can be ended from outside (quit, sleep).
class ZQPlanningTableView final : public QTableView {
 public:
  using QTableView::QTableView;
  /// Commits the editor of the current cell, if one is open.
  void commitPendingEdit();
  bool isEditing() const { return state() == EditingState; }
};

/// One list tab: search field, table, add and remove buttons.
class ZQPlanningListTab final : public QWidget, public kh::PlanningListTable {
 public:
  ZQPlanningListTab(ZQWptRteTrkAC& list, std::vector<kh::TableColumn> columns,
                    std::function<void()> add, std::function<void()> find,
                    QWidget* parent = nullptr);
  ~ZQPlanningListTab() override;

  void editCell(std::size_t row, int column) override;
  void commitEditing() override;
  void clearSearchField() override;

  ZQPlanningTableView* table_() const { return table_ptr_; }
  QLineEdit* searchField_() const { return search_; }
  QPushButton* addButton_() const { return add_; }
  QPushButton* removeButton_() const { return remove_; }
  kh::ArrayTableModel& model_() const { return *model_ptr_; }

 private:
  ZQWptRteTrkAC& list_;
  std::unique_ptr<kh::ArrayTableModel> model_ptr_;
  ZQPlanningTableView* table_ptr_;
  QLineEdit* search_;
  QPushButton* add_;
  QPushButton* remove_;
};

/// The three tabs, put into the navigation panel.
class ZQPlanningListTabs {
 public:
  ZQPlanningListTabs(ZQPlanningLayerController& planning, ZQNavigationPanelWindow& panel);

  ZQPlanningLayerController::Tables tables() const;
  ZQPlanningListTab& waypoints() const { return *waypoints_; }
  ZQPlanningListTab& routes() const { return *routes_; }
  ZQPlanningListTab& regions() const { return *regions_; }

 private:
  ZQPlanningListTab* waypoints_;
  ZQPlanningListTab* routes_;
  ZQPlanningListTab* regions_;
};
