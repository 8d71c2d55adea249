#include "xml/XML.h"

#include "soap/SafeXml.h"
#include "utils/Errors.h"

#include <QDomNamedNodeMap>
#include <QHash>
#include <QXmlStreamReader>

#include <optional>

namespace rt {

namespace {

// QDom drops xmlns attributes when it parses with namespaces. The declarations are kept as
// attributes in a namespace of our own, which the writer turns back into xmlns attributes and
// nothing else shows.
const QString declNs = QStringLiteral("urn:torvex:xml-namespace-declaration");
const QString declPrefix = QStringLiteral("tvxdecl");
const QString defaultKey = QStringLiteral("xmlns");  // the default namespace (a prefix cannot be "xmlns")
const QString xmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");

bool isDecl(const QDomAttr& a) { return a.namespaceURI() == declNs; }

QString localOf(const QDomNode& n) {
  const QString local = n.localName();
  return local.isEmpty() ? n.nodeName() : local;  // nodes made without namespaces have no local name
}

void addDecl(QDomElement& e, const QString& prefix, const QString& uri) {
  const QString key = prefix.isEmpty() ? defaultKey : prefix;
  e.setAttributeNS(declNs, declPrefix + QLatin1Char(':') + key, uri);
}

// Declarations written on element e: prefix ("" for the default) -> URI.
QList<QPair<QString, QString>> declsOf(const QDomElement& e) {
  QList<QPair<QString, QString>> out;
  const QDomNamedNodeMap attrs = e.attributes();
  for (int i = 0; i < attrs.count(); ++i) {
    const QDomAttr a = attrs.item(i).toAttr();
    if (!isDecl(a)) continue;
    const QString key = a.localName();
    out.append({key == defaultKey ? QString() : key, a.value()});
  }
  return out;
}

template <class Fn>
void forEachElement(const QDomElement& root, Fn&& fn) {
  // Pre-order, iteratively: a hostile reply may nest deeply.
  QDomElement e = root;
  while (!e.isNull()) {
    fn(e);
    QDomElement next = e.firstChildElement();
    if (next.isNull()) {
      QDomElement up = e;
      while (!up.isNull() && up != root) {
        next = up.nextSiblingElement();
        if (!next.isNull()) break;
        up = up.parentNode().toElement();
      }
      if (up.isNull() || up == root) next = QDomElement();
    }
    e = next;
  }
}

// Copies the namespace declarations of the text onto the parsed elements (both in document order).
void keepDeclarations(const QByteArray& bytes, QDomDocument& doc) {
  QXmlStreamReader reader(bytes);
  std::vector<QXmlStreamNamespaceDeclarations> decls;
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement) decls.push_back(reader.namespaceDeclarations());
  std::size_t i = 0;
  forEachElement(doc.documentElement(), [&](QDomElement& e) {
    if (i >= decls.size()) return;
    for (const auto& d : decls[i]) addDecl(e, d.prefix().toString(), d.namespaceUri().toString());
    ++i;
  });
}

QString escape(const QString& s, bool attribute) {
  QString out;
  out.reserve(s.size() + 8);
  for (const QChar c : s) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '\r': out += QLatin1String("&#xD;"); break;
      case '"':
        out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
        break;
      case '\n':
        out += attribute ? QLatin1String("&#xA;") : QLatin1String("\n");
        break;
      case '\t':
        out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
        break;
      default: out += c;
    }
  }
  return out;
}

using Scope = QHash<QString, QString>;  // prefix ("" for the default) -> URI in scope

void write(QString& out, const QDomNode& node, Scope scope) {
  if (node.isElement()) {
    const QDomElement e = node.toElement();
    QString decls, attrs;
    auto declare = [&](const QString& prefix, const QString& uri) {
      if (prefix == QLatin1String("xml")) return;
      if (scope.value(prefix) == uri && (scope.contains(prefix) || uri.isEmpty())) return;
      scope.insert(prefix, uri);
      decls += prefix.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + prefix + QStringLiteral("=\"");
      decls += escape(uri, true) + QLatin1Char('"');
    };
    for (const auto& [prefix, uri] : declsOf(e)) declare(prefix, uri);
    const QString prefix = e.prefix();
    declare(prefix, e.namespaceURI());
    const QString tag = prefix.isEmpty() ? localOf(e) : prefix + QLatin1Char(':') + localOf(e);

    const QDomNamedNodeMap map = e.attributes();
    int generated = 0;
    for (int i = 0; i < map.count(); ++i) {
      const QDomAttr a = map.item(i).toAttr();
      if (isDecl(a)) continue;
      QString name = localOf(a);
      const QString ns = a.namespaceURI();
      if (!ns.isEmpty()) {
        QString p = a.prefix();
        if (p.isEmpty()) p = scope.key(ns, QStringLiteral("ns%1").arg(++generated));
        if (p.isEmpty()) p = QStringLiteral("ns%1").arg(++generated);  // the default does not apply to attributes
        declare(p, ns);
        name = p + QLatin1Char(':') + name;
      }
      attrs += QLatin1Char(' ') + name + QStringLiteral("=\"") + escape(a.value(), true) + QLatin1Char('"');
    }

    out += QLatin1Char('<') + tag + decls + attrs;
    if (!e.hasChildNodes()) {
      out += QStringLiteral("/>");
      return;
    }
    out += QLatin1Char('>');
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) write(out, c, scope);
    out += QStringLiteral("</") + tag + QLatin1Char('>');
  } else if (node.isText() || node.isCDATASection()) {
    out += escape(node.nodeValue(), false);
  } else if (node.isComment()) {
    out += QStringLiteral("<!--") + node.nodeValue() + QStringLiteral("-->");
  } else if (node.isProcessingInstruction()) {
    const auto pi = node.toProcessingInstruction();
    out += QStringLiteral("<?") + pi.target() + QLatin1Char(' ') + pi.data() + QStringLiteral("?>");
  }
}

void requireElement(const QDomElement& e, const char* what) {
  if (e.isNull()) throw TypeError(std::string("cannot ") + what + " a missing XML element");
}

}  // namespace

XML XML::parse(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QDomDocument doc;
  QString error;
  if (!soap::parseSafe(bytes, doc, &error))
    throw TypeError("XML could not be parsed: " + error.toStdString());
  keepDeclarations(bytes, doc);
  QDomElement root = doc.documentElement();
  if (root.isNull()) throw TypeError("XML could not be parsed: no element");
  return XML(doc, root);
}

XML XML::wrap(const QDomElement& e) const { return e.isNull() ? XML() : XML(doc_, e); }

QString XML::localName() const { return isNull() ? QString() : localOf(element_); }

QString XML::namespaceURI() const { return element_.namespaceURI(); }

Namespace XML::namespaceForPrefix(const QString& prefix) const {
  if (isNull()) return {};
  if (prefix == QLatin1String("xml")) return Namespace(prefix, xmlNs);
  auto declaredOn = [&](const QDomElement& e) -> std::optional<QString> {
    for (const auto& [p, uri] : declsOf(e))
      if (p == prefix) return uri;
    if (e.prefix() == prefix && !e.namespaceURI().isEmpty()) return e.namespaceURI();
    return std::nullopt;
  };
  for (QDomElement e = element_; !e.isNull(); e = e.parentNode().toElement())
    if (auto uri = declaredOn(e)) return Namespace(prefix, *uri);
  std::optional<QString> found;
  forEachElement(element_.ownerDocument().documentElement(), [&](QDomElement& e) {
    if (found) return;
    found = declaredOn(e);
    if (found) return;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count() && !found; ++i) {
      const QDomAttr a = attrs.item(i).toAttr();
      if (!isDecl(a) && a.prefix() == prefix && !a.namespaceURI().isEmpty()) found = a.namespaceURI();
    }
  });
  return found ? Namespace(prefix, *found) : Namespace();
}

XML XML::child(const QString& nsUri, const QString& localName, int index) const {
  if (isNull() || index < 0) return {};
  for (QDomElement c = element_.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.namespaceURI() == nsUri && localOf(c) == localName && index-- == 0) return wrap(c);
  }
  return {};
}

std::vector<XML> XML::children() const {
  std::vector<XML> out;
  for (QDomElement c = element_.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) out.push_back(wrap(c));
  return out;
}

std::vector<XML> XML::children(const QString& nsUri, const QString& localName) const {
  std::vector<XML> out;
  for (QDomElement c = element_.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
    if (c.namespaceURI() == nsUri && localOf(c) == localName) out.push_back(wrap(c));
  return out;
}

std::vector<XML> XML::descendants(const QString& nsUri, const QString& localName) const {
  std::vector<XML> out;
  if (isNull()) return out;
  forEachElement(element_, [&](QDomElement& e) {
    if (e != element_ && e.namespaceURI() == nsUri && localOf(e) == localName) out.push_back(wrap(e));
  });
  return out;
}

int XML::elementCount() const {
  int n = 0;
  for (QDomElement c = element_.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) ++n;
  return n;
}

QString XML::text() const { return isNull() ? QString() : element_.text(); }

void XML::setText(const QString& text) {
  requireElement(element_, "set the text of");
  while (element_.hasChildNodes()) element_.removeChild(element_.firstChild());
  if (!text.isEmpty()) element_.appendChild(element_.ownerDocument().createTextNode(text));
}

void XML::appendChild(const XML& child) {
  requireElement(element_, "append to");
  requireElement(child.element_, "append");
  // Always a copy: the child may belong to another document, or be this element's own ancestor.
  element_.appendChild(element_.ownerDocument().importNode(child.element_, true));
}

void XML::addNamespace(const Namespace& ns) {
  requireElement(element_, "declare a namespace on");
  addDecl(element_, ns.prefix, ns.uri);
}

QString XML::toXMLString() const {
  if (isNull()) return {};
  // Written alone, a part of a document declares every namespace it uses itself.
  QString out;
  write(out, element_, Scope());
  return out;
}

QString XML::toString() const {
  if (isNull()) return {};
  return element_.firstChildElement().isNull() ? text() : toXMLString();
}

}  // namespace rt
