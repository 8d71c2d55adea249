// The touch list's running costs: one 33 ms tick while it scrolls, a full frame paint while it
// scrolls, and what it costs once taken off the stage (nothing: its timer is gone).

#include "display/Stage.h"
#include "render/Renderer.h"
#include "touchlist/controls/TouchList.h"
#include "touchlist/renderers/TouchListItemRenderer.h"
#include "utils/Clock.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using touchlist::TouchList;
using touchlist::TouchListItemRenderer;

// The category list on a stage, at its place and size, with `rows` rows of 80.
struct Scene {
  explicit Scene(int rows) {
    rt::Clock::setCurrent(&clock);
    stage = std::make_shared<rt::Stage>();
    list = std::make_shared<TouchList>(460, 200);
    list->x = stage->stageWidth() / 2 - 224;
    list->y = stage->stageHeight() / 2 - 125;
    stage->addChild(list);
    for (int i = 0; i < rows; ++i) {
      auto row = std::make_shared<TouchListItemRenderer>();
      row->setItemHeight(80);
      row->setItemWidth(200);
      row->setData(QStringLiteral("Category %1").arg(i + 1));
      list->addListItem(row);
    }
  }
  ~Scene() {
    if (list->parent()) stage->removeChild(list);
    rt::Clock::setCurrent(nullptr);
  }

  // A flick with a last step of 30 px, alternately up and down, so the list keeps coasting
  // inside its ends (about 34 ticks each).
  void flick() {
    const double x = list->x.get() + 100, top = list->y.get();
    const double from = up ? 150 : 50, to = up ? 70 : 130, last = up ? -30 : 30;
    stage->pointerDown(QPointF(x, top + from));
    stage->pointerMove(QPointF(x, top + to - last));
    stage->pointerMove(QPointF(x, top + to));
    stage->pointerUp(QPointF(x, top + to));
    up = !up;
  }

  rt::ManualClock clock;
  std::shared_ptr<rt::Stage> stage;
  std::shared_ptr<TouchList> list;
  bool up = true;
};

constexpr int kTicksPerFlick = 34;

double secondsOf(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One tick of a coasting list: the move, the speed decay and the bar's fade and place.
void TickWhileScrolling(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  long n = 0;
  for (auto _ : state) {
    if (n++ % kTicksPerFlick == 0) scene.flick();  // untimed
    const auto t0 = std::chrono::steady_clock::now();
    scene.clock.advance(33);
    state.SetIterationTime(secondsOf(std::chrono::steady_clock::now() - t0));
  }
  state.counters["pendingTimers"] = double(scene.clock.pendingCount());
}
BENCHMARK(TickWhileScrolling)->Arg(12)->Arg(200)->UseManualTime()->Unit(benchmark::kNanosecond);

// One full 1024 x 768 frame of the stage while the list of 12 or 1,000 rows coasts (the tick
// itself is untimed): rows outside the list's mask cost nothing.
void PaintWhileScrolling(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  rt::Renderer renderer;
  QImage image(scene.stage->stageWidth(), scene.stage->stageHeight(), QImage::Format_ARGB32_Premultiplied);
  long n = 0;
  for (auto _ : state) {
    if (n++ % kTicksPerFlick == 0) scene.flick();
    scene.clock.advance(33);
    const auto t0 = std::chrono::steady_clock::now();
    {
      QPainter p(&image);
      renderer.paint(p, *scene.stage, {});
    }
    benchmark::DoNotOptimize(image.constBits());
    state.SetIterationTime(secondsOf(std::chrono::steady_clock::now() - t0));
  }
}
BENCHMARK(PaintWhileScrolling)->Arg(12)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 33 ms of clock time with the list at rest on the stage (arg 0) and after it was taken off
// (arg 1): off the stage no timer is left to run, so the clock has nothing to do.
void ThirtyThreeMsOfIdle(benchmark::State& state) {
  Scene scene(12);
  if (state.range(0) == 1) scene.stage->removeChild(scene.list);
  scene.clock.advance(33 * 20);  // settled: bar faded out
  for (auto _ : state) scene.clock.advance(33);
  state.counters["pendingTimers"] = double(scene.clock.pendingCount());
}
BENCHMARK(ThirtyThreeMsOfIdle)->ArgName("offStage")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
