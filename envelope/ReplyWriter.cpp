/*
 * Streams a reply envelope into out_ through xml_. The constructor opens Envelope, Body and the
 * reply element; element, begin, end and resultSet add children in ns_; finish closes whatever is
 * open and returns the bytes. fault writes a complete Fault envelope on its own.
 */
#include "ReplyWriter.h"

#include "Envelope.h"

namespace soap {

namespace {
const QString kS = QStringLiteral("S");
const QString kNs2 = QStringLiteral("ns2");
}  // namespace

// xml_ is declared after out_, so out_ already exists when xml_ is built to write into it.
ReplyWriter::ReplyWriter(const QString& serviceNs, const QString& replyName)
    : xml_(&out_), ns_(serviceNs) {
  const QString env = envelopeNamespace();
  xml_.writeNamespace(env, kS);
  xml_.writeStartElement(env, QStringLiteral("Envelope"));
  xml_.writeStartElement(env, QStringLiteral("Body"));
  // Declared just before the start element, so ns2 is bound on the reply element itself.
  xml_.writeNamespace(ns_, kNs2);
  xml_.writeStartElement(ns_, replyName);
}

ReplyWriter& ReplyWriter::element(const QString& name, const QString& text) {
  xml_.writeTextElement(ns_, name, text);
  return *this;
}

ReplyWriter& ReplyWriter::begin(const QString& name) {
  xml_.writeStartElement(ns_, name);
  return *this;
}

ReplyWriter& ReplyWriter::end() {
  xml_.writeEndElement();
  return *this;
}

ReplyWriter& ReplyWriter::resultSet(const QString& code, const QString& message) {
  begin(QStringLiteral("ResultSet"));
  element(QStringLiteral("ResultCode"), code);
  element(QStringLiteral("ResultMessage"), message);
  return end();
}

QByteArray ReplyWriter::finish() {
  xml_.writeEndDocument();
  return out_;
}

QByteArray fault(const QString& code, const QString& faultString) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  const QString env = envelopeNamespace();
  xml.writeNamespace(env, kS);
  xml.writeStartElement(env, QStringLiteral("Envelope"));
  xml.writeStartElement(env, QStringLiteral("Body"));
  xml.writeStartElement(env, QStringLiteral("Fault"));
  // faultcode and faultstring are unqualified in SOAP 1.1.
  xml.writeTextElement(QStringLiteral("faultcode"), kS + QLatin1Char(':') + code);
  xml.writeTextElement(QStringLiteral("faultstring"), faultString);
  xml.writeEndDocument();
  return out;
}

}  // namespace soap
