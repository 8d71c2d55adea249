// Play's costs: from the cloud tap to the painted question with its picture, against the real
// services in this process (every question of the demo packs in turn), and one shuffle of a
// 1,000-point board.

#include "game/GameFixture.h"
#include "RealServices.h"

#include "app/Game.h"
#include "display/Stage.h"
#include "render/Renderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace torvex;
using namespace torvex::testing;

// Runs the event loop until cond holds, waking only for events (the reply), never sleeping.
void waitFor(const std::function<bool()>& cond) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > 10000) throw std::runtime_error("gave up waiting");
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void CloudTapToPaintedQuestion(benchmark::State& state) {
  qputenv("TORVEX_SOUND", "silent");  // the click sounds are not what is measured
  RealServices services;
  StageDriver d(services.settings());
  MainTimeline& m = d.main();
  RealGame real(d);
  GameSpec g =
      real.begin(QStringLiteral("bench@torvex.example"), {{QStringLiteral("Ann"), QStringLiteral("Blue")}}, false);
  for (const QString& category : real.categories()) g.questionIds += real.session(g, category);
  enterBoard(d, g);

  rt::Renderer renderer;
  QImage frame(d.stage().stageWidth(), d.stage().stageHeight(), QImage::Format_ARGB32_Premultiplied);
  {
    QPainter warm(&frame);
    renderer.paint(warm, d.stage(), {});
  }
  std::vector<double> ms, replyMs;
  for (auto _ : state) {
    if (m.qOrder > 0) m.EndQuestion();
    goPress(d);
    QElapsedTimer t;
    t.start();
    if (!cloudTap(d)) throw std::runtime_error("no cloud to tap");
    waitFor([&] { return !busy(m); });
    replyMs.push_back(t.nsecsElapsed() / 1e6);
    d.advance(0);  // the picture's decoding is delivered
    if (!m.loaderImg->visible) throw std::runtime_error("the question came without its picture");
    {
      QPainter p(&frame);
      renderer.paint(p, d.stage(), {});
    }
    benchmark::DoNotOptimize(frame.constBits());
    const double seconds = t.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(replyMs.begin(), replyMs.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["reply_median_ms"] = replyMs[replyMs.size() / 2];
  state.counters["questions"] = double(g.questionIds.size());
}
BENCHMARK(CloudTapToPaintedQuestion)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void RandomizeThousandPoints(benchmark::State& state) {
  Game game;
  MainTimeline& m = game.main();
  for (int i = 0; i < 1000; ++i)
    m.Points.append(Row{QString::number(i % 1024), QString::number(i % 768), QStringLiteral("Point %1").arg(i)});
  for (auto _ : state) {
    m.randomize();
    benchmark::DoNotOptimize(m.shuffledPoints.constData());
  }
}
BENCHMARK(RandomizeThousandPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
