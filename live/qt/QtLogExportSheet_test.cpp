// The log export's save panel on the offscreen platform: titled with the
// message, CSV only, ".csv" added to a bare name, and no file when cancelled.
#include "live/qt/QtLogExportSheet.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/qt/QtTestApplication.hpp"
#include "testing/RunCommand.hpp"

namespace {

// Runs the action on the panel once it is showing.
void whenShown(std::function<void(QFileDialog&)> action) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      action(*panel);
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(10, *poll);
}

TEST(QtLogExportSheet, ChoosesACSVFileOrNothing) {
  kh::qtTestApplication();
  const std::filesystem::path folder = kh::testing::uniqueTemporaryPath("export");
  std::filesystem::create_directories(folder);
  QtLogExportSheet sheet;
  std::optional<std::filesystem::path> chosen;
  bool called = false;
  const auto done = [&](std::optional<std::filesystem::path> file) {
    called = true;
    chosen = std::move(file);
  };

  whenShown([&](QFileDialog& panel) {
    EXPECT_EQ(panel.windowTitle().toStdString(), "Export current log in CSV format");
    EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel.nameFilters(), QStringList{"CSV (*.csv)"});
    panel.setDirectory(QString::fromStdString(folder.string()));
    panel.selectFile("passage");
    static_cast<QDialog&>(panel).accept();  // public on QDialog
  });
  sheet.beginSheet("Export current log in CSV format", "csv", done);
  ASSERT_TRUE(called);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->filename(), "passage.csv");

  called = false;
  whenShown([](QFileDialog& panel) { panel.reject(); });
  sheet.beginSheet("Export selected logs in CSV format", "csv", done);
  EXPECT_TRUE(called);
  EXPECT_FALSE(chosen);
  std::filesystem::remove_all(folder);
}

}  // namespace
