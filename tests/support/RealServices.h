#pragma once
// The real torvex-services, in this process, on a free loopback port, with a fresh data
// directory that goes away with it. Passwords are hashed at the least cost libsodium accepts.

#include "app/Settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace services {
class Services;
}

namespace torvex::testing {

class RealServices {
 public:
  RealServices();
  ~RealServices();

  int port() const { return port_; }
  // Stops answering (connections are refused), and starts again on the same port with the same
  // data, as when the services are restarted.
  void stop();
  void start();
  // The game's settings pointing at these services.
  Settings settings() const;
  QString dataDir() const { return dir_.path(); }
  // Files the forgotten-password requests wrote to the outbox.
  QStringList outbox() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<services::Services> server_;
  int port_ = 0;
};

}  // namespace torvex::testing
