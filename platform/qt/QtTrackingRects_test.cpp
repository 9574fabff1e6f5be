// Tests of the emulated tracking and cursor rects: exits before entries,
// assumeInside, rects changed from the callbacks, and cursor rects asked for
// later, never inside the call that invalidated them.
#include "platform/qt/QtTrackingRects.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

struct Recorder : QtTrackingRects::Owner {
  std::vector<std::string> events;
  std::function<void(const QtTrackingRects::Event&)> onExit;
  void mouseEntered(const QtTrackingRects::Event& e) override {
    events.push_back("enter " + std::string(static_cast<const char*>(e.userData)));
  }
  void mouseExited(const QtTrackingRects::Event& e) override {
    events.push_back("exit " + std::string(static_cast<const char*>(e.userData)));
    if (onExit) onExit(e);
  }
};

char kA[] = "A";
char kB[] = "B";
char kC[] = "C";

TEST(QtTrackingRects, TheOldRectIsLeftBeforeTheNewOneIsEntered) {
  QtTrackingRects rects;
  Recorder owner;
  // Two squares that touch: one move leaves A and enters B.
  rects.addTrackingRect({{0, 0}, {10, 10}}, &owner, kA, false);
  rects.addTrackingRect({{10, 0}, {10, 10}}, &owner, kB, false);
  rects.mouseMovedTo({5, 5});
  rects.mouseMovedTo({6, 5});  // still inside: nothing
  rects.mouseMovedTo({15, 5});
  rects.mouseLeftView();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));
}

TEST(QtTrackingRects, AddedRectsStartInsideOrOutsideAsTold) {
  QtTrackingRects rects;
  Recorder owner;
  rects.mouseMovedTo({5, 5});
  // Under the resting pointer without assumeInside: no entry, later an exit.
  rects.addTrackingRect({{0, 0}, {10, 10}}, &owner, kA, false);
  // Away from the pointer with assumeInside: its first event is the exit.
  rects.addTrackingRect({{50, 50}, {10, 10}}, &owner, kB, true);
  // Away from the pointer without: entered when the pointer comes.
  rects.addTrackingRect({{100, 0}, {10, 10}}, &owner, kC, false);
  rects.mouseMovedTo({30, 30});
  rects.mouseMovedTo({105, 5});
  EXPECT_EQ(owner.events, (std::vector<std::string>{"exit A", "exit B", "enter C"}));
}

TEST(QtTrackingRects, OwnersMayChangeTheRectsFromTheirCallbacks) {
  QtTrackingRects rects;
  Recorder owner;
  const int a = rects.addTrackingRect({{0, 0}, {10, 10}}, &owner, kA, false);
  const int b = rects.addTrackingRect({{10, 0}, {10, 10}}, &owner, kB, false);
  rects.mouseMovedTo({5, 5});
  // Leaving A rebuilds the rects: B goes, C comes under the pointer.
  owner.onExit = [&](const QtTrackingRects::Event& e) {
    EXPECT_EQ(e.tag, a);
    rects.removeTrackingRect(b);
    rects.addTrackingRect({{10, 0}, {10, 10}}, &owner, kC, false);
  };
  rects.mouseMovedTo({15, 5});
  EXPECT_EQ(owner.events, (std::vector<std::string>{"enter A", "exit A"}));
  owner.onExit = nullptr;
  rects.mouseMovedTo({25, 5});
  EXPECT_EQ(owner.events.back(), "exit C");
  rects.removeTrackingRectsOfOwner(&owner);
  EXPECT_EQ(rects.trackingRectCount(), 0u);
}

TEST(QtTrackingRects, CursorRectsAreAskedForLaterAndCanBeDisabled) {
  kh::qtTestApplication();
  struct Client : QtTrackingRects::CursorClient {
    int resets = 0;
    Rect rect{{0, 0}, {10, 10}};
    void resetCursorRects(QtTrackingRects& rects) override {
      ++resets;
      rects.addCursorRect(this, rect, QCursor(Qt::CrossCursor));
    }
  } client;
  QtTrackingRects rects;
  int scheduled = 0;
  rects.setScheduleFlush([&] { ++scheduled; });
  rects.addCursorClient(&client);
  EXPECT_EQ(client.resets, 0);  // not from inside the call
  EXPECT_EQ(scheduled, 1);
  rects.flush();
  EXPECT_EQ(client.resets, 1);
  ASSERT_TRUE(rects.cursorAt({5, 5}));
  EXPECT_EQ(rects.cursorAt({5, 5})->shape(), Qt::CrossCursor);
  EXPECT_FALSE(rects.cursorAt({15, 5}));
  // Invalidated twice before a flush: asked once, the old rects replaced.
  client.rect = {{20, 0}, {10, 10}};
  rects.invalidateCursorRects(&client);
  rects.invalidateCursorRects(&client);
  EXPECT_EQ(scheduled, 2);
  rects.flush();
  EXPECT_EQ(client.resets, 2);
  EXPECT_FALSE(rects.cursorAt({5, 5}));
  EXPECT_TRUE(rects.cursorAt({25, 5}));
  rects.setCursorRectsEnabled(false);
  EXPECT_FALSE(rects.cursorAt({25, 5}));
  rects.setCursorRectsEnabled(true);
  rects.removeCursorClient(&client);
  EXPECT_FALSE(rects.cursorAt({25, 5}));
}

}  // namespace
}  // namespace kh
