// How the game uses the machine, measured as a person would meet it: the time from start to the
// first painted frame, the CPU the game takes while idle on the sign-in screen, and its peak
// memory. Runs the real window (offscreen unless a display is asked for).
//   build/bench/app/torvex-startup-bench [--idle-seconds 10]

#include "app/Game.h"
#include "display/Stage.h"
#include "render/StageView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Sleeps in the event loop, as the game idles in it.
void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const auto began = std::chrono::steady_clock::now();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int idleSeconds = 10;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--idle-seconds")) idleSeconds = std::atoi(argv[i + 1]);

  QApplication app(argc, argv);
  torvex::Game game;
  game.start();
  rt::StageView view(game.stage());
  view.show();
  while (view.paintCount() == 0) waitMs(1);
  const double firstFrameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  std::printf("first painted frame: %.1f ms after start\n", firstFrameMs);

  // The intro runs its 6.4 s, then the skip button leads to the sign-in screen.
  waitMs(6600);
  auto skip = game.main().instance(QStringLiteral("SkipIntroBtn"));
  if (!skip) {
    std::fprintf(stderr, "no skip button after the intro\n");
    return 1;
  }
  const QPointF at = skip->globalTransform().mapRect(skip->localBounds()).center();
  game.stage().pointerDown(at);
  game.stage().pointerUp(at);
  waitMs(500);
  if (game.main().currentFrame() != 2) {
    std::fprintf(stderr, "not on the sign-in screen\n");
    return 1;
  }

  const int paintsBefore = view.paintCount();
  const double cpuBefore = cpuSeconds();
  waitMs(idleSeconds * 1000);
  const double cpu = cpuSeconds() - cpuBefore;
  std::printf("idle on the sign-in screen for %d s: %.2f%% of a core, %d paints\n", idleSeconds,
              100.0 * cpu / idleSeconds, view.paintCount() - paintsBefore);
  std::printf("peak memory: %.1f MiB\n", peakKiB() / 1024.0);
  return 0;
}
