#pragma once
// Reading XML that comes from outside (service requests and replies): namespace aware, no
// document type declaration at all, so no entity is ever declared or expanded, no nesting
// deeper than kMaxXmlDepth and no element with more than kMaxXmlAttributes attributes. Time and
// memory linear in the size of the text, whatever it declares.

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringView>
#include <QXmlStreamNamespaceDeclarations>
#include <QXmlStreamReader>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace rt {

// Real requests and replies are under 10 deep; the tree's own recursion stays well bounded.
inline constexpr int kMaxXmlDepth = 128;
// Per element, namespace declarations included: the stream reader checks an element's
// attributes for duplicates pairwise, so a tag with more is refused before it gets there.
inline constexpr int kMaxXmlAttributes = 16;

// What one pass over the text finds before the stream reader reads it.
enum class Prescan { Fine, TooManyAttributes, Doctype, NotXml };

// Splits `utf8` into markup exactly as the stream reader does (read with startReading) and
// counts each tag's attributes against `mostAttributes`. Doctype at a document type
// declaration: the reader parses all of it, in time quadratic in its attribute lists, before it
// reports it. NotXml at a namespace declared in the XML declaration, which XML does not allow:
// the reader takes it, and keeps it past clear(). Linear in the text.
Prescan prescan(QByteArrayView utf8, int mostAttributes = kMaxXmlAttributes);

// Starts `reader` on `utf8`, read as UTF-8 whatever encoding the text declares: the prescan and
// the reader must see the same characters (in UTF-16 or UTF-7, markup hides in other bytes).
void startReading(QXmlStreamReader& reader, QByteArrayView utf8);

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

// Parses `bytes` (UTF-8) into `out`. Returns false, with a short reason in `error`, when the
// text is not well-formed XML, carries a DOCTYPE, nests elements deeper than kMaxXmlDepth or
// has an element with more than kMaxXmlAttributes attributes.
bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error = nullptr,
               const DeclarationsSeen& declarationsSeen = {});

}  // namespace rt

// The services read their requests with it under this name.
namespace soap {
using rt::DeclarationsSeen;
using rt::kMaxXmlDepth;
using rt::parseSafe;
}  // namespace soap
