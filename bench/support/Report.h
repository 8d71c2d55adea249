#pragma once
// What the programs started by torvex-startup-bench tell it, one line each on stdout:
//   first-frame <CLOCK_MONOTONIC ns when the first frame was painted>
//   screen <name> <CPU seconds> <seconds> <paints>
// The bench takes the time from before it started the program, and the peak memory from the
// kernel once the program has ended.

#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bench {

inline long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class Report {
 public:
  // Reads --seconds S: how long each screen is measured (default 5).
  Report(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
      if (!std::strcmp(argv[i], "--seconds")) seconds_ = std::atof(argv[i + 1]);
  }
  int measureMs() const { return int(seconds_ * 1000); }

  void firstFrame() const {
    std::printf("first-frame %lld\n", monotonicNs());
    std::fflush(stdout);
  }
  void screen(const char* name, double cpu, int paints) const {
    std::printf("screen %s %.4f %.3f %d\n", name, cpu, seconds_, paints);
    std::fflush(stdout);
  }

 private:
  double seconds_ = 5;
};

}  // namespace bench
