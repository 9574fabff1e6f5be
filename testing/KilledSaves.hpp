// KilledSaves.hpp: saves killed at random moments, for the tests that show a
// killed save leaves every file whole.
//
//   ASSERT_TRUE(kh::testing::killWhileSaving(
//       [&](int readyFd) {
//         kh::testing::sayReady(readyFd);  // once the loop is about to save
//         for (;;) save();
//       },
//       std::chrono::microseconds(delay(random))));
//   // ... then read the files back
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kh::testing {

/// Forks a child that runs `saveLoop` with the write end of a pipe; the loop
/// says it is saving with sayReady(readyFd) (or hands the descriptor to a
/// program it starts) and never returns. Once that byte has come, waits
/// `delay`, kills the child with SIGKILL and reaps it. Succeeds when the
/// child said it was ready and was ended by the kill; otherwise says what
/// went wrong (the child is killed and reaped on every path).
::testing::AssertionResult killWhileSaving(const std::function<void(int readyFd)>& saveLoop,
                                           std::chrono::microseconds delay);

/// Tells killWhileSaving that the child is saving: one byte on `readyFd`,
/// which is then closed.
void sayReady(int readyFd);

}  // namespace kh::testing
