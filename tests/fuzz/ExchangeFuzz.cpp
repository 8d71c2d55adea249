// libFuzzer target: any bytes as the reply to any of the fourteen operations, delivered the way
// the shared loader delivers a reply (its `data`, then COMPLETE to the handler the request was
// sent with), so whatever readers the dispatcher reaches are driven. The first byte picks the
// operation. A reply may only end in the debug log: a crash, a sanitizer report or a freeze
// (libFuzzer's -timeout) is a finding.
//   tests/fuzz/run-fuzz [BUILD_DIR] [libFuzzer options]

#include "Operations.h"

#include "app/Game.h"
#include "net/URLLoader.h"
#include "utils/Clock.h"
#include "utils/Random.h"
#include "utils/Trace.h"

#include <QApplication>

#include <cstdint>
#include <memory>

namespace {

using torvex::MainTimeline;

struct World {
  World() {
    // Nothing listens on port 1: a request a reader sends ends at once with an IO error.
    torvex::Settings settings = torvex::Settings::fromBuild();
    settings.serviceHost = QStringLiteral("127.0.0.1");
    settings.servicePort = 1;
    rt::Clock::setCurrent(&clock);
    game = std::make_unique<torvex::Game>(settings);
    game->start();
    // The log is read, so the log text of every reply is made too.
    rt::traceLog::startCapture();
  }
  rt::ManualClock clock;
  std::unique_ptr<torvex::Game> game;
};

World& world() {
  static World* w = new World;  // lives as long as the process
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TORVEX_SOUND", "silent");
  new QApplication(*argc, *argv);
  world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& w = world();
  MainTimeline& m = w.game->main();
  const auto& op = torvex::fuzz::kOperations[data[0] % torvex::fuzz::kOperationCount];
  rt::seedRandom(size);
  rt::traceLog::clear();

  // The screen the reply comes to, with the session a request of this kind implies.
  m.gotoAndStop(2);
  if (op.screen != 2) {
    m.LoggedIn = true;
    m.LoginUserID = QStringLiteral("fuzz-user");
    m.GameID = QStringLiteral("fuzz-game");
    m.gotoAndStop(op.screen);
  }
  m.Operation = op.dispatched ? QString::fromLatin1(op.name) : QString();
  m.setCompletionHandler(rt::listen(&m, op.handler));
  const auto loader = m.loader;
  loader->data = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  rt::Event complete(rt::Event::COMPLETE);
  loader->dispatchEvent(complete);

  // Whatever the readers started: timers, pictures, the next request.
  w.clock.advance(1000);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
