// Tests of the frame autosave: saved at moves and resizes, given back to the
// next window of the name, and a damaged value ignored.
#include "platform/qt/QtWindowFrameAutosave.hpp"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

TEST(QtWindowFrameAutosave, TheFrameIsSavedAndGivenBack) {
  kh::qtTestApplication();
  UserDefaults defaults;
  {
    QWidget window;
    window.setGeometry(10, 20, 300, 200);
    setFrameAutosaveName(window, "chartWindowFrame", defaults);
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));  // nothing saved yet
    window.show();
    window.setGeometry(40, 50, 640, 480);
    EXPECT_EQ(defaults.stringForKey("NSWindow Frame chartWindowFrame"), "40 50 640 480");
  }
  QWidget next;
  next.setGeometry(0, 0, 100, 100);
  setFrameAutosaveName(next, "chartWindowFrame", defaults);
  EXPECT_EQ(next.geometry(), QRect(40, 50, 640, 480));
}

TEST(QtWindowFrameAutosave, ADamagedValueIsIgnored) {
  kh::qtTestApplication();
  for (const char* bad : {"", "1 2 3", "1 2 0 400", "1 2 300 nan", "a b c d", "1 2 3 4 5"}) {
    SCOPED_TRACE(bad);
    UserDefaults defaults;
    defaults.setObject(Value(std::string(bad)), "NSWindow Frame w");
    QWidget window;
    window.setGeometry(5, 6, 70, 80);
    setFrameAutosaveName(window, "w", defaults);
    EXPECT_EQ(window.geometry(), QRect(5, 6, 70, 80));
  }
}

}  // namespace
}  // namespace kh
