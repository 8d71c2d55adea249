#pragma once
// Maps request element names to their handlers, one table per service.

#include "RequestReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace services {

// A reply envelope and its result code (the code is logged, never the envelope).
struct Reply {
  QByteArray body;
  QString code;
  // Work the reply need not wait for: run once the reply is handed to the connection.
  std::function<void()> afterReply;
};

class Router {
 public:
  using Handler = std::function<Reply(const Request&)>;
  // Slow work (password hashing, files synced to disk) runs on the worker pool.
  enum class Cost { Quick, Slow };
  // A slow request's refusals that need no slow work (its form, a limit already reached), on
  // the I/O thread before it waits for a worker: a flood past its limit takes no worker from
  // anyone. Nothing is counted here; the handler counts, and refuses what came in meanwhile.
  using Gate = std::function<std::optional<Reply>(const Request&)>;
  struct Route {
    Handler handler;
    Cost cost = Cost::Quick;
    Gate gate;  // may be empty
  };

  void add(soap::Service service, const QString& requestName, Handler handler, Cost cost = Cost::Quick,
           Gate gate = {});
  // The route of a request read by RequestReader (so the name is known).
  const Route& find(soap::Service service, const QString& requestName) const;
  QSet<QString> names(soap::Service service) const;

 private:
  QHash<QString, Route> security_, game_;
};

}  // namespace services
