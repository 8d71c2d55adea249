/*
 * Wraps a Qt DOM element as a namespace-aware XML value. parse runs the text through parseSafe and
 * puts each start tag's namespace declarations back on its element as xmlns attributes, so lookups
 * and output can see them. Lookups walk child elements, matching namespace URI and local name.
 * Descendant and namespace searches use an iterative pre-order walk. Output walks the tree
 * iteratively too, carrying one prefix-to-URI scope per open element, so each namespace is written
 * where it was declared or first used. Mutators throw TypeError on a null element.
 */
#include "xml/XML.h"

#include "xml/SafeXml.h"
#include "utils/Errors.h"

#include <QDomNamedNodeMap>
#include <QHash>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

namespace rt {

namespace {

// Namespace declarations are kept as the DOM keeps them: attributes in the xmlns namespace,
// "xmlns:p" for a prefix and "xmlns" for the default. QDom's own parser drops them.
const QString xmlnsNs = QStringLiteral("http://www.w3.org/2000/xmlns/");
// XML binds the "xml" prefix to this URI itself, so namespaceForPrefix answers it without
// searching, and writeStart never declares it.
const QString xmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// Declarations made by addDecl live in the xmlns namespace; every other attribute is ordinary
// content.
bool isDecl(const QDomAttr& a) { return a.namespaceURI() == xmlnsNs; }

QString localOf(const QDomNode& n) {
  const QString local = n.localName();
  return local.isEmpty() ? n.nodeName() : local;  // nodes made without namespaces have no local name
}

// Prefix "s" gives the attribute "xmlns:s"; the empty prefix gives "xmlns", the default namespace.
void addDecl(QDomElement& e, const QString& prefix, const QString& uri) {
  e.setAttributeNS(xmlnsNs, prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix, uri);
}

// Declarations written on element e: prefix ("" for the default) -> URI.
QList<QPair<QString, QString>> declsOf(const QDomElement& e) {
  QList<QPair<QString, QString>> out;
  const QDomNamedNodeMap attrs = e.attributes();
  for (int i = 0; i < attrs.count(); ++i) {
    const QDomAttr a = attrs.item(i).toAttr();
    // "xmlns" has no prefix and maps to a null prefix (the default); "xmlns:s" has prefix "xmlns"
    // and local name "s", so it maps to "s".
    if (isDecl(a)) out.append({a.prefix().isEmpty() ? QString() : a.localName(), a.value()});
  }
  return out;
}

// Once an element has no child element, the walk climbs to the nearest ancestor that has a next
// sibling, stopping at root. For root R with children A (holding B) and C, it visits R, A, B, C,
// then climbs from C to R and ends.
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
      // A climb that reached root, or left the tree, ends the walk, so root's own siblings are
      // never visited.
      if (up.isNull() || up == root) next = QDomElement();
    }
    e = next;
  }
}

using Scope = QHash<QString, QString>;  // prefix ("" for the default) -> URI in scope

// Opens element e on the writer, declaring each namespace where it was declared or first comes
// into use and not again below; `scope` is what the parent had and becomes e's own.
void writeStart(QXmlStreamWriter& w, const QDomElement& e, Scope& scope) {
  const QString prefix = e.prefix();
  w.writeStartElement(prefix.isEmpty() ? localOf(e) : prefix + QLatin1Char(':') + localOf(e));
  auto declare = [&](const QString& p, const QString& uri) {
    if (p == QLatin1String("xml") || p == QLatin1String("xmlns")) return;
    // Nothing is written when the prefix is already bound to this URI, or when it is unbound and
    // the URI is empty. Under a parent declaring default "urn:a", a child with no namespace finds
    // "" bound to "urn:a", so it writes an empty default declaration.
    if (scope.contains(p) ? scope.value(p) == uri : uri.isEmpty()) return;
    scope.insert(p, uri);
    if (p.isEmpty())
      w.writeDefaultNamespace(uri);
    else
      w.writeNamespace(uri, p);
  };
  // Kept declarations go first so they are written where the source had them; then the element's
  // own prefix is bound if it is not bound yet.
  for (const auto& [p, uri] : declsOf(e)) declare(p, uri);
  declare(prefix, e.namespaceURI());

  const QDomNamedNodeMap map = e.attributes();
  int generated = 0;
  for (int i = 0; i < map.count(); ++i) {
    const QDomAttr a = map.item(i).toAttr();
    if (isDecl(a)) continue;
    QString name = localOf(a);
    if (const QString ns = a.namespaceURI(); !ns.isEmpty()) {
      QString p = a.prefix();
      // An unprefixed attribute reuses a prefix already bound to its URI; scope.key gives "" when
      // there is none.
      if (p.isEmpty()) p = scope.key(ns);
      // The default namespace does not apply to attributes.
      while (p.isEmpty() || (scope.contains(p) && scope.value(p) != ns)) p = QStringLiteral("ns%1").arg(++generated);
      declare(p, ns);
      name = p + QLatin1Char(':') + name;
    }
    w.writeAttribute(name, a.value());
  }
}

// CDATA is written as escaped characters; any node kind not listed here writes nothing.
void writeLeaf(QXmlStreamWriter& w, const QDomNode& n) {
  if (n.isText() || n.isCDATASection())
    w.writeCharacters(n.nodeValue());
  else if (n.isComment())
    w.writeComment(n.nodeValue());
  else if (n.isProcessingInstruction())
    w.writeProcessingInstruction(n.toProcessingInstruction().target(), n.toProcessingInstruction().data());
}

// The element and everything below it, iteratively: a tree made by code may nest deeply.
QString write(const QDomElement& root) {
  QString out;
  QXmlStreamWriter w(&out);
  std::vector<Scope> scopes;
  QDomNode n = root;
  for (;;) {
    if (n.isElement()) {
      // Each element starts from a copy of its parent's scope. Declarations made on it are dropped
      // when it closes, so its siblings do not inherit them.
      scopes.push_back(scopes.empty() ? Scope() : scopes.back());
      writeStart(w, n.toElement(), scopes.back());
      if (n.hasChildNodes()) {
        n = n.firstChild();
        continue;
      }
      // An element without children is closed at once; the climb below only closes ancestors.
      w.writeEndElement();
      scopes.pop_back();
    } else {
      writeLeaf(w, n);
    }
    // After a node, every ancestor whose last child it was is closed, up to and including root,
    // which ends the loop.
    while (n != root && n.nextSibling().isNull()) {
      n = n.parentNode();
      w.writeEndElement();
      scopes.pop_back();
    }
    if (n == root) break;
    n = n.nextSibling();
  }
  return out;
}

void requireElement(const QDomElement& e, const char* what) {
  if (e.isNull()) throw TypeError(std::string("cannot ") + what + " a missing XML element");
}

}  // namespace

XML XML::parse(const QString& text) {
  QDomDocument doc;
  QString error;
  const auto keepDeclarations = [](QDomElement& e, Declarations declared) {
    for (const auto& [prefix, uri] : declared) addDecl(e, prefix, uri);
  };
  // parseSafe reads UTF-8, hence toUtf8.
  if (!parseSafe(text.toUtf8(), doc, &error, keepDeclarations))
    throw TypeError("XML could not be parsed: " + error.toStdString());
  QDomElement root = doc.documentElement();
  // Text that parses yet yields no document element is refused as well.
  if (root.isNull()) throw TypeError("XML could not be parsed: no element");
  return XML(doc, root);
}

XML XML::wrap(const QDomElement& e) const { return e.isNull() ? XML() : XML(doc_, e); }

QString XML::localName() const { return isNull() ? QString() : localOf(element_); }

QString XML::namespaceURI() const { return element_.namespaceURI(); }

Namespace XML::namespaceForPrefix(const QString& prefix) const {
  if (isNull()) return {};
  // No declaration is ever needed for "xml", so it is answered before any search.
  if (prefix == QLatin1String("xml")) return Namespace(prefix, xmlNs);
  auto declaredOn = [&](const QDomElement& e) -> std::optional<QString> {
    for (const auto& [p, uri] : declsOf(e))
      if (p == prefix) return uri;
    // An element made with a namespace but no kept declaration still binds its own prefix.
    if (e.prefix() == prefix && !e.namespaceURI().isEmpty()) return e.namespaceURI();
    return std::nullopt;
  };
  // Inner elements are checked first, so the closest declaration wins.
  for (QDomElement e = element_; !e.isNull(); e = e.parentNode().toElement())
    if (auto uri = declaredOn(e)) return Namespace(prefix, *uri);
  std::optional<QString> found;
  // The fallback searches the whole document in order, and there it also considers the prefixes of
  // attributes.
  forEachElement(element_.ownerDocument().documentElement(), [&](QDomElement& e) {
    // The walk cannot stop early, so once a URI is found, the remaining elements are skipped.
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
    // index counts matches only. With index 1, the first match takes it from 1 to 0 without
    // returning, and the second match returns.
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
    // The starting element itself is left out.
    if (e != element_ && e.namespaceURI() == nsUri && localOf(e) == localName) out.push_back(wrap(e));
  });
  return out;
}

int XML::elementCount() const {
  int n = 0;
  for (QDomElement c = element_.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) ++n;
  return n;
}

// All text nodes below, at any depth, are joined.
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
  // Stored the same way parse stores declarations, so writeStart writes it and namespaceForPrefix
  // finds it.
  addDecl(element_, ns.prefix, ns.uri);
}

QString XML::toXMLString() const {
  if (isNull()) return {};
  // Written alone, a part of a document declares every namespace it uses itself.
  return write(element_);
}

QString XML::toString() const {
  if (isNull()) return {};
  // <a>hi</a> gives "hi"; <a><b/></a> gives its markup.
  return element_.firstChildElement().isNull() ? text() : toXMLString();
}

}  // namespace rt
