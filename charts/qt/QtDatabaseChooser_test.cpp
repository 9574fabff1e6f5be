// The Qt open panel for a moved chart database (offscreen platform).
#include "charts/qt/QtDatabaseChooser.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "platform/qt/QtTestApplication.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

namespace fs = std::filesystem;

// Answers the panel that the chooser opens next: selects the path and accepts,
// or rejects when the path is empty.
void answerNextPanel(const fs::path& path) {
  QTimer::singleShot(0, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (path.empty()) {
      dialog->reject();
      return;
    }
    dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
    dialog->selectFile(QString::fromStdString(path.string()));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the selection
  });
}

TEST(QtDatabaseChooser, ChoosesADatabaseFolderOrCancels) {
  kh::qtTestApplication();
  kh::fixtures::TemporaryFolder root;
  const fs::path database = root.path() / "ARCSCharts.kcdb";
  const fs::path other = root.path() / "Charts";
  fs::create_directories(database);
  fs::create_directories(other);
  EXPECT_TRUE(kh::QtDatabaseChooser::isDatabaseFolder(database, "kcdb"));
  EXPECT_FALSE(kh::QtDatabaseChooser::isDatabaseFolder(other, "kcdb"));
  EXPECT_FALSE(kh::QtDatabaseChooser::isDatabaseFolder(root.path() / "Gone.kcdb", "kcdb"));

  kh::QtDatabaseChooser chooser;
  answerNextPanel(database);
  EXPECT_EQ(chooser.chooseDatabase("Where is the ARCS chart database?", "Choose", "kcdb"),
            database);

  answerNextPanel({});
  EXPECT_EQ(chooser.chooseDatabase("Where?", "Choose", "kcdb"), std::nullopt);
}

}  // namespace
