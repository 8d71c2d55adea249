/*
 * Keeps one route table per service and picks it by service alone: Security uses one table and
 * every other service uses the game table.
 */
#include "Router.h"

#include <stdexcept>

namespace services {

// QHash::insert overwrites, so adding a name a second time to the same service replaces its
// earlier route.
void Router::add(soap::Service service, const QString& requestName, Handler handler, Cost cost, Gate gate) {
  (service == soap::Service::Security ? security_ : game_)
      .insert(requestName, {std::move(handler), cost, std::move(gate)});
}

const Router::Route& Router::find(soap::Service service, const QString& requestName) const {
  const auto& table = service == soap::Service::Security ? security_ : game_;
  const auto it = table.constFind(requestName);
  if (it == table.constEnd()) throw std::logic_error("no handler for a known request");
  return *it;
}

QSet<QString> Router::names(soap::Service service) const {
  const auto& table = service == soap::Service::Security ? security_ : game_;
  return QSet<QString>(table.keyBegin(), table.keyEnd());
}

}  // namespace services
