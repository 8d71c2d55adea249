// How the game uses the machine beside a bare Qt window of the same size, as a person meets it:
// the time from start to the first painted frame, the peak memory (the intro played out), the CPU
// and paints of the animated main menu, and the paints of an idle screen. Each run starts both programs afresh
// and measures them alike; the table shows the median of the runs and their range.
// Run it under a display (xvfb-run -a build/bench/app/torvex-startup-bench); without one the
// programs paint offscreen.
//   build/bench/app/torvex-startup-bench [--runs 5] [--seconds 5]

#include "support/Report.h"

#include "app/Game.h"
#include "display/Stage.h"
#include "render/StageView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---- the game, as a child -------------------------------------------------------------------

int runGame(int argc, char** argv) {
  bench::Report report(argc, argv);
  QApplication app(argc, argv);
  torvex::Game game;
  game.start();
  rt::StageView view(game.stage());
  view.show();
  while (view.paintCount() == 0) waitMs(1);
  report.firstFrame();

  // The intro plays out (its 6.4 s), then each screen settles and is measured.
  waitMs(6600);
  const auto measure = [&](const char* name, int frame) {
    game.main().gotoAndStop(frame);
    waitMs(500);
    const double cpu = bench::cpuSeconds();
    const int paints = view.paintCount();
    waitMs(report.measureMs());
    report.screen(name, bench::cpuSeconds() - cpu, view.paintCount() - paints);
  };
  measure("main-menu", 5);
  measure("sign-in", 2);
  return 0;
}

// ---- the bench ------------------------------------------------------------------------------

struct Run {
  double firstFrameMs = 0;
  double peakMiB = 0;
  std::map<std::string, std::pair<double, int>> screens;  // name -> (% of a core, paints)
};

// Starts the program, reads its report until it ends.
bool run(const std::vector<std::string>& args, Run& out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const long long began = bench::monotonicNs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  FILE* in = fdopen(pipeFds[0], "r");
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    long long at = 0;
    char name[64];
    double cpu = 0, seconds = 0;
    int paints = 0;
    if (std::sscanf(line, "first-frame %lld", &at) == 1) out.firstFrameMs = double(at - began) / 1e6;
    if (std::sscanf(line, "screen %63s %lf %lf %d", name, &cpu, &seconds, &paints) == 4)
      out.screens[name] = {100.0 * cpu / seconds, paints};
  }
  std::fclose(in);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.peakMiB = double(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.firstFrameMs > 0;
}

struct Spread {
  double median, low, high;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

std::string show(const Spread& s, const char* unit, int decimals = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*f %s (%.*f-%.*f)", decimals, s.median, unit, decimals, s.low, decimals, s.high);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && !std::strcmp(argv[1], "--game")) return runGame(argc, argv);

  int runs = 5;
  std::string seconds = "5";
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--seconds")) seconds = argv[i + 1];
  }
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::printf("%d runs, %s s a screen, on %s\n", runs, seconds.c_str(),
              std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : std::getenv("DISPLAY"));

  std::vector<Run> bare, game;
  for (int i = 0; i < runs; ++i) {
    Run b, g;
    if (!run({TORVEX_BARE_WINDOW, "--seconds", seconds}, b) || !run({argv[0], "--game", "--seconds", seconds}, g)) {
      std::fprintf(stderr, "a run failed\n");
      return 1;
    }
    bare.push_back(b);
    game.push_back(g);
  }
  const auto of = [](const std::vector<Run>& rs, auto field) {
    std::vector<double> v;
    for (const Run& r : rs) v.push_back(field(r));
    return spread(v);
  };
  const auto firstFrame = [](const Run& r) { return r.firstFrameMs; };
  const auto peak = [](const Run& r) { return r.peakMiB; };
  const auto cpu = [](const char* screen) { return [screen](const Run& r) { return r.screens.at(screen).first; }; };
  const auto paints = [](const char* screen) {
    return [screen](const Run& r) { return double(r.screens.at(screen).second); };
  };
  const Spread bf = of(bare, firstFrame), gf = of(game, firstFrame), bp = of(bare, peak), gp = of(game, peak);
  std::printf("%-28s %-26s %-26s %s\n", "", "bare 1024x768 window", "torvex", "ratio");
  std::printf("%-28s %-26s %-26s %.2fx\n", "first painted frame", show(bf, "ms").c_str(), show(gf, "ms").c_str(),
              gf.median / bf.median);
  std::printf("%-28s %-26s %-26s %.2fx\n", "peak memory", show(bp, "MiB", 1).c_str(), show(gp, "MiB", 1).c_str(),
              gp.median / bp.median);
  std::printf("%-28s %-26s %-26s\n", "CPU, idle / animated menu", show(of(bare, cpu("idle")), "%", 1).c_str(),
              show(of(game, cpu("main-menu")), "%", 1).c_str());
  std::printf("%-28s %-26s %-26s\n", "paints, idle / animated menu", show(of(bare, paints("idle")), "").c_str(),
              show(of(game, paints("main-menu")), "").c_str());
  std::printf("%-28s %-26s %-26s\n", "sign-in screen, idle", "",
              (show(of(game, paints("sign-in")), "paints") + ", " + show(of(game, cpu("sign-in")), "%", 1)).c_str());
  return 0;
}
