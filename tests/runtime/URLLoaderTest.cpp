// The URL loader against a real HTTP server on a loopback port.

#include "Pump.h"
#include "events/HTTPStatusEvent.h"
#include "events/IOErrorEvent.h"
#include "net/URLLoader.h"
#include "utils/Clock.h"
#include "utils/Errors.h"

#include <QTcpServer>

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using rt::Event;
using rt::URLLoader;
using rt::URLRequest;
using torvex::testing::pumpFor;
using torvex::testing::pumpUntil;

// A loopback server whose /hold request waits until the test lets it go.
class Server {
 public:
  Server() {
    // Records the method, the Content-Type and whether a SOAPAction header came, then replies with
    // "got:" followed by the body.
    http_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      lastMethod_ = req.method;
      lastContentType_ = req.get_header_value("Content-Type");
      lastHadSoapAction_ = req.has_header("SOAPAction");
      res.set_content("got:" + req.body, "text/xml");
    });
    http_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("h\xC3\xA9llo", "text/plain; charset=utf-8");
    });
    http_.Post("/fault", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("<fault/>", "text/xml");
    });
    // With chunked set, the reply is written in pieces of at most 4096 bytes and carries no
    // length: n = 300000 gives 73 full pieces and a last piece of 992 bytes, after which done()
    // ends it.
    http_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
      const auto n = std::stoul(req.get_param_value("n"));
      if (req.has_param("chunked")) {
        res.set_chunked_content_provider("text/plain", [n, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
          const std::string piece(std::min<std::size_t>(4096, n - sent), 'x');
          sent += piece.size();
          sink.write(piece.data(), piece.size());
          if (sent >= n) sink.done();
          return true;
        });
      } else {
        res.set_content(std::string(n, 'x'), "text/plain");
      }
    });
    // holdsStarted shows the request has reached the server, and holdsAnswered that its reply was
    // written. The wait gives up after 5 s, so a test that never releases still ends.
    http_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++holdsStarted_;
      cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
      ++holdsAnswered_;
    });
    // One request per connection, so that stop() need not wait out idle keep-alive connections.
    http_.set_keep_alive_max_count(1);
    // Binding before listening fixes the port, so url() can be used as soon as the constructor
    // returns.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // stop() before the accept loop has begun would leave it running for good.
    for (int i = 0; i < 5000 && !http_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Releasing first lets any blocked /hold handler return, so stop() and join() don't wait out the
  // 5 s timeout.
  ~Server() {
    release();
    http_.stop();
    thread_.join();
  }

  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  int holdsStarted() { std::lock_guard lock(mutex_); return holdsStarted_; }
  int holdsAnswered() { std::lock_guard lock(mutex_); return holdsAnswered_; }
  std::string lastMethod() { std::lock_guard lock(mutex_); return lastMethod_; }
  std::string lastContentType() { std::lock_guard lock(mutex_); return lastContentType_; }
  bool lastHadSoapAction() { std::lock_guard lock(mutex_); return lastHadSoapAction_; }

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  int holdsStarted_ = 0, holdsAnswered_ = 0;
  std::string lastMethod_, lastContentType_;
  bool lastHadSoapAction_ = false;
};

// Every event of a loader, in order: "status 200", "complete <data>", "error".
class Events {
 public:
  explicit Events(URLLoader& loader) : loader_(loader) {
    loader.addEventListener(rt::HTTPStatusEvent::HTTP_STATUS, rt::Listener([this](Event& e) {
      log.push_back(QStringLiteral("status %1").arg(static_cast<rt::HTTPStatusEvent&>(e).status));
    }, this, "status"));
    loader.addEventListener(Event::COMPLETE, rt::Listener([this](Event&) {
      // The complete entry reads loader_.data at the moment of the event, so it shows what the
      // loader held when it completed.
      log.push_back("complete " + loader_.data);
    }, this, "complete"));
    loader.addEventListener(rt::IOErrorEvent::IO_ERROR, rt::Listener([this](Event& e) {
      log.push_back("error");
      errorText = static_cast<rt::IOErrorEvent&>(e).text;
    }, this, "error"));
  }
  // A log that holds only a status entry has not ended, because complete or error is still to
  // come.
  bool ended() const { return !log.isEmpty() && !log.back().startsWith("status"); }

  QStringList log;
  QString errorText;

 private:
  // Events holds a reference, so it must not outlive its loader. The fixture declares events after
  // loader, so events is built after loader and destroyed before it.
  URLLoader& loader_;
};

URLRequest post(const QString& url, const QString& body) {
  URLRequest r(url);
  r.method = rt::URLRequestMethod::POST;
  r.contentType = "text/xml";
  r.data = body;
  return r;
}

// server is declared first, so it is built before the loader and destroyed after it.
class URLLoaderTest : public ::testing::Test {
 protected:
  Server server;
  URLLoader loader;
  Events events{loader};
};

// load returns before any event fires; the status entry then comes before complete. The second
// load on the same loader adds two more entries, four in all.
TEST_F(URLLoaderTest, PostsTheBodyAndDeliversStatusThenCompleteWithTheReply) {
  loader.load(post(server.url("/echo"), "<a>\xC3\xA9</a>"));
  EXPECT_TRUE(events.log.isEmpty());  // asynchronous
  ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.log, QStringList({"status 200", QString::fromUtf8("complete got:<a>\xC3\xA9</a>")}));
  EXPECT_EQ(server.lastMethod(), "POST");
  EXPECT_EQ(server.lastContentType(), "text/xml");
  EXPECT_FALSE(server.lastHadSoapAction());

  loader.load(URLRequest(server.url("/hello")));  // the loader carries the next request too
  ASSERT_TRUE(pumpUntil([&] { return events.log.size() == 4; }));
  EXPECT_EQ(loader.data, QString::fromUtf8("h\xC3\xA9llo"));
}

// Status 500 is reported as a status event followed by an error, not complete, and data still
// receives the reply body.
TEST_F(URLLoaderTest, AServerErrorStatusEndsInAnIOErrorKeepingTheBody) {
  loader.load(post(server.url("/fault"), "<x/>"));
  ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
  ASSERT_EQ(events.log.size(), 2);
  EXPECT_EQ(events.log[0], "status 500");
  EXPECT_EQ(events.log[1], "error");
  EXPECT_EQ(loader.data, "<fault/>");
}

// Listening and then closing gives a port with nobody on it, so the connection is refused. Only an
// error is logged, with no status, and data keeps its earlier value.
TEST_F(URLLoaderTest, ARefusedConnectionIsAnIOErrorWithoutStatus) {
  QTcpServer probe;  // a port that was free a moment ago and has no listener now
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  loader.data = "before";
  loader.load(post(QStringLiteral("http://127.0.0.1:%1/x").arg(port), "<x/>"));
  ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
  EXPECT_EQ(events.log, QStringList({"error"}));
  EXPECT_FALSE(events.errorText.isEmpty());
  EXPECT_EQ(loader.data, "before");
}

// While the first request is held, a second load replaces it. After release the first reply
// reaches a closed connection; pumpFor(200) gives any late event time to show, and none appears.
TEST_F(URLLoaderTest, ASecondLoadSilencesTheFirstForGood) {
  loader.load(URLRequest(server.url("/hold")));
  ASSERT_TRUE(pumpUntil([&] { return server.holdsStarted() == 1; }));
  loader.load(URLRequest(server.url("/hello")));
  ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
  server.release();  // the first reply is written now, to a connection nobody listens on
  ASSERT_TRUE(pumpUntil([&] { return server.holdsAnswered() == 1; }));
  pumpFor(200);
  EXPECT_EQ(events.log, QStringList({"status 200", QString::fromUtf8("complete h\xC3\xA9llo")}));
}

// close() clears busy() immediately, and the reply written after release brings no event.
TEST_F(URLLoaderTest, CloseEndsTheRequestWithoutAnyEvent) {
  loader.load(URLRequest(server.url("/hold")));
  ASSERT_TRUE(pumpUntil([&] { return server.holdsStarted() == 1; }));
  loader.close();
  EXPECT_FALSE(loader.busy());
  server.release();
  ASSERT_TRUE(pumpUntil([&] { return server.holdsAnswered() == 1; }));
  pumpFor(200);
  EXPECT_TRUE(events.log.isEmpty());
}

// With a ManualClock installed, the timeout is measured on manual time. At 499 ms nothing has
// happened; the next millisecond ends the request with an error whose text mentions "no response".
// A reply released later adds nothing.
TEST_F(URLLoaderTest, AStuckRequestEndsWithAnIOErrorAfterTheTransferTimeout) {
  rt::ManualClock clock;
  rt::Clock::setCurrent(&clock);
  URLLoader stuck;
  Events stuckEvents(stuck);
  stuck.setTimeoutMs(500);
  stuck.load(URLRequest(server.url("/hold")));
  ASSERT_TRUE(pumpUntil([&] { return server.holdsStarted() == 1; }));
  pumpFor(50);
  clock.advance(499);
  EXPECT_TRUE(stuckEvents.log.isEmpty());
  clock.advance(1);
  EXPECT_EQ(stuckEvents.log, QStringList({"error"}));
  EXPECT_TRUE(stuckEvents.errorText.contains("no response")) << stuckEvents.errorText.toStdString();
  server.release();
  ASSERT_TRUE(pumpUntil([&] { return server.holdsAnswered() == 1; }));
  pumpFor(100);
  EXPECT_EQ(stuckEvents.log.size(), 1);
  rt::Clock::setCurrent(nullptr);
}

// The cap is 1024 bytes: n = 1024 completes and n = 1025 fails. A large reply with a stated length
// is refused, and so is a chunked reply with no length, counted as it arrives. Each error text
// names the cap.
TEST_F(URLLoaderTest, RepliesOverTheSizeCapAreCutOff) {
  struct Case {
    const char* query;
    const char* outcome;
  };
  const Case cases[] = {
      {"n=1024", "complete"},
      {"n=1025", "error"},
      {"n=300000", "error"},
      {"n=300000&chunked=1", "error"},  // no length given: counted as it arrives
  };
  for (const Case& c : cases) {
    URLLoader capped;
    Events capEvents(capped);
    capped.setMaxReplyBytes(1024);
    capped.load(URLRequest(server.url(QStringLiteral("/big?") + c.query)));
    ASSERT_TRUE(pumpUntil([&] { return capEvents.ended(); })) << c.query;
    EXPECT_TRUE(capEvents.log.back().startsWith(c.outcome)) << c.query << " " << capEvents.log.back().left(40).toStdString();
    if (QString(c.outcome) == "error") {
      EXPECT_TRUE(capEvents.errorText.contains("larger than 1024")) << c.query;
    }
  }
}

// A COMPLETE listener may reset the only shared_ptr to its loader; the listener reads data through
// e.target before doing so.
TEST_F(URLLoaderTest, AListenerMayDropTheLoaderOrStartTheNextRequest) {
  // As the sign-in screen does on entry: the completing loader is replaced by a new one.
  auto shared = std::make_shared<URLLoader>();
  QString read;
  shared->addEventListener(Event::COMPLETE, rt::Listener([&](Event& e) {
    read = static_cast<URLLoader*>(e.target)->data;
    shared.reset();
  }, this, "drop"));
  shared->load(URLRequest(server.url("/hello")));
  ASSERT_TRUE(pumpUntil([&] { return shared == nullptr; }));
  EXPECT_EQ(read, QString::fromUtf8("h\xC3\xA9llo"));

  // A listener that sends the next request on the same loader.
  int completes = 0;
  // On the first COMPLETE the listener starts a POST on the same loader, and that request
  // completes in turn, so data ends as the echo of "second".
  loader.addEventListener(Event::COMPLETE, rt::Listener([&](Event&) {
    if (++completes == 1) loader.load(post(server.url("/echo"), "second"));
  }, this, "chain"));
  loader.load(URLRequest(server.url("/hello")));
  ASSERT_TRUE(pumpUntil([&] { return completes == 2; }));
  EXPECT_EQ(loader.data, "got:second");
}

// As on the platform, a request under way keeps its loader: dropped by the game (the sign-in
// screen replaces the shared one), it still completes to its listeners.
TEST_F(URLLoaderTest, ALoaderDroppedWhileBusyStillCompletesToItsListeners) {
  auto dropped = std::make_shared<URLLoader>();
  Events droppedEvents(*dropped);
  dropped->load(URLRequest(server.url("/hold")));
  ASSERT_TRUE(pumpUntil([&] { return server.holdsStarted() == 1; }));
  // Even after the last external shared_ptr is reset, something keeps the busy loader alive until
  // its request ends, and the weak_ptr expires only after "complete late".
  const std::weak_ptr<URLLoader> weak = dropped;
  dropped.reset();
  EXPECT_FALSE(weak.expired());
  server.release();
  ASSERT_TRUE(pumpUntil([&] { return droppedEvents.ended(); }));
  EXPECT_EQ(droppedEvents.log, QStringList({"status 200", "complete late"}));
  EXPECT_TRUE(weak.expired()) << "let go once its request is over";

  // Closed, it is let go at once.
  auto closed = std::make_shared<URLLoader>();
  closed->load(URLRequest(server.url("/hello")));
  const std::weak_ptr<URLLoader> weakClosed = closed;
  // A loader that is closed before it is dropped is freed as soon as its last owner lets go.
  closed->close();
  closed.reset();
  EXPECT_TRUE(weakClosed.expired());
}

// A non-HTTP address throws SecurityError from load itself, and the loader does not become busy.
TEST_F(URLLoaderTest, OnlyHttpAddressesCanBeLoaded) {
  EXPECT_THROW(loader.load(URLRequest("file:///etc/passwd")), rt::SecurityError);
  EXPECT_FALSE(loader.busy());
}

}  // namespace
