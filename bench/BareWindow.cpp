// The yardstick of the start-up bench: a bare Qt window of the stage's size that paints one
// colour, and nothing else. Started by torvex-startup-bench, it reports as the game does.
//   torvex-bare-window [--seconds S]

#include "support/Report.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Bare : public QWidget {
 public:
  explicit Bare(bench::Report& report) : report_(report) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1024, 768);
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0x0b, 0x10, 0x30));
    if (paints++ == 0) report_.firstFrame();
  }

 private:
  bench::Report& report_;
};

}  // namespace

int main(int argc, char** argv) {
  bench::Report report(argc, argv);
  QApplication app(argc, argv);
  Bare window(report);
  window.show();
  // Idle once shown: its CPU and paints over the measured time.
  QTimer::singleShot(500, &app, [&] {
    const double cpu = bench::cpuSeconds();
    const int paints = window.paints;
    QTimer::singleShot(report.measureMs(), &app, [&, cpu, paints] {
      report.screen("idle", bench::cpuSeconds() - cpu, window.paints - paints);
      app.quit();
    });
  });
  return app.exec();
}
