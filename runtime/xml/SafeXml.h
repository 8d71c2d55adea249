#pragma once
// Reading XML that comes from outside (service requests and replies): namespace aware, no
// document type declaration at all, so no entity is ever declared or expanded, and no nesting
// deeper than kMaxXmlDepth. One pass over the text, linear in its size.

#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QXmlStreamNamespaceDeclarations>

#include <functional>

namespace rt {

// Real requests and replies are under 10 deep; the tree's own recursion stays well bounded.
inline constexpr int kMaxXmlDepth = 128;

// Told of each element as it is made, with the namespace declarations of its start tag.
using DeclarationsSeen = std::function<void(QDomElement&, const QXmlStreamNamespaceDeclarations&)>;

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
