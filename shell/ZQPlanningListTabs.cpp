/*
 * Builds the three list tabs and places them in the navigation panel. Each table shows one
 * ZQWptRteTrkAC list through a model. The search field, the buttons and double clicks act on that
 * list or on the planning controller, and nothing here updates the table by hand: it follows
 * through the model. Once installed, the tabs belong to the panel's widgets, so ZQPlanningListTabs
 * holds plain pointers, while the callbacks hold the planning controller by reference.
 */
#include "shell/ZQPlanningListTabs.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "navigation/ZQPath.hpp"
#include "shell/ZQColourCell.hpp"
#include "shell/ZQMainWindowParts.hpp"

namespace {

/// The list tabs' content size, points: room for a search field, about ten
/// rows and the buttons.
constexpr int kTabWidth = 340;
constexpr int kTabHeight = 300;

// The titles are more than labels: the tab's constructor picks the column widths by comparing
// them, so a renamed "Comments" would leave no column to stretch.
std::vector<kh::TableColumn> waypointColumns() {
  return {{QStringLiteral("Name"), "name", true},
          {QStringLiteral("Comments"), "comments", true}};
}

// "Show" comes first, so the name is column 1 here but column 0 for waypoints; callers of editCell
// must pass the matching number.
std::vector<kh::TableColumn> pathColumns() {
  return {{QStringLiteral("Show"), "visible", true, {}, true},
          {QStringLiteral("Name"), "name", true},
          {QStringLiteral("Comments"), "comments", true}};
}

// The regions also show the colour they are drawn in.
constexpr int kRegionColourColumn = 3;
std::vector<kh::TableColumn> regionColumns() {
  // The path columns take 0 to 2, so the colour pushed after them lands at 3, which
  // kRegionColourColumn must equal for the swatch delegate to reach it.
  std::vector<kh::TableColumn> columns = pathColumns();
  columns.push_back({QStringLiteral("Colour"), "colour"});
  return columns;
}

QPushButton* smallButton(const QString& text, const QString& toolTip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setToolTip(toolTip);
  button->setFixedWidth(32);
  return button;
}

}  // namespace

void ZQPlanningTableView::commitPendingEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  // A QPointer, because committing can delete the editor; it then turns null instead of dangling
  // at the second check.
  QPointer<QWidget> editor = indexWidget(currentIndex());
  if (!editor) return;
  commitData(editor);
  // The committed name may rearrange the list, and the reset that follows
  // has closed the editor already.
  if (editor && state() == QAbstractItemView::EditingState)
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

ZQPlanningListTab::ZQPlanningListTab(ZQWptRteTrkAC& list, std::vector<kh::TableColumn> columns,
                                     std::function<void()> add, std::function<void()> find,
                                     QWidget* parent)
    : QWidget(parent),
      list_(list),
      model_ptr_(std::make_unique<kh::ArrayTableModel>(list, std::move(columns))),
      table_ptr_(new ZQPlanningTableView(this)),
      search_(new QLineEdit(this)),
      add_(smallButton(QStringLiteral("+"), QStringLiteral("Add"), this)),
      remove_(smallButton(QStringLiteral("\u2212"), QStringLiteral("Delete the selection"), this)) {
  search_->setPlaceholderText(QStringLiteral("Search"));
  search_->setClearButtonEnabled(true);
  table_ptr_->setModel(model_ptr_.get());
  // Must follow setModel, which gives the view a new selection model; one bound earlier would no
  // longer be the table's.
  model_ptr_->bindSelection(table_ptr_->selectionModel());
  table_ptr_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_ptr_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the triggers because it is taken by find below; editing starts
  // with the edit key or a click on a row already selected.
  table_ptr_->setEditTriggers(QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
  table_ptr_->verticalHeader()->hide();
  table_ptr_->verticalHeader()->setDefaultSectionSize(table_ptr_->fontMetrics().height() + 6);
  table_ptr_->setWordWrap(false);
  // The comments take the room left; the check box, name and colour columns
  // keep their widths.
  QHeaderView* header = table_ptr_->horizontalHeader();
  header->setStretchLastSection(false);
  // In a tab 340 wide, the 6 point margins leave 328. The regions' fixed columns take 48 + 150 +
  // 48 = 246, so the comments get about 82, less the table's frame and any scroll bar.
  for (int column = 0; column < model_ptr_->columnCount(); ++column) {
    const QString title = model_ptr_->headerData(column, Qt::Horizontal).toString();
    if (title == QStringLiteral("Comments")) {
      header->setSectionResizeMode(column, QHeaderView::Stretch);
    } else {
      const bool narrow = title == QStringLiteral("Show") || title == QStringLiteral("Colour");
      table_ptr_->setColumnWidth(column, narrow ? 48 : 150);
    }
  }
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(add_);
  buttons->addWidget(remove_);
  buttons->addStretch();
  // The order matters: the button row is item 2 of this layout, and ZQPlanningListTabs looks it up
  // by that number to add the rectangle button.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(search_);
  layout->addWidget(table_ptr_, 1);
  layout->addLayout(buttons);

  QObject::connect(search_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { list_.search(text.toStdString()); });
  QObject::connect(add_, &QPushButton::clicked, this, [add = std::move(add)] {
    if (add) add();
  });
  QObject::connect(remove_, &QPushButton::clicked, this, [this] { list_.removeSelection(); });
  QObject::connect(table_ptr_, &QAbstractItemView::doubleClicked, this,
                   [find = std::move(find)](const QModelIndex&) {
                     if (find) find();
                   });
}

ZQPlanningListTab::~ZQPlanningListTab() = default;

// Makes the cell current before opening its editor, since commitPendingEdit finds the editor
// through the current index. A row or column the model has no index for is ignored.
void ZQPlanningListTab::editCell(std::size_t row, int column) {
  const QModelIndex index = model_ptr_->index(static_cast<int>(row), column);
  if (!index.isValid()) return;
  table_ptr_->setCurrentIndex(index);
  table_ptr_->scrollTo(index);
  table_ptr_->setFocus();
  table_ptr_->edit(index);
}

void ZQPlanningListTab::commitEditing() {
  table_ptr_->commitPendingEdit();
}

void ZQPlanningListTab::clearSearchField() {
  search_->clear();  // its textChanged shows the whole list again
}

ZQPlanningListTabs::ZQPlanningListTabs(ZQPlanningLayerController& planning,
                                       ZQNavigationPanelWindow& panel) {
  // Adding the content to the layout reparents it to the panel's page, which from then on deletes
  // it; the tabs are created without a parent until then.
  auto install = [&panel](int tab, ZQPlanningListTab* content) {
    QWidget* place = panel.tabs_()->widget(tab);
    place->setFixedSize(kTabWidth, kTabHeight);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  };
  waypoints_ = new ZQPlanningListTab(
      planning.waypointArrayController(), waypointColumns(), [&planning] { planning.addWaypoint(); },
      [&planning] { planning.findWaypoint(); });
  routes_ = new ZQPlanningListTab(
      planning.routeArrayController(), pathColumns(),
      [&planning] { planning.routeArrayController().addObject(std::make_shared<ZQPath>()); },
      [&planning] { planning.findRoute(); });
  regions_ = new ZQPlanningListTab(
      planning.regionsAC(), regionColumns(),
      [&planning] { planning.regionsAC().addObject(std::make_shared<ZQPath>()); },
      [&planning] { planning.findRegion(); });
  // The view does not own a delegate it is given, so the table is also passed as its parent to
  // have it deleted along.
  regions_->table_()->setItemDelegateForColumn(kRegionColourColumn,
                                               new ZQColourCell(regions_->table_()));
  auto* rectangle = smallButton(QStringLiteral("\u25AD"), QStringLiteral("Add a rectangular region"),
                                regions_);
  QObject::connect(rectangle, &QPushButton::clicked, regions_,
                   [&planning] { planning.addRectangularPath(); });
  // Index 2 is the stretch after "+" and "−", so the new button sits next to them rather than at
  // the far edge.
  if (auto* buttons = qobject_cast<QHBoxLayout*>(regions_->layout()->itemAt(2)->layout()))
    buttons->insertWidget(2, rectangle);
  install(kZQWaypointsTab, waypoints_);
  install(kZQRoutesTab, routes_);
  install(kZQRegionsTab, regions_);
}

ZQPlanningLayerController::Tables ZQPlanningListTabs::tables() const {
  return {.waypoints = waypoints_, .routes = routes_, .regions = regions_};
}
