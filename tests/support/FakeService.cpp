/*
 * A loopback HTTP server for tests that records each POST and answers it with the next scripted
 * reply. The constructor binds a free port and runs the server on its own thread. Each request is
 * stored, then answered with the front of the script, or with status 500 and "no scripted reply"
 * when nothing is queued. A held reply waits for release() or ten seconds, and delayMs then adds a
 * sleep. Static helpers build SOAP envelope strings for scripted bodies, and refusedPort gives a
 * port that nothing is listening on.
 */
#include "FakeService.h"

#include "envelope/Envelope.h"

#include <QTcpServer>

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace torvex::testing {

namespace {
// The longest a held reply waits, so a test that never calls release() cannot block a handler for
// good.
constexpr auto kLongestHold = std::chrono::seconds(10);
}

FakeService::FakeService() : server_(std::make_unique<httplib::Server>()) {
  server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    FakeReply reply{"no scripted reply", 500};
    {
      std::unique_lock lock(mutex_);
      received_.push_back({req.method, req.path, req.get_header_value("Content-Type"),
                           req.has_header("SOAPAction"), req.body});
      if (!script_.empty()) {
        reply = script_.front();
        script_.pop_front();
      }
      // wait_for unlocks the mutex while it waits, so push, release and other requests go on.
      // releasing_ is never reset, so once it is set, later held replies pass straight through.
      if (reply.held) released_.wait_for(lock, kLongestHold, [this] { return releasing_; });
    }
    // The sleep runs outside the lock, so a delayed reply does not stall other requests or the
    // counters.
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    res.status = reply.status;
    res.set_content(reply.body, "text/xml; charset=utf-8");
    std::lock_guard lock(mutex_);
    // answered_ counts handlers that have finished filling their response, so it trails
    // receivedCount while a reply is held or delayed.
    ++answered_;
  });
  // One request per connection, so that stopping never waits for an idle keep-alive.
  server_->set_keep_alive_max_count(1);
  // Port 0 from bind means failure; on success listening starts on the thread below, once the port
  // is already known.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake service cannot listen");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

FakeService::~FakeService() {
  // Held handlers are released first; otherwise stop and join could wait up to kLongestHold for
  // each of them.
  release();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

Settings FakeService::settings() const {
  Settings s = Settings::fromBuild();
  s.serviceHost = QStringLiteral("127.0.0.1");
  s.servicePort = port_;
  return s;
}

void FakeService::push(FakeReply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

void FakeService::release() {
  {
    std::lock_guard lock(mutex_);
    releasing_ = true;
  }
  released_.notify_all();
}

std::vector<FakeRequest> FakeService::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int FakeService::receivedCount() const {
  std::lock_guard lock(mutex_);
  return int(received_.size());
}

int FakeService::answeredCount() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

std::string FakeService::security() {
  return soap::serviceNamespace(soap::Service::Security, Settings::fromBuild().namespaceDomain).toStdString();
}

std::string FakeService::game() {
  return soap::serviceNamespace(soap::Service::Game, Settings::fromBuild().namespaceDomain).toStdString();
}

std::string FakeService::envelope(const std::string& inner, const std::string& p) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + p + ":Envelope xmlns:" + p + "=\"" +
         soap::envelopeNamespace().toStdString() + "\"><" + p + ":Body>" + inner + "</" + p + ":Body></" + p +
         ":Envelope>";
}

std::string FakeService::reply(const std::string& ns, const std::string& name, const std::string& code,
                               const std::string& message, const std::string& extra, const std::string& prefix) {
  const std::string q = prefix.empty() ? "" : prefix + ":";
  // With an empty prefix the namespace becomes the default, so the unprefixed reply elements are
  // still in ns.
  const std::string decl = prefix.empty() ? " xmlns=\"" + ns + "\"" : " xmlns:" + prefix + "=\"" + ns + "\"";
  return envelope("<" + q + name + decl + ">" + extra + "<" + q + "ResultSet><" + q + "ResultCode>" + code + "</" + q +
                  "ResultCode><" + q + "ResultMessage>" + message + "</" + q + "ResultMessage></" + q +
                  "ResultSet></" + q + name + ">");
}

int refusedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free loopback port");
  const int port = probe.serverPort();
  // Closing the probe frees the port, so connections to it are refused unless something else takes
  // it in the meantime.
  probe.close();
  return port;
}

}  // namespace torvex::testing
