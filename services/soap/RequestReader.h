#pragma once
// Reads a request body into the one request element of a SOAP 1.1 envelope, or says why it
// cannot: too large, not well-formed, a DOCTYPE, nested too deeply, too many attributes on an
// element (rt::kMaxXmlAttributes) or any inside the Body, too many elements in the Body, not an
// envelope, or an unknown request element. Every check costs time linear in the body, and the
// tree memory linear in it.
//
// The body is read with QXmlStreamReader into a small tree of its own rather than a DOM:
// values are kept exactly as sent (QDom of Qt 6.4 drops text made only of blanks, and a player
// may be called "  "), and no DOCTYPE gets past the first token.

#include "envelope/Envelope.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace services {

// One element: its namespace URI, local name, the text directly inside it and its child elements.
struct Node {
  QString ns;
  QString name;
  QString text;
  std::vector<Node> children;

  // The first child element (ns, name), or null.
  const Node* child(const QString& childNs, const QString& childName) const;
  // All child elements (ns, name), in document order.
  std::vector<const Node*> all(const QString& childNs, const QString& childName) const;
};

struct Request {
  soap::Service service;
  QString ns;    // the service namespace
  QString name;  // the request element's local name, such as "LoginRq"
  Node element;  // the request element
  QString client;  // the client's address, for the slow requests (the sign-in throttle counts by it)

  // Text of the first child `child` (service namespace) of the request; "" when missing.
  QString value(const QString& child) const { return value(element, child); }
  // Text of the first child `child` of a record; "" when missing.
  QString value(const Node& record, const QString& child) const;
  // All child elements `name` of the request, in document order.
  std::vector<const Node*> records(const QString& recordName) const { return element.all(ns, recordName); }
};

struct ReadResult {
  std::optional<Request> request;
  QString fault;  // why the request was refused, when `request` is empty
};

class RequestReader {
 public:
  static constexpr qsizetype kMaxBody = 256 * 1024;
  static constexpr int kMaxDepth = 32;
  // In the Body: a request names at most four players and the categories chosen.
  static constexpr int kMaxElements = 1024;

  // `domain`: the namespace domain; then the request element names each service knows.
  RequestReader(const QString& domain, QSet<QString> securityRequests, QSet<QString> gameRequests);

  ReadResult read(soap::Service service, QByteArrayView body) const;

 private:
  QString envelopeNs_, securityNs_, gameNs_;
  QSet<QString> securityRequests_, gameRequests_;
};

}  // namespace services
