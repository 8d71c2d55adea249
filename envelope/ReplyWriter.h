#pragma once
// Writes a SOAP 1.1 reply the way the game reads it: the envelope prefix "S", one reply
// element in the service namespace (prefix "ns2"), its children in that namespace.
//
//   soap::ReplyWriter w(soap::serviceNamespace(soap::Service::Security), "LoginRs");
//   w.element("UserId", token);
//   w.resultSet("R00", "Welcome to Torvex.");
//   QByteArray bytes = w.finish();

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace soap {

class ReplyWriter {
 public:
  ReplyWriter(const QString& serviceNs, const QString& replyName);
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;

  // <name>text</name> in the service namespace, inside the element opened last.
  ReplyWriter& element(const QString& name, const QString& text);
  // Opens <name> (for records such as Board or PlayerScore); close it with end().
  ReplyWriter& begin(const QString& name);
  ReplyWriter& end();
  // <ResultSet><ResultCode>code</ResultCode><ResultMessage>message</ResultMessage></ResultSet>
  ReplyWriter& resultSet(const QString& code, const QString& message);

  // Closes every open element and returns the document (UTF-8, no XML declaration).
  QByteArray finish();

 private:
  QByteArray out_;
  QXmlStreamWriter xml_;
  QString ns_;
};

// A SOAP 1.1 Fault envelope (prefix "S"): faultcode "S:" + code ("Client" or "Server").
QByteArray fault(const QString& code, const QString& faultString);

}  // namespace soap
