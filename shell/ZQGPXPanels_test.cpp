// The GPX commands' file panels on the offscreen platform: names ending in
// ".gpx" in any case; the save panel's four boxes start as given and are
// handed back as the user leaves them, with ".gpx" appended to a bare name;
// Cancel hands back nothing.
#include "shell/ZQGPXPanels.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include "platform/qt/QtTestApplication.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

// The accepted names include a bare ".gpx", which is exactly as long as the ending. The refused
// ones cover a missing dot, an ending in the middle, a cut-off ending and the empty name.
TEST(GPXPanels, NamesEndInGPXInAnyCase) {
  for (const char* name : {"a.gpx", "A.GPX", "trip.Gpx", ".gpx"})
    EXPECT_TRUE(ZQGPXPanels::isGPXFileName(name)) << name;
  for (const char* name : {"gpx", "a.gpx.txt", "a.gp", "", "agpx"})
    EXPECT_FALSE(ZQGPXPanels::isGPXFileName(name)) << name;
  EXPECT_EQ(ZQGPXPanels::withGPXExtension("/t/passage"), "/t/passage.gpx");
  EXPECT_EQ(ZQGPXPanels::withGPXExtension("/t/passage.GPX"), "/t/passage.GPX");
  EXPECT_EQ(ZQGPXPanels::withGPXExtension("/t/passage.txt"), "/t/passage.txt.gpx");
}

// Runs the save panel twice with one recorder, so the number of answers also shows that each run
// calls back once.
TEST(GPXPanels, TheSavePanelHandsBackTheBoxesAndAGPXName) {
  kh::qtTestApplication();
  kh::fixtures::TemporaryFolder folder;
  QWidget window;
  ZQGPXPanels panels(&window);
  std::vector<std::optional<kh::GPXPanels::SaveChoice>> answers;
  auto record = [&answers](std::optional<kh::GPXPanels::SaveChoice> c) { answers.push_back(c); };

  panels.runSavePanel("Export data in GPX format", {true, false, true, false}, record);
  QFileDialog* panel = panels.shownPanel_();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
  const QList<QLabel*> labels = panel->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("Export data in GPX format");
  }));
  const QList<QCheckBox*> boxes = panel->findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), 4);
  std::array<bool, 4> shown{};
  // Boxes are matched by their tag property, so the order in which findChildren returns them does
  // not matter.
  for (QCheckBox* box : boxes) shown[box->property("tag").toInt()] = box->isChecked();
  EXPECT_EQ(shown, (std::array<bool, 4>{true, false, true, false}));
  // Every box is flipped, so the answer must be the exact opposite of the starting values; boxes
  // handed back unread would fail.
  for (QCheckBox* box : boxes) box->setChecked(!box->isChecked());
  // The temporary folder holds no "passage" file, so accepting raises no question about replacing
  // one.
  panel->setDirectory(QString::fromStdString(folder.path().string()));
  panel->selectFile(QStringLiteral("passage"));
  // accept is protected in QFileDialog but public in QDialog, hence the cast; the call is virtual
  // and still runs the file dialog's version.
  static_cast<QDialog*>(panel)->accept();  // as the Save button does
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(answers[0]->path, folder.path() / "passage.gpx");
  EXPECT_EQ(answers[0]->boxes, (std::array<bool, 4>{false, true, false, true}));

  // The second run is cancelled with all boxes ticked and must still give an empty answer.
  panels.runSavePanel("Export data in GPX format", {true, true, true, true}, record);
  panels.shownPanel_()->reject();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]);
}

}  // namespace
