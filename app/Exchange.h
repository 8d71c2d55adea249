#pragma once
// What every request builder and reply reader of the exchange shares.

#include "envelope/Envelope.h"
#include "xml/XML.h"

#include <QString>
#include <QStringList>

namespace torvex::exchange {

// The fixed template of an operation's request ("LoginRq", "GetBoardRq", ...): a complete
// envelope whose value elements are empty. Every operation's template is here.
QString requestTemplate(const QString& requestName, const QString& domain);
// The small template of a repeated record ("Player" of LoadPlayersRq, "PlayerScore" of
// UpdateHighScoresRq): one record element with its empty value elements.
QString recordTemplate(const QString& recordName, const QString& domain);
soap::Service serviceOf(const QString& requestName);

// A request being built: the envelope, its two namespaces and the request element.
struct Request {
  rt::XML envelope;
  rt::Namespace soapenv;
  rt::Namespace service;
  rt::XML element;
  QString domain;

  // Sets the text of the request's value element `name` (index-th of that name).
  void set(const QString& name, const QString& value, int index = 0) const;
  // Appends a filled record made from its own template.
  void append(const QString& recordName, const QList<QPair<QString, QString>>& values) const;
};

Request build(const QString& requestName, const QString& domain);
// Writes a built request to the debug log: its two namespaces and the envelope.
void logRequest(const Request& r);

// How a request or reply appears in the debug log: the session token (every `UserId`) is
// left out, since whoever holds it acts as the signed-in user.
QString forLog(const rt::XML& xml);
QString textForLog(const rt::XML& xml);

// A reply being read: the envelope namespace found by the prefix "S", the service namespace by
// URI alone, the reply element, and its result. Missing elements read as "".
struct Reply {
  rt::Namespace soapenv;
  rt::Namespace service;
  rt::XML body;
  rt::XML element;
  QString code;
  QString message;

  // Text of the path below the reply element, e.g. value({"QuestionSet", "Question"}).
  QString value(const QStringList& path) const;
};

// Reads the reply element `replyName`, writing the namespaces and the body's text to the log.
// Throws rt::TypeError when the reply has no envelope namespace with the prefix "S".
Reply read(const rt::XML& reply, soap::Service service, const QString& replyName, const QString& domain);

}  // namespace torvex::exchange
