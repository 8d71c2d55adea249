#include "RequestReader.h"

#include "soap/SafeXml.h"

namespace services {

QString Request::value(const QString& child) const { return value(element, child); }

QString Request::value(const QDomElement& record, const QString& child) const {
  return soap::text(record, ns, {child});
}

QList<QDomElement> Request::records(const QString& name) const {
  return soap::children(element, ns, name);
}

RequestReader::RequestReader(const QString& domain, QSet<QString> securityRequests,
                             QSet<QString> gameRequests)
    : envelopeNs_(soap::envelopeNamespace()),
      securityNs_(soap::serviceNamespace(soap::Service::Security, domain)),
      gameNs_(soap::serviceNamespace(soap::Service::Game, domain)),
      securityRequests_(std::move(securityRequests)),
      gameRequests_(std::move(gameRequests)) {}

ReadResult RequestReader::read(soap::Service service, QByteArrayView body) const {
  ReadResult result;
  if (body.size() > kMaxBody) {
    result.fault = QStringLiteral("The request is larger than 256 KiB.");
    return result;
  }
  Request r;
  r.service = service;
  r.ns = service == soap::Service::Security ? securityNs_ : gameNs_;
  QString error;
  if (!soap::parseSafe(body, r.doc, &error)) {
    result.fault = error.startsWith(QLatin1String("DOCTYPE"))
                       ? QStringLiteral("A DOCTYPE is not accepted.")
                       : QStringLiteral("The request is not well-formed XML.");
    return result;
  }
  const QDomElement bodyElement = soap::body(r.doc, envelopeNs_);
  if (bodyElement.isNull()) {
    result.fault = QStringLiteral("The request is not a SOAP 1.1 envelope.");
    return result;
  }
  const QDomElement request = bodyElement.firstChildElement();
  if (request.isNull() || !request.nextSiblingElement().isNull()) {
    result.fault = QStringLiteral("The Body must hold exactly one request element.");
    return result;
  }
  const QSet<QString>& known =
      service == soap::Service::Security ? securityRequests_ : gameRequests_;
  if (request.namespaceURI() != r.ns || !known.contains(request.localName())) {
    result.fault = QStringLiteral("Unknown request element.");
    return result;
  }
  r.name = request.localName();
  r.element = request;
  result.request = std::move(r);
  return result;
}

}  // namespace services
