#include "xml/SafeXml.h"

#include <QXmlStreamReader>

#include <vector>

namespace rt {

namespace {
bool refuse(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

// The tree is built from the stream reader itself: it refuses a DOCTYPE before anything could
// act on it, and it keeps text made only of blanks, which QDom's own parser drops (a player
// named "  " would come back empty). Each element joins its parent when it ends, so no element
// is ever appended below a chain of ancestors (QDom walks that chain on every append).
bool parseSafe(QByteArrayView bytes, QDomDocument& out, QString* error, const DeclarationsSeen& declarationsSeen) {
  QXmlStreamReader reader(bytes.toByteArray());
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
        QDomElement e = doc.createElementNS(reader.namespaceUri().toString(), reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& a : reader.attributes()) {
          if (a.namespaceUri().isEmpty())
            e.setAttribute(a.qualifiedName().toString(), a.value().toString());
          else
            e.setAttributeNS(a.namespaceUri().toString(), a.qualifiedName().toString(), a.value().toString());
        }
        if (declarationsSeen) declarationsSeen(e, reader.namespaceDeclarations());
        open.push_back(e);
        break;
      }
      case QXmlStreamReader::EndElement: {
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
