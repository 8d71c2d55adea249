/*
 * Builds the server and routes requests through it. The constructor fills in defaults, prepares
 * the data directory, loads the board and packs, opens the store, builds the hasher, outbox and
 * worker pool, shares them through one Context, and registers both services' operations on a
 * router. dispatch reads each request body. Quick routes are answered in the calling thread; slow
 * ones pass an optional gate and then the worker pool, which caps each client address. bind must
 * come before run or start, and stop halts the server, drains the workers, then joins the thread.
 */
#include "Services.h"

#include "WorkerPool.h"

#include "content/ContentLoader.h"
#include "soap/GameOperations.h"
#include "soap/Replies.h"
#include "soap/RequestReader.h"
#include "soap/ResultCodes.h"
#include "soap/Router.h"
#include "soap/SecurityOperations.h"
#include "envelope/ReplyWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

// Built last, since both operation sets take the Context, which must already exist.
struct Services::Parts {
  Router router;
  std::unique_ptr<SecurityOperations> security;
  std::unique_ptr<GameOperations> game;
  std::unique_ptr<RequestReader> reader;
};

QString defaultDataDir() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when set and absolute; otherwise the base is ~/.local/share. The
  // program's own subdirectory is appended.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/torvex");
}

QString defaultContentDir() {
#ifdef TORVEX_SERVICES_CONTENT_DIR
  return QStringLiteral(TORVEX_SERVICES_CONTENT_DIR);
#else
  // Without the build-time path, this is relative to the working directory.
  return QStringLiteral("content");
#endif
}

// Members are built in declaration order: log_ and the limiters read config_, so config_ must come
// first. Each limiter is given its hourly count and a window of 3600 seconds.
Services::Services(Config config)
    : config_(std::move(config)),
      log_(config_.logSink),
      throttle_(config_.limits.signInsPerHour, config_.limitEntries),
      signups_({config_.limits.signupsPerHour, 60 * 60}, config_.limitEntries),
      passwordRequests_({config_.limits.passwordMailsPerHour, 60 * 60}, config_.limitEntries),
      newGames_({config_.limits.gamesPerHour, 60 * 60}, config_.limitEntries) {
  // Defaults are filled in after the move, so the rest of the constructor sees complete paths and
  // a clock.
  if (config_.domain.isEmpty()) config_.domain = soap::defaultDomain();
  if (config_.contentDir.isEmpty()) config_.contentDir = defaultContentDir();
  if (config_.dataDir.isEmpty()) config_.dataDir = defaultDataDir();
  if (!config_.clock) config_.clock = [] { return QDateTime::currentSecsSinceEpoch(); };

  // Runs before the store opens, so the database file already exists with mode 0600 when SQLite
  // opens it.
  openDataDir();

  std::vector<content::BoardPoint> board;
  try {
    board = content::loadBoard(config_.contentDir + QStringLiteral("/board.json"));
  } catch (const content::ContentError& e) {
    throw StartupError(std::string("the board cannot be loaded: ") + e.what());
  }

  const QString dbPath = config_.dataDir + QStringLiteral("/torvex-services.sqlite3");
  stores_ = std::make_unique<store::StorePool>(dbPath);
  std::int64_t standIn = 0;
  try {
    auto store = stores_->acquire();  // creates and migrates the schema
    standIn = store->standInUser();
    const content::LoadReport report = content::loadPacks(config_.contentDir, *store);
    // A bad pack is logged and skipped; a bad board or store stops startup.
    for (const QString& problem : report.problems) log_.error(QStringLiteral("pack skipped: ") + problem);
    log_.info(QStringLiteral("content: %1 packs, %2 categories, %3 question sets")
                  .arg(report.packs).arg(report.categories).arg(report.questionSets));
  } catch (const store::DatabaseError& e) {
    throw StartupError(std::string("the store cannot be opened: ") + e.what());
  }

  try {
    passwords_ = std::make_unique<security::PasswordHasher>(config_.passwordCost);
  } catch (const std::exception& e) {
    // Any failure to build the hasher becomes a StartupError.
    throw StartupError(e.what());
  }
  outbox_ = std::make_unique<store::Outbox>(config_.dataDir + QStringLiteral("/outbox"));
  // The third argument caps how many jobs one client address may have waiting or running.
  workers_ = std::make_unique<WorkerPool>(config_.workers, config_.workQueue, std::size_t(config_.limits.slowPerAddress));
  // Context holds references to these members, so they must outlive it and the operations built on
  // it.
  context_ = std::make_unique<Context>(Context{
      *stores_, *passwords_, throttle_, signups_, passwordRequests_, newGames_, *outbox_, log_, config_.clock,
      soap::serviceNamespace(soap::Service::Security, config_.domain),
      soap::serviceNamespace(soap::Service::Game, config_.domain), standIn});

  parts_ = std::make_unique<Parts>();
  parts_->security = std::make_unique<SecurityOperations>(*context_);
  parts_->game = std::make_unique<GameOperations>(*context_, board);
  parts_->security->registerOn(parts_->router);
  parts_->game->registerOn(parts_->router);
  // The reader is given the names of the operations just registered, so it must be built after
  // registration.
  parts_->reader = std::make_unique<RequestReader>(config_.domain,
                                                   parts_->router.names(soap::Service::Security),
                                                   parts_->router.names(soap::Service::Game));
  log_.info(QStringLiteral("data directory: ") + config_.dataDir);
}

Services::~Services() { stop(); }

void Services::openDataDir() {
  const QFileInfo existing(config_.dataDir);
  if (existing.exists()) {
    // Used as it is: it may be shared on purpose. Our own files in it are private anyway.
    if (!existing.isDir())
      throw StartupError("the data directory " + config_.dataDir.toStdString() + " is not a directory");
    if (existing.permissions() & (QFile::WriteGroup | QFile::WriteOther))
      log_.info(QStringLiteral("warning: others can write to the data directory ") + config_.dataDir);
  } else if (!store::makePrivateDirectories(config_.dataDir)) {
    throw StartupError("cannot create the data directory " + config_.dataDir.toStdString());
  }
  // The database is made the owner's alone before SQLite opens it; its -wal and -shm files
  // take the same mode from it.
  const QByteArray db = QFile::encodeName(config_.dataDir + QStringLiteral("/torvex-services.sqlite3"));
  // O_NOFOLLOW refuses a symlink at the database path. The mode given to open applies only when
  // the file is created, hence the fchmod for a file that already exists.
  const int fd = ::open(db.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw StartupError("cannot open the database " + db.toStdString());
  ::fchmod(fd, 0600);
  ::close(fd);
}

HttpReply Services::fault(const QString& reason, bool clientFault) {
  log_.info(QStringLiteral("fault: ") + reason);
  // HTTP 500 carrying a SOAP fault whose code is Client or Server.
  return {500, soap::fault(clientFault ? QStringLiteral("Client") : QStringLiteral("Server"), reason)};
}

// Answers in the calling thread, with no gate, worker pool or client address.
HttpReply Services::handle(soap::Service service, QByteArrayView body) {
  ReadResult read = parts_->reader->read(service, body);
  if (!read.request) return fault(read.fault, true);
  return answer(*read.request);
}

void Services::dispatch(soap::Service service, std::string_view body, const std::string& client,
                        HttpServer::Respond respond) {
  ReadResult read = parts_->reader->read(service, QByteArrayView(body.data(), qsizetype(body.size())));
  if (!read.request) return respond(fault(read.fault, true));
  const Router::Route& route = parts_->router.find(service, read.request->name);
  // Quick routes are answered at once and never see the client address.
  if (route.cost == Router::Cost::Quick) return respond(answer(*read.request));
  read.request->client = QString::fromStdString(client);
  if (route.gate) {
    // A refusing gate answers at once, as a normal reply with its own result code, and nothing is
    // queued.
    if (const std::optional<Reply> refused = route.gate(*read.request)) return respond(sent(*read.request, *refused));
  }
  // The request is moved into the job. afterReply runs only after respond, so the reply goes out
  // before that work starts.
  auto job = [this, request = std::move(*read.request), respond]() {
    std::function<void()> afterReply;
    respond(answer(request, &afterReply));
    if (afterReply) afterReply();
  };
  // When the pool refuses, because the queue is full or this client has reached its cap, the
  // client gets a Server fault.
  if (!workers_->trySubmit(client, std::move(job)))
    respond(fault(QStringLiteral("The server is busy. Please try again."), false));
}

HttpReply Services::answer(const Request& request, std::function<void()>* afterReply) {
  Reply reply;
  try {
    reply = parts_->router.find(request.service, request.name).handler(request);
  } catch (const std::exception& e) {
    // Whatever the request had begun to write was rolled back with its transaction.
    log_.error(request.name + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    // A throwing handler still produces a normal reply, with the ServiceError result code.
    reply = resultOnly(request, result::ServiceError,
                       QStringLiteral("The service could not complete the request. Please try again."));
  }
  // Given a pointer, the caller runs the follow-up work itself; otherwise it runs here, before the
  // reply is returned.
  if (afterReply) {
    *afterReply = std::move(reply.afterReply);
  } else if (reply.afterReply) {
    reply.afterReply();
  }
  return sent(request, reply);
}

HttpReply Services::sent(const Request& request, const Reply& reply) {
  // Only results other than Ok are logged, by operation name and code.
  if (reply.code != QLatin1String(result::Ok)) log_.info(request.name + QLatin1Char(' ') + reply.code);
  return {200, reply.body};
}

int Services::bind(const std::string& host, int port) {
  // The HTTP server is made once; a later bind reuses it.
  if (!http_) {
    http_ = std::make_unique<HttpServer>(
        [this](soap::Service s, std::string_view body, const std::string& client, HttpServer::Respond respond) {
          dispatch(s, body, client, std::move(respond));
        },
        [this](const QString& reason, bool client) { return fault(reason, client); });
  }
  // Returns the port actually bound, which matters when port 0 asked for a free one.
  const int bound = http_->bind(host, port);
  if (bound < 0) throw StartupError("cannot listen on " + host + ":" + std::to_string(port));
  return bound;
}

void Services::run() {
  if (!http_) throw StartupError("bind() first");
  // Runs the server in the calling thread; start runs it on a new thread instead.
  if (!http_->run()) throw StartupError("the server could not start");
}

void Services::start() {
  if (!http_) throw StartupError("bind() first");
  // A second start while the thread exists does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { http_->run(); });
  // Returns only once the server is ready, so requests can be sent as soon as start returns.
  http_->waitUntilReady();
}

void Services::stop() {
  if (http_) http_->stop();
  // Jobs still queued answer into the stopped loops; they must be done before those go.
  if (workers_) workers_->join();
  if (thread_.joinable()) thread_.join();
}

}  // namespace services
