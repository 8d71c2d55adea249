#pragma once
// torvex-services put together: the store in the data directory, the content, the operations
// behind the router, and the HTTP server. main() and the tests use this class alike.

#include "Limits.h"
#include "Log.h"
#include "http/HttpServer.h"
#include "security/Secrets.h"
#include "security/SignInThrottle.h"
#include "security/WindowCounts.h"
#include "soap/Context.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace services {

struct Request;
struct Reply;
class WorkerPool;

struct Config {
  QString dataDir;     // holds torvex-services.sqlite3 and outbox/
  QString contentDir;  // holds board.json, packs/ and pictures/
  QString domain;      // namespace domain; empty: the build setting
  security::PasswordCost passwordCost = security::PasswordCost::standard();
  unsigned workers = 0;         // threads for slow requests; 0: one per core
  std::size_t workQueue = 0;    // slow requests waiting or running at most; 0: eight per thread
  Limits limits;
  std::size_t limitEntries = 0;  // keys each table of counts holds at most; 0: WindowCounts' default
  Clock clock;                                      // empty: the system clock
  std::function<void(const QString&)> logSink;      // empty: stderr
};

// The data directory the server uses when none is given: $XDG_DATA_HOME/torvex, or
// ~/.local/share/torvex.
QString defaultDataDir();
// The content built next to the program (build/services/content).
QString defaultContentDir();

class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Services {
 public:
  // Opens (or creates) the store and loads the content. Throws StartupError.
  explicit Services(Config config);
  ~Services();

  // Answers one POST body sent to a service's endpoint, on the calling thread.
  HttpReply handle(soap::Service service, QByteArrayView body);

  // Binds host:port (0: a free port) and returns the port bound. Throws StartupError.
  int bind(const std::string& host, int port);
  // Serves until stop() (blocking).
  void run();
  // Serves on a thread of its own until stop(); returns when connections are accepted.
  void start();
  // Stops accepting, answers the requests in hand and closes every connection, within 2 s.
  void stop();

  Log& log() { return log_; }
  const security::PasswordHasher& passwords() const { return *passwords_; }

 private:
  HttpReply fault(const QString& reason, bool clientFault);
  // An I/O thread's request: read here, then answered here or on the worker pool.
  void dispatch(soap::Service service, std::string_view body, const std::string& client,
                HttpServer::Respond respond);
  // `afterReply`: takes the reply's work that may come after it; null: that work is done here.
  HttpReply answer(const Request& request, std::function<void()>* afterReply = nullptr);
  // The HTTP reply of an answered request; the log has its code unless it is R00.
  HttpReply sent(const Request& request, const Reply& reply);
  void openDataDir();

  Config config_;
  Log log_;
  std::unique_ptr<store::StorePool> stores_;
  std::unique_ptr<security::PasswordHasher> passwords_;
  security::SignInThrottle throttle_;
  security::WindowCounts signups_, passwordRequests_, newGames_;
  std::unique_ptr<store::Outbox> outbox_;
  std::unique_ptr<Context> context_;
  struct Parts;
  std::unique_ptr<Parts> parts_;
  // Before the server: its connections may wait on jobs here, so it is stopped first.
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
};

}  // namespace services
