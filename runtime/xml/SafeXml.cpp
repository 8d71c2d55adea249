#include "xml/SafeXml.h"

#include <string_view>

namespace rt {

namespace {

bool refuse(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// "<?xml" and a blank: the XML declaration, whose pseudo-attributes the reader reads as a tag's.
bool isXmlDeclaration(std::string_view markup) {
  return markup.size() > 5 && markup.starts_with("<?xml") &&
         (markup[5] == ' ' || markup[5] == '\t' || markup[5] == '\n' || markup[5] == '\r');
}

}  // namespace

// Comments, CDATA sections and processing instructions are skipped to the very end the reader
// finds for them, searched for after their opening ("<!-->" opens a comment, it does not close
// one). Everything else that starts with "<" is counted as a tag up to its ">", the XML
// declaration too (the reader reads its pseudo-attributes as a tag's, namespaces included). No tag or
// value holds a "<", quoted or not: the reader stops there, so the count starts afresh there,
// and no quote can hide a tag that follows.
Prescan prescan(QByteArrayView utf8, int mostAttributes) {
  const std::string_view text(utf8.data(), std::size_t(utf8.size()));
  constexpr auto npos = std::string_view::npos;
  std::size_t at = 0;
  bool namespaceInDeclaration = false;  // refused once the count has passed
  const auto skipPast = [&](std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    at = found == npos ? text.size() : found + end.size();
  };
  while ((at = text.find('<', at)) != npos) {
    const std::string_view markup = text.substr(at);
    const bool declaration = isXmlDeclaration(markup);
    if (markup.starts_with("<!--")) {
      skipPast(at + 4, "--");
    } else if (markup.starts_with("<![CDATA[")) {
      skipPast(at + 9, "]]>");
    } else if (markup.starts_with("<!DOCTYPE")) {
      return Prescan::Doctype;
    } else if (markup.starts_with("<?") && !declaration) {
      skipPast(at + 2, "?>");
    } else {
      int attributes = 0;
      char quote = 0;
      for (++at; at < text.size() && text[at] != '<'; ++at) {
        const char c = text[at];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          if (++attributes > mostAttributes) return Prescan::TooManyAttributes;
        } else if (c == '>') {
          break;
        } else if (declaration && text.substr(at).starts_with("xmlns")) {
          namespaceInDeclaration = true;
        }
      }
    }
  }
  return namespaceInDeclaration ? Prescan::NotXml : Prescan::Fine;
}

void startReading(QXmlStreamReader& reader, QByteArrayView utf8) {
  // Text added as a QString fixes the encoding to UTF-8, so an empty one does it for the bytes.
  reader.addData(QString());
  reader.addData(utf8.toByteArray());
}

Declarations NamespaceScopes::open(const QXmlStreamNamespaceDeclarations& declared) {
  opened_.push_back(declared_.size());
  for (const QXmlStreamNamespaceDeclaration& d : declared)
    declared_.emplace_back(d.prefix().toString(), d.namespaceUri().toString());
  return Declarations(declared_).subspan(opened_.back());
}

void NamespaceScopes::close() {
  if (opened_.empty()) return;
  declared_.resize(opened_.back());
  opened_.pop_back();
}

const QString* NamespaceScopes::uri(QStringView prefix, QStringView resolved) const {
  static const QString none;
  static const QString xml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
  const QString* found = &none;
  auto d = declared_.rbegin();
  while (d != declared_.rend() && d->first != prefix) ++d;
  if (d != declared_.rend())
    found = &d->second;
  else if (prefix == QLatin1String("xml"))
    found = &xml;
  // The reader keeps declarations from the XML declaration under all others: where it used one,
  // none was found here and the sizes differ (an empty default namespace aside, no namespace
  // either way). Comparing the texts would cost a URI's length at every element.
  return found->size() == resolved.size() ? found : nullptr;
}

// The tree is built from the stream reader itself: it refuses a DOCTYPE before anything could
// act on it, and it keeps text made only of blanks, which QDom's own parser drops (a player
// named "  " would come back empty). Each element joins its parent when it ends, so no element
// is ever appended below a chain of ancestors (QDom walks that chain on every append).
bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error, const DeclarationsSeen& declarationsSeen) {
  switch (prescan(bytes)) {
    case Prescan::Fine:
      break;
    case Prescan::TooManyAttributes:
      return refuse(error, QStringLiteral("an element carries more than %1 attributes").arg(kMaxXmlAttributes));
    case Prescan::Doctype:
      return refuse(error, QStringLiteral("DOCTYPE is not accepted"));
    case Prescan::NotXml:
      return refuse(error, QStringLiteral("a namespace declared outside any element (in the XML declaration)"));
  }
  QXmlStreamReader reader;
  startReading(reader, bytes);
  NamespaceScopes scopes;
  // A default-made document is a null node that takes no children: make a real one, without
  // the document type node that comes with it.
  QDomDocument doc(QString{});
  doc.removeChild(doc.doctype());
  std::vector<QDomElement> open;
  const auto append = [&](const QDomNode& n) {
    if (open.empty())
      doc.appendChild(n);
    else
      open.back().appendChild(n);
  };
  const auto undeclared = [&] {
    return refuse(error, QStringLiteral("a namespace declared outside any element (line %1)").arg(reader.lineNumber()));
  };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        return refuse(error, QStringLiteral("DOCTYPE is not accepted"));
      case QXmlStreamReader::EntityReference:
        return refuse(error, QStringLiteral("entity references are not accepted"));
      case QXmlStreamReader::StartElement: {
        if (int(open.size()) >= kMaxXmlDepth)
          return refuse(error, QStringLiteral("elements nested deeper than %1 (line %2)")
                                   .arg(kMaxXmlDepth)
                                   .arg(reader.lineNumber()));
        const Declarations declared = scopes.open(reader.namespaceDeclarations());
        const QString* ns = scopes.uri(reader.prefix(), reader.namespaceUri());
        if (!ns) return undeclared();
        QDomElement e = doc.createElementNS(*ns, reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& a : reader.attributes()) {
          if (a.namespaceUri().isEmpty()) {
            e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            continue;
          }
          const QString* attributeNs = scopes.uri(a.prefix(), a.namespaceUri());
          if (!attributeNs) return undeclared();
          e.setAttributeNS(*attributeNs, a.qualifiedName().toString(), a.value().toString());
        }
        if (declarationsSeen) declarationsSeen(e, declared);
        open.push_back(e);
        break;
      }
      case QXmlStreamReader::EndElement: {
        scopes.close();
        const QDomElement e = open.back();
        open.pop_back();
        append(e);
        break;
      }
      case QXmlStreamReader::Characters:
        if (!open.empty())
          open.back().appendChild(reader.isCDATA() ? QDomNode(doc.createCDATASection(reader.text().toString()))
                                                   : QDomNode(doc.createTextNode(reader.text().toString())));
        break;
      case QXmlStreamReader::Comment:
        append(doc.createComment(reader.text().toString()));
        break;
      default:
        break;
    }
  }
  if (reader.hasError())
    return refuse(error, QStringLiteral("%1 (line %2, column %3)")
                             .arg(reader.errorString())
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber()));
  if (doc.documentElement().isNull()) return refuse(error, QStringLiteral("no element"));
  out = doc;
  return true;
}

}  // namespace rt
