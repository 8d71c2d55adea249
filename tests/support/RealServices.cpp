/*
 * Runs the services in this process on a loopback port over a temporary data directory that lives
 * as long as this object. start and stop may repeat: the port taken on the first bind is kept in
 * port_ and asked for again, so a restart keeps the same address and the same data.
 */
#include "RealServices.h"

#include "Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>

#include <stdexcept>

namespace torvex::testing {

RealServices::RealServices() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary data directory");
  start();
}

RealServices::~RealServices() { stop(); }

void RealServices::start() {
  // A start while already running does nothing.
  if (server_) return;
  services::Config config;
  config.dataDir = dir_.path();
  config.contentDir = services::defaultContentDir();
  config.domain = Settings::fromBuild().namespaceDomain;
  config.passwordCost = services::security::PasswordCost::minimal();
  // Service log lines are discarded.
  config.logSink = [](const QString&) {};
  server_ = std::make_unique<services::Services>(config);
  // bind returns the port actually taken, which later restarts pass back in.
  port_ = server_->bind("127.0.0.1", port_);  // 0 the first time: a free port
  server_->start();
}

void RealServices::stop() {
  if (!server_) return;
  // The game's idle keep-alive connections would hold the server's stop() until they time out.
  if (auto* app = QCoreApplication::instance())
    for (auto* manager : app->findChildren<QNetworkAccessManager*>()) manager->clearConnectionCache();
  // The server object is dropped here and rebuilt by the next start from the same directory and
  // port.
  server_->stop();
  server_.reset();
}

Settings RealServices::settings() const {
  Settings s = Settings::fromBuild();
  s.serviceHost = QStringLiteral("127.0.0.1");
  s.servicePort = port_;
  return s;
}

QStringList RealServices::outbox() const {
  QStringList files;
  QDir box(dir_.path() + QStringLiteral("/outbox"));
  for (const QString& f : box.entryList(QDir::Files)) files << box.filePath(f);
  return files;
}

}  // namespace torvex::testing
