#pragma once
// SOAP 1.1 envelope helpers shared by the game and torvex-services.
//
// Both services speak SOAP 1.1 over HTTP POST ("text/xml"). A request is
//   <soapenv:Envelope xmlns:soapenv=ENV xmlns:sec|gam=SERVICE>
//     <soapenv:Header/><soapenv:Body><sec:LoginRq>...children...</sec:LoginRq></soapenv:Body>
//   </soapenv:Envelope>
// and a reply is an envelope whose root declares ENV with the prefix "S", holding one reply
// element (LoginRs, ...) in the service namespace, with ResultSet/ResultCode and ResultMessage.
//
// Requests are made from a fixed template (requestTemplate + fromTemplate), filled with
// setText / appendRecord. Replies are read with namespaceForPrefix, body, child and text; the
// services write replies with ReplyWriter (ReplyWriter.h).

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace soap {

// "http://schemas.xmlsoap.org/soap/envelope/"
QString envelopeNamespace();

enum class Service { Security, Game };

// The namespace domain the build was configured with (torvex::build::namespaceDomain).
QString defaultDomain();

// "http://" + domain + "/services/security-services/2015-01-05/SecurityManager" or
// "http://" + domain + "/services/common-services/2015-01-05/GameEngine".
QString serviceNamespace(Service service, const QString& domain = defaultDomain());

// "/SecurityManager20150105/SecurityManager20150105" or "/GameEngine20150105/GameEngine20150105".
QString endpointPath(Service service);

// The prefix requests give the service namespace: "sec" or "gam".
QString requestPrefix(Service service);

// ---- building requests -------------------------------------------------------------------

// Text of a complete request envelope whose value elements are empty, for example
// requestTemplate(Service::Security, "LoginRq", {"EmailAddress", "Password"}).
QString requestTemplate(Service service, const QString& requestName, const QStringList& children,
                        const QString& domain = defaultDomain());

// Parses a template made by requestTemplate (or written by hand). Returns a null document when
// the text is not well-formed or carries a DOCTYPE.
QDomDocument fromTemplate(const QString& templateText);

// The one element inside soapenv:Body of a request or reply (null when there is none).
QDomElement payload(const QDomDocument& envelope);

// Sets the text of the index-th child (ns, localName) of `parent`; returns false when that
// child does not exist. The text is stored as text, so markup characters are escaped on output.
bool setText(const QDomElement& parent, const QString& ns, const QString& localName,
             const QString& value, int index = 0);

// Appends a record element (ns, recordName) with empty children `childNames`, all in `ns`, as
// the last child of `parent`, and returns it for filling with setText.
QDomElement appendRecord(QDomElement parent, const QString& ns, const QString& recordName,
                         const QStringList& childNames);

// ---- reading -------------------------------------------------------------------------------

// The namespace URI bound to `prefix`, taken from the first element or attribute (document
// order) written with that prefix; "" when none is. (QDom does not keep xmlns attributes, so
// a prefix that is declared but never used is not found.)
QString namespaceForPrefix(const QDomDocument& doc, const QString& prefix);

// The root Envelope's Body, both in `envelopeNs`; null when the document is not such an envelope.
QDomElement body(const QDomDocument& doc, const QString& envelopeNs);

// The index-th child element of `parent` with this namespace URI and local name, or null.
QDomElement child(const QDomNode& parent, const QString& ns, const QString& localName,
                  int index = 0);

// All child elements of `parent` with this namespace URI and local name, in document order.
QList<QDomElement> children(const QDomNode& parent, const QString& ns, const QString& localName);

// Number of child elements of `parent`, whatever their names.
int elementCount(const QDomNode& parent);

// Text of the element reached from `parent` by following `path` (each step the first child
// with that local name in `ns`); "" when any step is missing.
QString text(const QDomNode& parent, const QString& ns, const QStringList& path);

}  // namespace soap
