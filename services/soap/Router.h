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

  void add(soap::Service service, const QString& requestName, Handler handler);
  // The handler for a request read by RequestReader (so the name is known); never null.
  const Handler& find(soap::Service service, const QString& requestName) const;
  QSet<QString> names(soap::Service service) const;

 private:
  QHash<QString, Handler> security_, game_;
};

}  // namespace services
