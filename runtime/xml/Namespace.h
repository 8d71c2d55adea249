#pragma once
// A namespace: a URI and the prefix it is written with (empty for a namespace looked up by URI
// alone, which matches elements whatever prefix they carry).

#include <QString>

namespace rt {

class Namespace {
 public:
  Namespace() = default;
  explicit Namespace(QString uri) : uri(std::move(uri)) {}
  Namespace(QString prefix, QString uri) : prefix(std::move(prefix)), uri(std::move(uri)) {}

  QString prefix;
  QString uri;

  // Not found by a lookup: no URI.
  bool isNull() const { return uri.isEmpty(); }
  // The URI, as the debug log shows a namespace.
  QString toString() const { return uri; }
  bool operator==(const Namespace& o) const { return prefix == o.prefix && uri == o.uri; }
};

}  // namespace rt
