// The cost of painting one full frame of each screen at the stage's size.

#include "app/Game.h"
#include "display/Stage.h"
#include "render/Renderer.h"
#include "utils/Clock.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The manual clock is installed before the game is built, so no timer runs on wall time; the inner
// scope destroys the game before the clock is cleared.
void PaintFrame(benchmark::State& state) {
  rt::ManualClock clock;
  rt::Clock::setCurrent(&clock);
  {
    torvex::Game game;
    game.start();
    const int frame = int(state.range(0));
    // The game is already on frame 1 after start, so only other frames need a jump.
    if (frame != 1) game.main().gotoAndStop(frame);
    rt::Renderer renderer;
    QImage image(game.stage().stageWidth(), game.stage().stageHeight(), QImage::Format_ARGB32_Premultiplied);
    {
      // An untimed first paint keeps one-off first-paint costs out of the measurement.
      QPainter warm(&image);
      renderer.paint(warm, game.stage(), {});
    }
    for (auto _ : state) {
      QPainter p(&image);
      renderer.paint(p, game.stage(), {});
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  rt::Clock::setCurrent(nullptr);
}
// Each argument is a main timeline frame number.
BENCHMARK(PaintFrame)->Arg(1)->Arg(2)->Arg(5)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
