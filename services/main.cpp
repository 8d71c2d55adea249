// torvex-services: the stand-in for the game's SecurityManager and GameEngine services.

#include "Options.h"
#include "Services.h"

#include <QCoreApplication>

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  // SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Idle connections cost a descriptor each and little else: allow as many as the system does.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  QCoreApplication app(argc, argv);
  const services::ParsedOptions parsed = services::parseOptions(QCoreApplication::arguments());
  if (!parsed.options) {
    std::fputs(parsed.output.toUtf8().constData(), parsed.exitCode ? stderr : stdout);
    return parsed.exitCode;
  }
  const services::Options& o = *parsed.options;
  try {
    services::Config config;
    config.dataDir = o.dataDir;
    config.contentDir = o.contentDir;
    config.limits = o.limits;
    services::Services server(config);
    const int port = server.bind(o.host, o.port);
    server.log().info(QStringLiteral("listening on http://%1:%2")
                          .arg(QString::fromStdString(o.host)).arg(port));
    std::thread stopper([&server, stopSignals] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      server.log().info(QStringLiteral("stopping"));
      server.stop();
    });
    int status = 0;
    try {
      server.run();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "torvex-services: %s\n", e.what());
      status = 1;
    }
    pthread_kill(stopper.native_handle(), SIGTERM);  // releases the waiting thread, if it waits
    stopper.join();
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvex-services: %s\n", e.what());
    return 1;
  }
}
