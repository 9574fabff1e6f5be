// QtTestApplication.hpp: for widget tests. The process's one QApplication,
// made on first use (tests run on the offscreen platform that ctest sets).
#pragma once

#include <QApplication>

namespace kh {

inline QApplication& qtTestApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "keelhaven-tests";
  static char* argv[] = {name, nullptr};
  return *new QApplication(argc, argv);  // lives until the process ends
}

}  // namespace kh
