#pragma once
// An XML element, namespace aware, over QDomDocument. Copies share the same nodes, as the
// platform's XML objects are references. Missing elements read as a null XML whose text is "",
// and a lookup on a null XML stays null, so a reply that lacks an element reads as empty text.
//
// Parsing never expands entities and refuses a DOCTYPE: replies come from the network.

#include "xml/Namespace.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <vector>

namespace rt {

class XML {
 public:
  XML() = default;  // null

  // The root element of `text`. Throws TypeError when the text is not well-formed XML or
  // carries a DOCTYPE.
  static XML parse(const QString& text);

  bool isNull() const { return element_.isNull(); }
  QString localName() const;
  QString namespaceURI() const;

  // The namespace bound to `prefix`: declared on this element or an ancestor, else anywhere in
  // the document (first in document order). A null Namespace when the prefix is unknown.
  Namespace namespaceForPrefix(const QString& prefix) const;

  // The index-th child element with this namespace URI and local name (null when missing).
  XML child(const QString& nsUri, const QString& localName, int index = 0) const;
  XML child(const Namespace& ns, const QString& localName, int index = 0) const {
    return child(ns.uri, localName, index);
  }
  std::vector<XML> children() const;  // every child element
  std::vector<XML> children(const QString& nsUri, const QString& localName) const;
  // Every element below this one with this namespace URI and local name, in document order.
  std::vector<XML> descendants(const QString& nsUri, const QString& localName) const;
  int elementCount() const;  // number of child elements

  // The text content (all text below this element); "" for a null XML.
  QString text() const;
  // Replaces the content with `text`; markup characters are escaped on output.
  void setText(const QString& text);
  // Appends a copy of `child` (which may come from another document) as the last child.
  void appendChild(const XML& child);
  // Declares ns (prefix and URI) on this element.
  void addNamespace(const Namespace& ns);

  // This element serialised, without an XML declaration; each namespace is declared once,
  // where it first comes into use or where it was declared.
  QString toXMLString() const;
  // As the platform prints an XML value: the text of an element without child elements, the
  // markup otherwise.
  QString toString() const;

 private:
  XML(QDomDocument doc, QDomElement element) : doc_(std::move(doc)), element_(std::move(element)) {}
  XML wrap(const QDomElement& e) const;

  QDomDocument doc_;
  QDomElement element_;
};

}  // namespace rt
