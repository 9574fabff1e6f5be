// ZQChartMenuAdapter.cpp: QActions from the menu's items.
#include "display/ZQChartMenuAdapter.hpp"

#include <QAction>

std::unique_ptr<QMenu> ZQChartMenuAdapter::makeMenu(const std::vector<ZQChartMenuItem>& items,
                                                    ZQChartMenu& menu) {
  auto qmenu = std::make_unique<QMenu>();
  for (const ZQChartMenuItem& item : items) {
    if (item.separator) {
      qmenu->addSeparator();
      continue;
    }
    // Plain text: "&" is no mnemonic here.
    QString title = QString::fromStdString(item.title);
    title.replace('&', "&&");
    QAction* action = qmenu->addAction(title);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    const ZQChartMenuAction command = item.action;
    QObject::connect(action, &QAction::triggered, qmenu.get(),
                     [&menu, command] { menu.perform(command); });
  }
  QObject::connect(qmenu.get(), &QMenu::aboutToShow, qmenu.get(), [&menu] { menu.menuWillShow(); });
  QObject::connect(qmenu.get(), &QMenu::aboutToHide, qmenu.get(), [&menu] { menu.menuDidHide(); });
  return qmenu;
}

QMenu* ZQChartMenuAdapter::menuForEvent(kh::Point viewPoint) {
  const auto items = menu_.menuForEvent(viewPoint);
  if (!items) return nullptr;
  // The last menu may be the one whose action is running: let it go later.
  if (qmenu_) qmenu_.release()->deleteLater();
  qmenu_ = makeMenu(*items, menu_);
  return qmenu_.get();
}
