#pragma once
// Reads a request body into the one request element of a SOAP 1.1 envelope, or says why it
// cannot: too large, not well-formed, a DOCTYPE, not an envelope, or an unknown request element.

#include "soap/Envelope.h"

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace services {

struct Request {
  soap::Service service;
  QString ns;    // the service namespace
  QString name;  // the request element's local name, such as "LoginRq"
  QDomDocument doc;
  QDomElement element;

  // Text of the first child element `child` in the service namespace; "" when missing.
  QString value(const QString& child) const;
  // All child elements `name` in the service namespace, in document order.
  QList<QDomElement> records(const QString& name) const;
  // Text of the first child `child` of a record; "" when missing.
  QString value(const QDomElement& record, const QString& child) const;
};

struct ReadResult {
  std::optional<Request> request;
  QString fault;  // why the request was refused, when `request` is empty
};

class RequestReader {
 public:
  static constexpr qsizetype kMaxBody = 256 * 1024;

  // `domain`: the namespace domain; `known`: the request element names of each service.
  RequestReader(const QString& domain, QSet<QString> securityRequests, QSet<QString> gameRequests);

  ReadResult read(soap::Service service, QByteArrayView body) const;

 private:
  QString envelopeNs_, securityNs_, gameNs_;
  QSet<QString> securityRequests_, gameRequests_;
};

}  // namespace services
