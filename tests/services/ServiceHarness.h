#pragma once
// A real torvex-services on an ephemeral loopback port with a fresh data directory, and a
// client that posts real SOAP envelopes to it and reads the replies the way the game does.

#include "Services.h"
#include "envelope/Envelope.h"
#include "xml/SafeXml.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace svc {

using soap::Service;

// Child values of a request, in template order; a record is a list of such values.
using Values = std::vector<std::pair<QString, QString>>;

struct Record {
  QString name;
  Values values;
};

// A reply as the game reads it: the envelope found by the prefix "S", the reply element by the
// service namespace.
struct SoapReply {
  int status = 0;
  QByteArray raw;
  QDomDocument doc;
  QString ns;  // the service namespace the reply was read with
  QDomElement element;

  QString code() const { return text({"ResultSet", "ResultCode"}); }
  QString message() const { return text({"ResultSet", "ResultMessage"}); }
  QString text(const QStringList& path) const { return soap::text(element, ns, path); }
  QList<QDomElement> records(const QString& name) const { return soap::children(element, ns, name); }
  QString textOf(const QDomElement& record, const QString& child) const {
    return soap::text(record, ns, {child});
  }
};

inline const QString kDefaultContent = services::defaultContentDir();

class Harness {
 public:
  // A started server. `dataDir` empty: a fresh temporary one. `tweak` may change the config.
  explicit Harness(QString dataDir = {}, QString contentDir = kDefaultContent,
                   const std::function<void(services::Config&)>& tweak = {}) {
    if (dataDir.isEmpty()) {
      tmp_ = std::make_unique<QTemporaryDir>();
      dataDir = tmp_->path() + QStringLiteral("/data");
    }
    dataDir_ = dataDir;
    services::Config config;
    config.dataDir = dataDir;
    config.contentDir = contentDir;
    config.passwordCost = services::security::PasswordCost::minimal();
    // Tests make many accounts and sign-ins from one address, many at once; the tests of these
    // limits set them back.
    config.limits.signupsPerHour = config.limits.passwordMailsPerHour = config.limits.signInsPerHour =
        config.limits.slowPerAddress = 100000;
    config.clock = [this] { return now.load(); };
    config.logSink = [this](const QString& line) {
      std::lock_guard lock(logMutex_);
      log_.append(line);
    };
    if (tweak) tweak(config);
    server_ = std::make_unique<services::Services>(std::move(config));
    port_ = server_->bind("127.0.0.1", 0);
    server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(20, 0);
  }

  ~Harness() { stop(); }

  void stop() {
    client_.reset();
    if (server_) server_->stop();
    server_.reset();
  }

  int port() const { return port_; }
  const QString& dataDir() const { return dataDir_; }
  services::Services& server() { return *server_; }
  QStringList logLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  // Posts a raw body to a service endpoint.
  std::pair<int, QByteArray> postRaw(Service service, const QByteArray& body,
                                     const char* contentType = "text/xml") {
    const auto res = client_->Post(soap::endpointPath(service).toStdString(), body.constData(),
                                   std::size_t(body.size()), contentType);
    if (!res) return {0, {}};
    return {res->status, QByteArray::fromStdString(res->body)};
  }

  // Builds the request the way the game does (template, then values, then records) and posts it.
  SoapReply call(Service service, const QString& requestName, const Values& values,
                 const std::vector<Record>& records = {}) {
    QStringList children;
    for (const auto& [name, value] : values) children.append(name);
    QDomDocument doc = soap::fromTemplate(soap::requestTemplate(service, requestName, children));
    const QString ns = soap::serviceNamespace(service);
    QDomElement request = soap::payload(doc);
    std::map<QString, int> seen;
    for (const auto& [name, value] : values) soap::setText(request, ns, name, value, seen[name]++);
    for (const Record& r : records) {
      QStringList names;
      for (const auto& [name, value] : r.values) names.append(name);
      QDomElement e = soap::appendRecord(request, ns, r.name, names);
      for (const auto& [name, value] : r.values) soap::setText(e, ns, name, value);
    }
    return read(service, postRaw(service, doc.toByteArray(-1)));
  }

  static SoapReply read(Service service, const std::pair<int, QByteArray>& posted) {
    SoapReply r;
    r.status = posted.first;
    r.raw = posted.second;
    r.ns = soap::serviceNamespace(service);
    if (soap::parseSafe(r.raw, r.doc)) {
      const QString env = soap::namespaceForPrefix(r.doc, QStringLiteral("S"));
      r.element = soap::body(r.doc, env).firstChildElement();
      if (r.element.namespaceURI() != r.ns) r.element = QDomElement();
    }
    return r;
  }

  // ---- the operations, as the game sends them
  SoapReply registerUser(const QString& email, const QString& password) {
    return call(Service::Security, "RegisterRq", {{"EmailAddress", email}, {"Password", password}});
  }
  SoapReply login(const QString& email, const QString& password) {
    return call(Service::Security, "LoginRq", {{"EmailAddress", email}, {"Password", password}});
  }
  SoapReply logout(const QString& token) { return call(Service::Security, "LogoutRq", {{"UserId", token}}); }
  SoapReply forgotPassword(const QString& email) {
    return call(Service::Security, "ForgotPasswordRq", {{"EmailAddress", email}});
  }
  SoapReply gameInProgress(const QString& token) {
    return call(Service::Game, "GameInProgressRq", {{"UserId", token}});
  }
  SoapReply startNewGame(const QString& token) {
    return call(Service::Game, "StartNewGameRq", {{"UserId", token}});
  }
  SoapReply loadPlayers(const QString& gameId, const QStringList& names) {
    std::vector<Record> players;
    for (int i = 0; i < names.size(); ++i)
      players.push_back({"Player", {{"PlayerNumber", QString::number(i + 1)}, {"PlayerName", names[i]}}});
    return call(Service::Game, "LoadPlayersRq", {{"GameId", gameId}}, players);
  }
  SoapReply availablePacks(const QString& token) {
    return call(Service::Game, "GetUserAvailablePackRq", {{"UserId", token}});
  }
  SoapReply startSession(const QString& token, const QString& gameId, const QStringList& categories,
                         const QString& fullQuestion) {
    Values v{{"UserId", token}, {"GameId", gameId}};
    for (const QString& c : categories) v.push_back({"CategoryId", c});
    v.push_back({"FullQuestion", fullQuestion});
    return call(Service::Game, "StartGameSessionRq", v);
  }
  SoapReply board() { return call(Service::Game, "GetBoardRq", {}); }
  SoapReply question(const QString& id) {
    return call(Service::Game, "GetQuestionRq", {{"QuestionId", id}});
  }
  SoapReply endGame(const QString& token, const QString& gameId) {
    return call(Service::Game, "EndGameRq", {{"UserId", token}, {"GameId", gameId}});
  }
  SoapReply updateHighScores(const QString& token, const std::vector<std::pair<QString, QString>>& scores) {
    std::vector<Record> records;
    for (const auto& [name, score] : scores)
      records.push_back({"PlayerScore", {{"PlayerName", name}, {"Score", score}}});
    return call(Service::Game, "UpdateHighScoresRq", {{"UserId", token}}, records);
  }
  SoapReply highScores(const QString& token) {
    return call(Service::Game, "GetHighScoresRq", {{"UserId", token}});
  }

  // ---- short cuts
  // Registers (if needed) and signs in; returns the token.
  QString signedInUser(const QString& email, const QString& password = QStringLiteral("secret-1")) {
    registerUser(email, password);
    const SoapReply r = login(email, password);
    EXPECT_EQ(r.code(), "R00") << r.raw.constData();
    return r.text({"UserId"});
  }
  // A new game with these players; returns the game id.
  QString gameWithPlayers(const QString& token, const QStringList& players) {
    const SoapReply g = startNewGame(token);
    EXPECT_EQ(g.code(), "R00") << g.raw.constData();
    const QString id = g.text({"GameId"});
    EXPECT_EQ(loadPlayers(id, players).code(), "R00");
    return id;
  }
  QStringList categoryIds(const QString& token) {
    QStringList ids;
    const SoapReply r = availablePacks(token);
    for (const QDomElement& p : r.records("AvailablePack")) ids.append(r.textOf(p, "CategoryId"));
    return ids;
  }
  static QStringList questionIds(const SoapReply& session) {
    QStringList ids;
    const QDomElement list = soap::child(session.element, session.ns, "QuestionListSet");
    for (const QDomElement& q : soap::children(list, session.ns, "QuestionId")) ids.append(q.text());
    return ids;
  }

  std::atomic<std::int64_t> now{1'800'000'000};

 private:
  std::unique_ptr<QTemporaryDir> tmp_;
  QString dataDir_;
  std::unique_ptr<services::Services> server_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
  std::mutex logMutex_;
  QStringList log_;
};

// A request body the way the game sends it, for clients that write HTTP by hand.
inline QByteArray envelope(Service service, const QString& requestName, const Values& values = {}) {
  QStringList children;
  for (const auto& [name, value] : values) children.append(name);
  QDomDocument doc = soap::fromTemplate(soap::requestTemplate(service, requestName, children));
  std::map<QString, int> seen;
  for (const auto& [name, value] : values)
    soap::setText(soap::payload(doc), soap::serviceNamespace(service), name, value, seen[name]++);
  return doc.toByteArray(-1);
}

// One whole HTTP/1.1 POST of `body` to a service, with extra header lines if any.
inline std::string httpPost(Service service, const QByteArray& body, const std::string& extraHeaders = {}) {
  return "POST " + soap::endpointPath(service).toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
         "Content-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
         "\r\n" + body.toStdString();
}

// A client that writes whatever bytes a test wants, at whatever pace: the misbehaving clients.
class RawClient {
 public:
  // `from`: the loopback address 127.0.0.`from` the server sees the client at (0: the usual one).
  explicit RawClient(int port, int from = 0) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (from != 0) {
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + std::uint32_t(from));
      if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    }
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  // False once the server has closed (or reset) the connection.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(std::size_t(n));
    }
    return true;
  }
  void shutdownWrite() { ::shutdown(fd_, SHUT_WR); }
  // Waits up to `timeout` for bytes; appends them to received(). False when nothing came.
  bool receive(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    received_.append(buffer, std::size_t(n));
    return true;
  }
  // Reads until the server closes the connection or `timeout` passes; true when it closed.
  bool readUntilClosed(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!closed_ && std::chrono::steady_clock::now() < end) receive(std::chrono::milliseconds(50));
    return closed_;
  }
  // Reads until `text` has arrived or `timeout` passes.
  bool readUntil(std::string_view text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (received_.find(text) == std::string::npos && !closed_ && std::chrono::steady_clock::now() < end)
      receive(std::chrono::milliseconds(50));
    return received_.find(text) != std::string::npos;
  }
  // "400" for a reply that starts "HTTP/1.1 400 Bad Request".
  std::string status() const { return received_.size() >= 12 ? received_.substr(9, 3) : std::string(); }
  const std::string& received() const { return received_; }
  // Forgets what has arrived, for the next reply on a kept-alive connection.
  void clearReceived() { received_.clear(); }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool connected_ = false, closed_ = false;
  std::string received_;
};

// The torvex-services program on a free loopback port, started as a user starts it.
class Program {
 public:
  explicit Program(const QString& dataDir, const QStringList& options = {}) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(TORVEX_SERVICES_BINARY, QStringList{"--listen", "127.0.0.1:0", "--data-dir", dataDir} + options);
    const QRegularExpression listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
    for (int i = 0; i < 200 && port_ == 0 && process_.state() != QProcess::NotRunning; ++i) {
      process_.waitForReadyRead(100);
      output_ += process_.readAll();
      if (const auto m = listening.match(output_); m.hasMatch()) port_ = m.captured(1).toInt();
    }
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  int port() const { return port_; }
  pid_t pid() const { return pid_t(process_.processId()); }
  QProcess& process() { return process_; }
  QString output() {
    output_ += process_.readAll();
    return output_;
  }
  // A line of /proc/PID/status in KiB, such as "VmHWM" (the peak resident memory); -1 if gone.
  long statusKiB(const char* field) const {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
  }
  // Posts a body with the httplib client: the reply's status and body ({0, ""} when none came).
  std::pair<int, std::string> post(Service service, const QByteArray& body) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10, 0);
    const auto res = c.Post(soap::endpointPath(service).toStdString(), body.constData(),
                            std::size_t(body.size()), "text/xml");
    if (!res) return {0, {}};
    return {res->status, res->body};
  }

 private:
  QProcess process_;
  QString output_;
  int port_ = 0;
};

}  // namespace svc
