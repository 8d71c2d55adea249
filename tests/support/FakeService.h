#pragma once
// A scripted stand-in for the two services, for replies the real ones never send: each request
// that comes in takes the next scripted reply (body, HTTP status, an optional delay, or held
// until release()). What came in is kept for the test to read.

#include "app/Settings.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace torvex::testing {

struct FakeReply {
  std::string body;
  int status = 200;
  int delayMs = 0;
  bool held = false;  // answered only after release()
};

struct FakeRequest {
  std::string method;
  std::string path;
  std::string contentType;
  bool soapAction = false;
  std::string body;
};

class FakeService {
 public:
  FakeService();
  ~FakeService();

  int port() const { return port_; }
  Settings settings() const;

  void push(FakeReply reply);
  // Lets held replies go.
  void release();
  std::vector<FakeRequest> received() const;
  int receivedCount() const;
  int answeredCount() const;

  // Envelopes as the services write them; `ns` is the reply element's namespace URI and
  // `prefix` the prefix it is written with.
  static std::string envelope(const std::string& inner, const std::string& envelopePrefix = "S");
  static std::string reply(const std::string& ns, const std::string& name, const std::string& code,
                           const std::string& message, const std::string& extra = {},
                           const std::string& prefix = "ns2");
  static std::string security();  // the security service's namespace URI
  static std::string game();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool releasing_ = false;
  std::deque<FakeReply> script_;
  std::vector<FakeRequest> received_;
  int answered_ = 0;
};

// A loopback port where nothing listens.
int refusedPort();

}  // namespace torvex::testing
