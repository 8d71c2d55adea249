#pragma once
// Reading XML that comes from outside (service requests and replies): namespace aware, no
// document type declaration at all, so no entity is ever declared or expanded, and no nesting
// deeper than kMaxXmlDepth. One pass over the text; memory linear in its size, whatever
// namespaces it declares.

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringView>
#include <QXmlStreamNamespaceDeclarations>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace rt {

// Real requests and replies are under 10 deep; the tree's own recursion stays well bounded.
inline constexpr int kMaxXmlDepth = 128;
// The namespaces a start tag declares: prefix ("" for the default namespace) and URI.
using Declarations = std::span<const std::pair<QString, QString>>;

// The namespace URIs in scope while a stream reader reads, one shared copy per declaration: an
// element takes its URI from here rather than copying the reader's, so a long URI declared once
// costs its length once, however many elements are in it.
class NamespaceScopes {
 public:
  // Call at each StartElement, with what it declares (kept until the next call), and at each
  // EndElement the reader reports.
  Declarations open(const QXmlStreamNamespaceDeclarations& declared);
  void close();
  // The URI that `prefix` stands for (null for no prefix and no default namespace), given the one
  // the reader resolved. Null pointer when the two differ: the reader also takes declarations
  // from the XML declaration, which XML does not allow.
  const QString* uri(QStringView prefix, QStringView resolved) const;

 private:
  std::vector<std::pair<QString, QString>> declared_;  // prefix, URI; the innermost last
  std::vector<std::size_t> opened_;                   // declared_.size() at each open element
};

// Told of each element as it is made, with the namespace declarations of its start tag (the
// same shared strings as the elements' namespace URIs).
using DeclarationsSeen = std::function<void(QDomElement&, Declarations)>;

// Parses `bytes` into `out`. Returns false, with a short reason in `error`, when the text is not
// well-formed XML, carries a DOCTYPE or nests elements deeper than kMaxXmlDepth.
bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error = nullptr,
               const DeclarationsSeen& declarationsSeen = {});

}  // namespace rt

// The services read their requests with it under this name.
namespace soap {
using rt::DeclarationsSeen;
using rt::kMaxXmlDepth;
using rt::parseSafe;
}  // namespace soap
