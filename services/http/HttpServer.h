#pragma once
// The HTTP side: Boost.Beast on Asio, one event loop per core, serving the two endpoint paths
// with POST. Every size and every wait is bounded while a request is read, so slow, idle or
// hostile clients cost a few kilobytes each and hold up nobody:
//   - headers over 16 KiB in all: 431; a body over 256 KiB (chunked or not): a SOAP Fault, as
//     soon as the limit is passed; a POST with neither Content-Length nor chunking: 411;
//     conflicting or malformed lengths, a coding other than chunked alone, folded header lines,
//     lines ended by LF alone, no Host in HTTP/1.1 or two of them: 400;
//   - a request must arrive whole within 10 s of its first byte, a reply be taken within 10 s,
//     and a kept-alive connection idle for 5 s is closed;
//   - the bodies being read, on all connections together, hold at most 32 MiB, counted as their
//     bytes arrive; past that a request is refused as busy.
// Pipelined requests are answered in order, and a client that half-closes after its request
// still gets the reply. stop() stops accepting, lets requests in hand finish and closes the rest;
// whatever is still open 1.5 s later is cut.

#include "envelope/Envelope.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace services {

struct HttpReply {
  int status = 200;
  QByteArray body;
};

class HttpServer {
 public:
  // Takes the reply of one request; may be called from any thread, once.
  using Respond = std::function<void(HttpReply)>;
  // Called on an I/O thread for each POST to an endpoint. `body` lives only during the call;
  // the reply goes to `respond`, at once or later (from the worker pool).
  using Handler = std::function<void(soap::Service, std::string_view body, const std::string& client,
                                     Respond respond)>;
  // The body for a request refused before it reached the handler (a SOAP Fault).
  using Fault = std::function<HttpReply(const QString& reason, bool clientFault)>;

  // `threads` 0: one event loop per core.
  HttpServer(Handler handler, Fault fault, unsigned threads = 0);
  ~HttpServer();

  // Binds to host:port (port 0: any free port) and listens. Returns the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); returns false when serving could not start.
  bool run();
  // From any thread; returns once the event loops have ended.
  void stop();
  // Blocks until run(), called on another thread, is serving.
  void waitUntilReady();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace services
