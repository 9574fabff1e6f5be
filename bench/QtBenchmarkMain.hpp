// QtBenchmarkMain.hpp: the main of a benchmark over the program's views. The
// views need a QApplication (offscreen unless QT_QPA_PLATFORM says otherwise)
// for as long as they live, so `before` runs after the benchmark library has
// read its arguments and `after` once it has shut down, both while the
// application still stands.
//
//   int main(int argc, char** argv) { return kh::bench::runQtBenchmarks(argc, argv); }
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace kh::bench {

inline int runQtBenchmarks(int argc, char** argv, const std::function<void()>& before = {},
                           const std::function<void()>& after = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (before) before();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (after) after();
  return 0;
}

}  // namespace kh::bench
