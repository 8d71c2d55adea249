#pragma once
// Maps request element names to their handlers, one table per service.

#include "RequestReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace services {

// A reply envelope and its result code (the code is logged, never the envelope).
struct Reply {
  QByteArray body;
  QString code;
};

class Router {
 public:
  using Handler = std::function<Reply(const Request&)>;
  // Slow work (password hashing, files synced to disk) runs on the worker pool.
  enum class Cost { Quick, Slow };
  struct Route {
    Handler handler;
    Cost cost = Cost::Quick;
  };

  void add(soap::Service service, const QString& requestName, Handler handler, Cost cost = Cost::Quick);
  // The route of a request read by RequestReader (so the name is known).
  const Route& find(soap::Service service, const QString& requestName) const;
  QSet<QString> names(soap::Service service) const;

 private:
  QHash<QString, Route> security_, game_;
};

}  // namespace services
