// ZQChartMenuAdapter.hpp: the chart's context menu as a Qt menu: one QAction
// per item of the plain menu (title, enabled, check mark, separator), whose
// trigger runs the item's command. The layer keeps the menu it made last
// until the next one is asked for.
//
// Example:
//   ZQChartMenuAdapter adapter(menu);
//   if (QMenu* qmenu = adapter.menuForEvent(p)) qmenu->exec(globalPos);
#pragma once

#include <QMenu>

#include <memory>
#include <vector>

#include "display/ZQChartMenu.hpp"

class ZQChartMenuAdapter {
 public:
  explicit ZQChartMenuAdapter(ZQChartMenu& menu) : menu_(menu) {}
  /// The menu for a right click at the view point, or null for none.
  QMenu* menuForEvent(kh::Point viewPoint);
  /// The Qt menu made from the items.
  static std::unique_ptr<QMenu> makeMenu(const std::vector<ZQChartMenuItem>& items,
                                         ZQChartMenu& menu);
  QMenu* lastMenu() const { return qmenu_.get(); }

 private:
  ZQChartMenu& menu_;
  std::unique_ptr<QMenu> qmenu_;
};
