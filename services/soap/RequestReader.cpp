#include "RequestReader.h"

#include "xml/SafeXml.h"

#include <QScopeGuard>
#include <QXmlStreamReader>

#include <memory>

namespace services {

const Node* Node::child(const QString& childNs, const QString& childName) const {
  for (const Node& c : children) {
    if (c.name == childName && c.ns == childNs) return &c;
  }
  return nullptr;
}

std::vector<const Node*> Node::all(const QString& childNs, const QString& childName) const {
  std::vector<const Node*> out;
  for (const Node& c : children) {
    if (c.name == childName && c.ns == childNs) out.push_back(&c);
  }
  return out;
}

QString Request::value(const Node& record, const QString& child) const {
  const Node* n = record.child(ns, child);
  return n ? n->text : QString();
}

RequestReader::RequestReader(const QString& domain, QSet<QString> securityRequests,
                             QSet<QString> gameRequests)
    : envelopeNs_(soap::envelopeNamespace()),
      securityNs_(soap::serviceNamespace(soap::Service::Security, domain)),
      gameNs_(soap::serviceNamespace(soap::Service::Game, domain)),
      securityRequests_(std::move(securityRequests)),
      gameRequests_(std::move(gameRequests)) {}

namespace {

enum class Parse { Ok, NotXml, Doctype, TooDeep, TooManyAttributes, Attributes, TooManyElements };

// Builds the element tree of what the operations read: the Envelope, its first Body and all
// of that Body. What lies beside it (a Header and its contents, any other element, text) is
// read but not kept: an element costs the tree far more than its bytes in the body, so the Body
// holds at most kMaxElements and nothing else holds any. Open elements stay put while their
// children are added, so the pointers on the stack stay valid (null: not kept).
Parse parse(QByteArrayView body, const QString& envelopeNs, Node& root) {
  switch (rt::prescan(body)) {
    case rt::Prescan::Fine:
      break;
    case rt::Prescan::TooManyAttributes:
      return Parse::TooManyAttributes;
    case rt::Prescan::Doctype:
      return Parse::Doctype;
    case rt::Prescan::NotXml:
      return Parse::NotXml;
  }
  // One reader per thread: setting one up costs about as much as reading a small request. But
  // clear() keeps the namespace declarations of the elements a document left open (Qt 6.4), to
  // pile up and be searched at every element after: a reader stopped inside a document goes.
  // (It keeps those of an XML declaration too, which the prescan refuses.)
  thread_local std::unique_ptr<QXmlStreamReader> reader;
  if (!reader) reader = std::make_unique<QXmlStreamReader>();
  QXmlStreamReader& xml = *reader;
  const auto dropUnlessReadToTheEnd = qScopeGuard([&] {
    if (xml.tokenType() != QXmlStreamReader::EndDocument) reader.reset();
  });
  xml.clear();
  rt::startReading(xml, body);
  rt::NamespaceScopes scopes;
  std::vector<Node*> open;
  bool seenRoot = false;
  const Node* kept = nullptr;  // the Body
  int inBodyElements = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        return Parse::Doctype;
      case QXmlStreamReader::StartElement: {
        if (int(open.size()) >= RequestReader::kMaxDepth) return Parse::TooDeep;
        scopes.open(xml.namespaceDeclarations());
        const QString* ns = scopes.uri(xml.prefix(), xml.namespaceUri());
        if (!ns) return Parse::NotXml;
        // Inside the Body only values count: an attribute there is a request the services
        // would misread. (Namespace declarations are not attributes to the reader.)
        const bool inBody = open.size() >= 2 && open[1] && open[1] == kept;
        if (inBody && !xml.attributes().isEmpty()) return Parse::Attributes;
        if (inBody && ++inBodyElements > RequestReader::kMaxElements) return Parse::TooManyElements;
        Node* node = nullptr;
        if (open.empty()) {
          if (seenRoot) return Parse::NotXml;
          seenRoot = true;
          node = &root;
        } else if (open.size() == 1 && !kept && *ns == envelopeNs && xml.name() == QLatin1String("Body")) {
          node = &root.children.emplace_back();
          kept = node;
        } else if (inBody) {
          node = &open.back()->children.emplace_back();
        }
        if (node) {
          node->ns = *ns;
          node->name = xml.name().toString();
        }
        open.push_back(node);
        break;
      }
      case QXmlStreamReader::EndElement:
        scopes.close();
        if (!open.empty()) open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Only the values inside the request are read.
        if (open.size() > 2 && open.back()) open.back()->text += xml.text();
        break;
      default:
        break;
    }
  }
  return xml.hasError() || !seenRoot ? Parse::NotXml : Parse::Ok;
}

// Why a body that could not be read was refused; "" when it was read.
QString refusal(Parse parsed) {
  switch (parsed) {
    case Parse::Ok:
      return {};
    case Parse::Doctype:
      return QStringLiteral("A DOCTYPE is not accepted.");
    case Parse::TooDeep:
      return QStringLiteral("The request is nested too deeply.");
    case Parse::TooManyAttributes:
      return QStringLiteral("An element carries too many attributes.");
    case Parse::Attributes:
      return QStringLiteral("Attributes are not accepted on request elements.");
    case Parse::TooManyElements:
      return QStringLiteral("The request holds too many elements.");
    case Parse::NotXml:
      break;
  }
  return QStringLiteral("The request is not well-formed XML.");
}

}  // namespace

ReadResult RequestReader::read(soap::Service service, QByteArrayView body) const {
  ReadResult result;
  if (body.size() > kMaxBody) {
    result.fault = QStringLiteral("The request is larger than 256 KiB.");
    return result;
  }
  Node root;
  result.fault = refusal(parse(body, envelopeNs_, root));
  if (!result.fault.isEmpty()) return result;
  const Node* bodyNode = root.ns == envelopeNs_ && root.name == QLatin1String("Envelope")
                             ? root.child(envelopeNs_, QStringLiteral("Body"))
                             : nullptr;
  if (!bodyNode) {
    result.fault = QStringLiteral("The request is not a SOAP 1.1 envelope.");
    return result;
  }
  if (bodyNode->children.size() != 1) {
    result.fault = QStringLiteral("The Body must hold exactly one request element.");
    return result;
  }
  Node& request = const_cast<Node&>(bodyNode->children.front());
  const QString& ns = service == soap::Service::Security ? securityNs_ : gameNs_;
  const QSet<QString>& known = service == soap::Service::Security ? securityRequests_ : gameRequests_;
  if (request.ns != ns || !known.contains(request.name)) {
    result.fault = QStringLiteral("Unknown request element.");
    return result;
  }
  Request r{service, ns, request.name, std::move(request), {}};
  result.request = std::move(r);
  return result;
}

}  // namespace services
