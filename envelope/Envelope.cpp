/*
 * Builds SOAP 1.1 request envelopes as text, parses them into QDom documents, and finds elements
 * in requests and replies. requestTemplate writes an envelope whose value elements are empty.
 * fromTemplate parses it through parseSafe, and setText and appendRecord then fill the returned
 * document in place. Replies are walked from body or payload downward with child, children and
 * text. These match a namespace URI plus a local name, while namespaceForPrefix is the one lookup
 * that goes by prefix.
 */
#include "Envelope.h"

#include "xml/SafeXml.h"
#include "torvex/BuildSettings.h"

namespace soap {

QString envelopeNamespace() { return QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"); }

QString defaultDomain() { return QString::fromUtf8(torvex::build::namespaceDomain); }

QString serviceNamespace(Service service, const QString& domain) {
  // Every value other than Service::Security takes the GameEngine path, and endpointPath and
  // requestPrefix follow the same rule.
  const char* path = service == Service::Security
                         ? "/services/security-services/2015-01-05/SecurityManager"
                         : "/services/common-services/2015-01-05/GameEngine";
  return QStringLiteral("http://") + domain + QLatin1String(path);
}

QString endpointPath(Service service) {
  return service == Service::Security
             ? QStringLiteral("/SecurityManager20150105/SecurityManager20150105")
             : QStringLiteral("/GameEngine20150105/GameEngine20150105");
}

QString requestPrefix(Service service) {
  return service == Service::Security ? QStringLiteral("sec") : QStringLiteral("gam");
}

QString requestTemplate(Service service, const QString& requestName, const QStringList& children,
                        const QString& domain) {
  const QString p = requestPrefix(service);
  // The multi-argument arg fills %1, %2 and %3 in one pass, so a % inside the namespace is not
  // substituted again. Only the namespace is escaped, since it sits in an attribute; requestName
  // and the children are written as given and must be valid XML names.
  QString t = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"%1\" xmlns:%2=\"%3\">"
                             "<soapenv:Header/><soapenv:Body>")
                  .arg(envelopeNamespace(), p, serviceNamespace(service, domain).toHtmlEscaped());
  // For Service::Security with children {"EmailAddress", "Password"} this writes
  // <sec:LoginRq><sec:EmailAddress/><sec:Password/></sec:LoginRq>; with no children it writes
  // <sec:LoginRq/>.
  if (children.isEmpty()) {
    t += QStringLiteral("<%1:%2/>").arg(p, requestName);
  } else {
    t += QStringLiteral("<%1:%2>").arg(p, requestName);
    for (const QString& c : children) t += QStringLiteral("<%1:%2/>").arg(p, c);
    t += QStringLiteral("</%1:%2>").arg(p, requestName);
  }
  t += QStringLiteral("</soapenv:Body></soapenv:Envelope>");
  return t;
}

QDomDocument fromTemplate(const QString& templateText) {
  QDomDocument doc;
  if (!parseSafe(templateText.toUtf8(), doc)) return QDomDocument();
  return doc;
}

QDomElement payload(const QDomDocument& envelope) {
  // The root's own namespace is passed as the envelope namespace, so any root named Envelope with
  // a Body in that same namespace is accepted; a null document gives a null result.
  const QDomElement b = body(envelope, envelope.documentElement().namespaceURI());
  return b.firstChildElement();
}

bool setText(const QDomElement& parent, const QString& ns, const QString& localName,
             const QString& value, int index) {
  QDomElement e = child(parent, ns, localName, index);
  if (e.isNull()) return false;
  while (e.hasChildNodes()) e.removeChild(e.firstChild());
  if (!value.isEmpty()) e.appendChild(e.ownerDocument().createTextNode(value));
  return true;
}

QDomElement appendRecord(QDomElement parent, const QString& ns, const QString& recordName,
                         const QStringList& childNames) {
  QDomDocument doc = parent.ownerDocument();
  // Reuse the parent's prefix so the record reads like the rest of the request.
  const QString prefix = parent.namespaceURI() == ns ? parent.prefix() : QString();
  const auto qualified = [&](const QString& local) {
    return prefix.isEmpty() ? local : prefix + QLatin1Char(':') + local;
  };
  QDomElement record = doc.createElementNS(ns, qualified(recordName));
  for (const QString& c : childNames) record.appendChild(doc.createElementNS(ns, qualified(c)));
  parent.appendChild(record);
  return record;
}

namespace {

// Depth-first search in document order: the element itself, then its attributes, then each child
// subtree in turn. A null string means nothing was found.
QString findPrefix(const QDomElement& e, const QString& prefix) {
  if (e.prefix() == prefix) return e.namespaceURI();
  const QDomNamedNodeMap attrs = e.attributes();
  for (int i = 0; i < attrs.count(); ++i) {
    const QDomAttr a = attrs.item(i).toAttr();
    if (a.prefix() == prefix) return a.namespaceURI();
  }
  for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString found = findPrefix(c, prefix);
    if (!found.isNull()) return found;
  }
  return QString();
}

}  // namespace

QString namespaceForPrefix(const QDomDocument& doc, const QString& prefix) {
  const QDomElement root = doc.documentElement();
  // An empty prefix is refused at once, since unprefixed elements would otherwise match it.
  if (root.isNull() || prefix.isEmpty()) return QStringLiteral("");
  const QString found = findPrefix(root, prefix);
  return found.isNull() ? QStringLiteral("") : found;
}

QDomElement body(const QDomDocument& doc, const QString& envelopeNs) {
  const QDomElement root = doc.documentElement();
  if (root.isNull() || root.namespaceURI() != envelopeNs || root.localName() != "Envelope")
    return QDomElement();
  return child(root, envelopeNs, QStringLiteral("Body"));
}

QDomElement child(const QDomNode& parent, const QString& ns, const QString& localName, int index) {
  if (index < 0) return QDomElement();
  for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    // index is lowered only on matching children. With index 1, the first match sees 1 and lowers
    // it to 0; the second match sees 0 and is returned.
    if (c.localName() == localName && c.namespaceURI() == ns && index-- == 0) return c;
  }
  return QDomElement();
}

QList<QDomElement> children(const QDomNode& parent, const QString& ns, const QString& localName) {
  QList<QDomElement> out;
  for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.localName() == localName && c.namespaceURI() == ns) out.append(c);
  }
  return out;
}

int elementCount(const QDomNode& parent) {
  int n = 0;
  for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) ++n;
  return n;
}

QString text(const QDomNode& parent, const QString& ns, const QStringList& path) {
  QDomNode at = parent;
  for (const QString& step : path) {
    at = child(at, ns, step);
    if (at.isNull()) return QStringLiteral("");
  }
  // With an empty path the text of parent itself is returned, or "" when parent is not an element;
  // text() joins the text of every descendant.
  return at.isNull() ? QStringLiteral("") : at.toElement().text();
}

}  // namespace soap
