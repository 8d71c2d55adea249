#pragma once
// The HTTP side: cpp-httplib serving the two endpoint paths with POST. Bodies over 256 KiB are
// refused before they are read into memory, with the same SOAP Fault as any other bad request.

#include "envelope/Envelope.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace services {

struct HttpReply {
  int status = 200;
  QByteArray body;
};

class HttpServer {
 public:
  using Handler = std::function<HttpReply(soap::Service, const std::string& body)>;
  // Called for a request that never reached the handler (too large, or a server error).
  using Fault = std::function<HttpReply(const QString& reason, bool clientFault)>;

  HttpServer(Handler handler, Fault fault);
  ~HttpServer();

  // Binds to host:port (port 0: any free port). Returns the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); returns false when serving could not start.
  bool run();
  void stop();
  // Blocks until the server accepts connections (after run() has been called on another thread).
  void waitUntilReady();

 private:
  std::unique_ptr<httplib::Server> server_;
  int listening_ = -1;  // the listening socket, once bound
};

}  // namespace services
