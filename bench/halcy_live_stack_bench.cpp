// Cost per frame of a live stack whose 100 children all move.

#include "halcy/live/live_stack.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace halcy;

namespace {

// Measures a live stack in three ways: following and laying out moving children, being notified
// when no rectangle changed, and rendering whole frames. Each benchmark builds its own scene,
// where every child item is paired with a notifier holding its rectangle. A frame writes new
// rectangles, then pushes the shared channel the stack is bound to; the layout follows in the
// polish step, called directly or run by grabbing the window.
struct Channel final : HalcyNotifier {
  void push() { notifyListeners(); }
};

// Makes the protected polish step public, so a benchmark can run the layout without rendering a
// frame.
class Stack final : public HalcyLiveStack {
 public:
  using HalcyLiveStack::updatePolish;
};

struct Scene {
  QQuickWindow window;
  Channel channel;
  Stack stack;
  // Declared after the stack, so children are destroyed first, then the rectangles, then the stack
  // that was given pointers to both.
  std::vector<std::unique_ptr<HalcyValueNotifier<QRectF>>> rects;
  std::vector<std::unique_ptr<QQuickItem>> children;

  explicit Scene(int count) {
    window.resize(800, 600);
    stack.setSize(QSizeF(800, 600));
    for (int i = 0; i < count; ++i) {
      rects.push_back(std::make_unique<HalcyValueNotifier<QRectF>>(QRectF(i * 7, 0, 20, 20)));
      children.push_back(std::make_unique<QQuickItem>());
      children.back()->setParentItem(&stack);
      stack.setLiveRect(children.back().get(), rects.back().get());
    }
    stack.bind(&channel);
    stack.setParentItem(window.contentItem());
  }

  void move(int frame) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
      // The top edge differs from the previous frame's for every child, and the width cycles
      // through 20, 21 and 22, so size changes too. Child 3 at frame 4 gets x 21, y 7, width 21.
      rects[i]->setValue(QRectF(i * 7, (frame + i) % 500, 20 + frame % 3, 20));
    }
    channel.push();
  }
};

// Notification, re-reading 100 rectangles, one relayout placing 100 items.
void BM_LiveStackHundredMovingChildren(benchmark::State& state) {
  Scene scene(100);
  int frame = 0;
  for (auto _ : state) {
    scene.move(++frame);
    scene.stack.updatePolish();
  }
  state.SetLabel("per frame: follow + layout of 100 children");
}
BENCHMARK(BM_LiveStackHundredMovingChildren);

// A frame where nothing moved: one read per child, no layout.
void BM_LiveStackHundredStillChildren(benchmark::State& state) {
  Scene scene(100);
  scene.move(1);
  // Finishes the layout of that one move before timing starts, so the loop pushes only unchanged
  // rectangles.
  scene.stack.updatePolish();
  for (auto _ : state) scene.channel.push();
  state.SetLabel("per frame: 100 unchanged children");
}
BENCHMARK(BM_LiveStackHundredStillChildren);

// The whole frame on the software scene graph: polish, sync and render.
void BM_LiveStackHundredMovingChildrenRendered(benchmark::State& state) {
  Scene scene(100);
  int frame = 0;
  for (auto _ : state) {
    scene.move(++frame);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  state.SetLabel("per frame incl. software render of an 800x600 window");
}
BENCHMARK(BM_LiveStackHundredMovingChildrenRendered);

}  // namespace
