#include "HttpServer.h"

#include "soap/RequestReader.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace services {

namespace {

// A thread serves one connection at a time (keep-alive included), so the pool is sized for
// many connections rather than for the cores.
constexpr std::size_t kThreads = 96;

void send(httplib::Response& res, const HttpReply& reply) {
  res.status = reply.status;
  res.set_content(reply.body.constData(), std::size_t(reply.body.size()),
                  "text/xml; charset=utf-8");
}

}  // namespace

HttpServer::HttpServer(Handler handler, Fault fault) : server_(std::make_unique<httplib::Server>()) {
  auto& s = *server_;
  s.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  s.set_payload_max_length(std::size_t(RequestReader::kMaxBody));
  s.set_keep_alive_max_count(1000);
  // An idle kept-alive connection (the game between two taps) holds up stop() this long.
  s.set_keep_alive_timeout(1);
  s.set_read_timeout(10, 0);
  s.set_write_timeout(10, 0);
  s.set_tcp_nodelay(true);
  // cpp-httplib also sets SO_REUSEPORT, which lets a second server share a busy port without a
  // word; SO_REUSEADDR alone makes that bind fail as it should.
  s.set_socket_options([this](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening_ = sock;
  });

  for (const auto service : {soap::Service::Security, soap::Service::Game}) {
    const std::string path = soap::endpointPath(service).toStdString();
    s.Post(path, [handler, service](const httplib::Request& req, httplib::Response& res) {
      send(res, handler(service, req.body));
    });
  }
  // A body over the limit gets 413 from cpp-httplib; the game's services answer every refused
  // request with a SOAP Fault instead.
  s.set_error_handler(httplib::Server::HandlerWithResponse(
      [fault](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413) {
          send(res, fault(QStringLiteral("The request is larger than 256 KiB."), true));
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      }));
  s.set_exception_handler([fault](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    send(res, fault(QStringLiteral("The service failed on this request."), false));
  });
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? server_->bind_to_any_port(host)
                              : (server_->bind_to_port(host, port) ? port : -1);
  // cpp-httplib listens with a backlog of 5: a burst of new connections then waits a second
  // for a SYN to be sent again, or is reset. Listening again on Linux just widens the queue.
  if (bound > 0 && listening_ >= 0) ::listen(listening_, SOMAXCONN);
  return bound;
}

bool HttpServer::run() { return server_->listen_after_bind(); }

void HttpServer::stop() {
  if (server_) server_->stop();
}

void HttpServer::waitUntilReady() {
  for (int i = 0; i < 500 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace services
