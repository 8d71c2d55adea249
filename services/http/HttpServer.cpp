#include "HttpServer.h"

#include "soap/RequestReader.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

namespace services {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kMaxHeader = 16 * 1024;
constexpr std::size_t kMaxBody = std::size_t(RequestReader::kMaxBody);
constexpr std::size_t kBodyBudget = std::size_t(32) << 20;
constexpr auto kRequestTime = 10s;  // from a request's first byte to its last
constexpr auto kIdleTime = 5s;      // a kept-alive connection waiting for its next request
constexpr auto kWriteTime = 10s;    // for the client to take a reply
constexpr auto kLingerTime = 2s;    // reading what a refused client still sends, so it sees the reply
constexpr auto kDrainTime = 1500ms;
constexpr auto kSweepEvery = 250ms;
constexpr std::size_t kReadChunk = 8192;

const QString kTooLarge = QStringLiteral("The request is larger than 256 KiB.");
const QString kBusy = QStringLiteral("The server is busy. Please try again.");

// A request body in a string that grows as its bytes arrive. (string_body reserves the whole
// declared length once the headers are read, before the client has sent a byte of it.)
struct GrowingBody {
  using value_type = std::string;
  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}
    void init(const boost::optional<std::uint64_t>&, beast::error_code& ec) { ec = {}; }
    template <class Buffers>
    std::size_t put(const Buffers& buffers, beast::error_code& ec) {
      ec = {};
      std::size_t n = 0;
      for (const auto b : beast::buffers_range_ref(buffers)) {
        body_.append(static_cast<const char*>(b.data()), b.size());
        n += b.size();
      }
      return n;
    }
    void finish(beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

// The one coding the services read is chunked, alone: another one before it would be ignored.
bool chunkedOnly(const http::fields& fields) {
  const auto [first, last] = fields.equal_range(http::field::transfer_encoding);
  return first != last && std::next(first) == last && beast::iequals(first->value(), "chunked");
}

// Bytes held by the bodies being read or handled now, across all connections.
class BodyBudget {
 public:
  bool take(std::size_t n) {
    std::size_t used = used_.load();
    do {
      if (used + n > kBodyBudget) return false;
    } while (!used_.compare_exchange_weak(used, used + n));
    return true;
  }
  void give(std::size_t n) { used_.fetch_sub(n); }

 private:
  std::atomic<std::size_t> used_{0};
};

class Session;

// What every connection shares.
struct Shared {
  HttpServer::Handler handler;
  HttpServer::Fault fault;
  BodyBudget budget;  // before the loops: their sessions give back to it as they go
};

// One event loop and the connections it serves; everything in it runs on its one thread.
struct Loop {
  std::unordered_set<Session*> sessions;  // before the context: its handlers own sessions
  asio::io_context context{1};
  asio::steady_timer sweeper{context};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  bool stopping = false;

  void sweep();
  void stop();
};

std::optional<soap::Service> serviceAt(std::string_view target) {
  target = target.substr(0, target.find('?'));
  for (const auto service : {soap::Service::Security, soap::Service::Game}) {
    if (target == soap::endpointPath(service).toStdString()) return service;
  }
  return std::nullopt;
}

}  // namespace

struct HttpServer::Impl : Shared {
  std::vector<std::unique_ptr<Loop>> loops;
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> acceptRetry;
  std::size_t next = 0;

  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, stopping = false;
  unsigned running = 0;

  void accept();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Shared& server, Loop& loop, tcp::socket socket)
      : server_(server), loop_(loop), socket_(std::move(socket)) {
    loop_.sessions.insert(this);
    beast::error_code ec;
    const auto peer = socket_.remote_endpoint(ec);
    if (!ec) client_ = peer.address().to_string();
  }
  ~Session() {
    loop_.sessions.erase(this);
    releaseBody();
  }

  void start() { awaitRequest(); }

  void sweep(SteadyClock::time_point now) {
    if (state_ != State::Handling && state_ != State::Closed && now > deadline_) close();
  }

  // The server stops: requests in hand are answered, then closed; the rest closed now.
  void stop() {
    if (state_ == State::Idle || state_ == State::Reading || state_ == State::Lingering) close();
  }

 private:
  enum class State { Idle, Reading, Handling, Writing, Lingering, Closed };
  enum class After { KeepAlive, Close, Linger };

  void setState(State s, SteadyClock::duration limit) {
    state_ = s;
    deadline_ = SteadyClock::now() + limit;
  }

  std::string_view buffered() const {
    const auto data = buffer_.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  void awaitRequest() {
    if (loop_.stopping) return close();
    parser_.emplace();
    parser_->header_limit(kMaxHeader);
    parser_->body_limit(kMaxBody);
    if (buffer_.size() > 0) {  // pipelined: the next request is here already
      setState(State::Reading, kRequestTime);
      return readHeader(0);
    }
    setState(State::Idle, kIdleTime);
    socket_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->close();
                              self->buffer_.commit(n);
                              self->setState(State::Reading, kRequestTime);
                              self->readHeader(0);
                            });
  }

  // Reads until the blank line that ends the headers; `searched` bytes have no end in them, and
  // no line ended by LF alone.
  void readHeader(std::size_t searched) {
    const std::string_view data = buffered();
    const std::size_t end = data.find("\r\n\r\n", searched > 3 ? searched - 3 : 0);
    // Such a line is refused at once: waiting for a CR LF CR LF that never comes holds the
    // client for nothing.
    const std::string_view head = data.substr(0, end == std::string_view::npos ? data.size() : end + 4);
    for (std::size_t lf = head.find('\n', searched); lf != std::string_view::npos; lf = head.find('\n', lf + 1)) {
      if (lf == 0 || head[lf - 1] != '\r')
        return refuse(400, QStringLiteral("A header line does not end with CR LF."));
    }
    if (end != std::string_view::npos) return onHeader(end + 4);
    if (data.size() >= kMaxHeader)
      return refuse(431, QStringLiteral("The request headers are larger than 16 KiB."));
    const std::size_t have = data.size();
    socket_.async_read_some(buffer_.prepare(std::min(kReadChunk, kMaxHeader - have)),
                            [self = shared_from_this(), have](beast::error_code ec, std::size_t n) {
                              if (ec) return self->close();
                              self->buffer_.commit(n);
                              self->readHeader(have);
                            });
  }

  void onHeader(std::size_t headerEnd) {
    const std::string_view header = buffered().substr(0, headerEnd);
    // A folded line could carry a second value past a proxy's eyes: refused, as RFC 9112 allows.
    if (header.find("\r\n ") != std::string_view::npos || header.find("\r\n\t") != std::string_view::npos)
      return refuse(400, QStringLiteral("Folded header lines are not accepted."));
    beast::error_code ec;
    parser_->put(asio::buffer(header.data(), header.size()), ec);
    buffer_.consume(headerEnd);
    if (ec == http::error::header_limit)
      return refuse(431, QStringLiteral("The request headers are larger than 16 KiB."));
    if (ec == http::error::body_limit) return refuse(500, kTooLarge);  // by its Content-Length
    if (ec == http::error::bad_content_length || ec == http::error::bad_transfer_encoding)
      return refuse(400, QStringLiteral("The length of the request body is not clear."));
    if (ec || !parser_->is_header_done()) return refuse(400, QStringLiteral("The request is not valid HTTP."));

    const auto& request = parser_->get();
    const std::size_t hosts = request.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && request.version() >= 11))
      return refuse(400, QStringLiteral("The request needs one Host header."));
    const auto service = serviceAt(std::string_view(request.target().data(), request.target().size()));
    if (!service) return refuse(404, QStringLiteral("No service answers at this path."));
    if (request.method() != http::verb::post)
      return refuse(405, QStringLiteral("The services answer POST only."));
    if (request.count(http::field::transfer_encoding) && !chunkedOnly(request))
      return refuse(400, QStringLiteral("The length of the request body is not clear."));
    const auto length = parser_->content_length();
    if (!parser_->chunked() && !length)
      return refuse(411, QStringLiteral("The request needs a Content-Length."));
    if (length && *length > kMaxBody) return refuse(500, kTooLarge);
    service_ = *service;

    if (beast::iequals(request[http::field::expect], "100-continue") && !parser_->is_done()) {
      static const std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                               [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (ec) return self->close();
                                 self->readBody();
                               });
    }
    readBody();
  }

  // Reads the body as it comes, parsing what is here at once: most bodies arrive with their
  // headers.
  void readBody() {
    beast::error_code ec;
    while (!parser_->is_done() && buffer_.size() > 0) {
      if (!reserveBody(buffer_.size())) return refuse(500, kBusy, false);
      const std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) ec = {};
      if (ec || used == 0) break;
    }
    if (ec || parser_->is_done()) return onBody(ec);
    const std::size_t room = buffer_.max_size() - buffer_.size();
    if (room == 0) return refuse(400, QStringLiteral("The request body is not valid HTTP."));
    socket_.async_read_some(buffer_.prepare(std::min(kReadChunk, room)),
                            [self = shared_from_this()](beast::error_code e, std::size_t n) {
                              if (e) return self->close();
                              self->buffer_.commit(n);
                              self->readBody();
                            });
  }

  // The budget covers the body's buffer, which grows as bytes arrive (doubling, so that a large
  // body is copied few times): a client that sends nothing holds nothing, whatever it announced.
  bool reserveBody(std::size_t incoming) {
    std::string& body = parser_->get().body();
    const std::size_t need = std::min(body.size() + incoming, kMaxBody);
    if (need <= reserved_) return true;
    const std::size_t size = std::min(std::max(need, 2 * reserved_), kMaxBody);
    if (!server_.budget.take(size - reserved_)) return false;
    reserved_ = size;
    std::string grown;  // a fresh string takes exactly the capacity asked for
    grown.reserve(size);
    grown.append(body);
    body.swap(grown);
    return true;
  }

  void onBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(500, kTooLarge);
    if (ec) return refuse(400, QStringLiteral("The request body is not valid HTTP."));
    handle();
  }

  void handle() {
    auto& request = parser_->get();
    keepAlive_ = request.keep_alive();
    version_ = request.version();
    const std::string body = std::move(request.body());
    parser_.reset();
    state_ = State::Handling;
    busy_.emplace(loop_.context.get_executor());  // the loop runs on until the reply is out
    auto respond = [self = shared_from_this()](HttpReply reply) {
      asio::dispatch(self->loop_.context, [self, reply = std::move(reply)]() mutable {
        self->write(std::move(reply), After::KeepAlive);
      });
    };
    try {
      server_.handler(service_, body, client_, std::move(respond));
    } catch (const std::exception&) {
      if (state_ == State::Handling)
        write(server_.fault(QStringLiteral("The service failed on this request."), false), After::Close);
    }
    releaseBody();
  }

  // Refuses the request with a SOAP Fault and this status; the connection then closes.
  void refuse(int status, const QString& reason, bool clientFault = true) {
    parser_.reset();  // what was read of the body goes with the budget it held
    HttpReply reply = server_.fault(reason, clientFault);
    reply.status = status;
    write(std::move(reply), After::Linger);
  }

  void write(HttpReply reply, After after) {
    busy_.reset();
    releaseBody();
    if (state_ == State::Closed) return;
    if (after == After::KeepAlive && (!keepAlive_ || loop_.stopping)) after = After::Close;
    replyBody_ = std::move(reply.body);
    response_.emplace(http::int_to_status(unsigned(reply.status)), version_);
    response_->set(http::field::content_type, "text/xml; charset=utf-8");
    if (reply.status == 405) response_->set(http::field::allow, "POST");
    response_->keep_alive(after == After::KeepAlive);
    response_->body() = {replyBody_.constData(), std::size_t(replyBody_.size())};
    response_->prepare_payload();
    setState(State::Writing, kWriteTime);
    http::async_write(socket_, *response_,
                      [self = shared_from_this(), after](beast::error_code ec, std::size_t) {
                        self->response_.reset();
                        self->replyBody_.clear();
                        if (ec) return self->close();
                        if (after == After::KeepAlive) return self->awaitRequest();
                        if (after == After::Linger) return self->linger();
                        beast::error_code ignored;
                        self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                        self->close();
                      });
  }

  // Closing with unread data would reset the connection and could destroy the reply before
  // the client reads it; so the rest is read and dropped for a while first.
  void linger() {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    if (state_ != State::Lingering) setState(State::Lingering, kLingerTime);
    if (loop_.stopping) return close();
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              self->linger();
                            });
  }

  void close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    busy_.reset();
    beast::error_code ignored;
    socket_.close(ignored);
  }

  void releaseBody() {
    if (reserved_) server_.budget.give(std::exchange(reserved_, 0));
  }

  Shared& server_;
  Loop& loop_;
  tcp::socket socket_;
  std::string client_;
  beast::flat_buffer buffer_{kMaxHeader};
  std::optional<http::request_parser<GrowingBody>> parser_;
  std::optional<http::response<http::span_body<const char>>> response_;
  QByteArray replyBody_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> busy_;
  State state_ = State::Idle;
  SteadyClock::time_point deadline_;
  soap::Service service_ = soap::Service::Game;
  bool keepAlive_ = false;
  unsigned version_ = 11;
  std::size_t reserved_ = 0;
};

void Loop::sweep() {
  sweeper.expires_after(kSweepEvery);
  sweeper.async_wait([this](beast::error_code ec) {
    if (ec || stopping) return;
    const auto now = SteadyClock::now();
    // close() only cancels; the sessions leave the set later, from their own handlers.
    for (Session* s : sessions) s->sweep(now);
    sweep();
  });
}

void Loop::stop() {
  stopping = true;
  sweeper.cancel();
  for (Session* s : sessions) s->stop();
  work.reset();
}

}  // namespace

void HttpServer::Impl::accept() {
  Loop& target = *loops[next];
  next = (next + 1) % loops.size();
  acceptor->async_accept(target.context, [this, &target](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
    if (ec) {
      // Out of descriptors, most likely: wait a little instead of spinning on the error.
      acceptRetry->expires_after(100ms);
      acceptRetry->async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    socket.set_option(tcp::no_delay(true), ec);
    asio::post(target.context, [this, &target, socket = std::move(socket)]() mutable {
      if (!target.stopping) std::make_shared<Session>(*this, target, std::move(socket))->start();
    });
    accept();
  });
}

HttpServer::HttpServer(Handler handler, Fault fault, unsigned threads) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->fault = std::move(fault);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < threads; ++i) impl_->loops.push_back(std::make_unique<Loop>());
  impl_->acceptor.emplace(impl_->loops[0]->context);
  impl_->acceptRetry.emplace(impl_->loops[0]->context);
}

HttpServer::~HttpServer() {
  stop();
  // The acceptor and the timer belong to the first loop: they go before it does.
  impl_->acceptor.reset();
  impl_->acceptRetry.reset();
}

int HttpServer::bind(const std::string& host, int port) {
  beast::error_code ec;
  auto address = asio::ip::make_address(host, ec);
  if (ec) {
    tcp::resolver resolver(impl_->loops[0]->context);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) return -1;
    address = found.begin()->endpoint().address();
  }
  auto& a = *impl_->acceptor;
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  // SO_REUSEADDR alone: a second server on a busy port fails to bind, as it should.
  if (a.is_open()) a.close(ec);
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    a.close(ec);
    return -1;
  }
  return a.local_endpoint().port();
}

bool HttpServer::run() {
  auto& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    if (s.started || s.stopping || !s.acceptor->is_open()) return false;
    s.started = true;
    s.running = unsigned(s.loops.size());
  }
  for (auto& loop : s.loops) {
    loop->work.emplace(loop->context.get_executor());
    asio::post(loop->context, [l = loop.get()] { l->sweep(); });
  }
  asio::post(s.loops[0]->context, [&s] { s.accept(); });
  s.changed.notify_all();

  const auto serve = [&s](Loop& loop) {
    loop.context.run();
    std::lock_guard lock(s.mutex);
    --s.running;
    s.changed.notify_all();
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < s.loops.size(); ++i) threads.emplace_back(serve, std::ref(*s.loops[i]));
  serve(*s.loops[0]);
  for (auto& t : threads) t.join();
  return true;
}

void HttpServer::stop() {
  auto& s = *impl_;
  std::unique_lock lock(s.mutex);
  if (!s.stopping) {
    s.stopping = true;
    if (!s.started) {
      beast::error_code ignored;
      s.acceptor->close(ignored);
      return;
    }
    asio::post(s.loops[0]->context, [&s] {
      beast::error_code ignored;
      s.acceptor->close(ignored);
      s.acceptRetry->cancel();
    });
    for (auto& loop : s.loops) asio::post(loop->context, [l = loop.get()] { l->stop(); });
  }
  if (!s.changed.wait_for(lock, kDrainTime, [&s] { return s.running == 0; })) {
    for (auto& loop : s.loops) loop->context.stop();
    s.changed.wait(lock, [&s] { return s.running == 0; });
  }
}

void HttpServer::waitUntilReady() {
  auto& s = *impl_;
  std::unique_lock lock(s.mutex);
  s.changed.wait_for(lock, 5s, [&s] { return s.started || s.stopping; });
}

}  // namespace services
