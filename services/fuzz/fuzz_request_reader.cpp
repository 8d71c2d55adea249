// libFuzzer target: the request reader of torvex-services on any body, for either service.
// Whatever it accepts must give values that write back into a well-formed reply. Whatever the
// prescan lets through, the XML reader must find no element with more attributes than the
// prescan allows (one here, so that short inputs can break it), and the namespaces kept for it
// must be the reader's own. Whatever a body did, the next request is read as by a fresh reader.

#include "envelope/Envelope.h"
#include "envelope/ReplyWriter.h"
#include "soap/RequestReader.h"
#include "xml/SafeXml.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

namespace {

const QSet<QString> kSecurity = {"LoginRq", "LogoutRq", "RegisterRq", "ForgotPasswordRq"};
const QSet<QString> kGame = {"GameInProgressRq", "StartNewGameRq", "LoadPlayersRq",
                             "GetUserAvailablePackRq", "StartGameSessionRq", "GetBoardRq",
                             "GetQuestionRq", "EndGameRq", "UpdateHighScoresRq",
                             "GetHighScoresRq"};

// The XML reader's own view of a body the prescan let through.
void checkPrescan(QByteArrayView body) {
  if (rt::prescan(body, 1) != rt::Prescan::Fine) return;
  QXmlStreamReader xml;
  rt::startReading(xml, body);
  rt::NamespaceScopes scopes;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.attributes().size() + xml.namespaceDeclarations().size() > 1) std::abort();
      scopes.open(xml.namespaceDeclarations());
      const QString* ns = scopes.uri(xml.prefix(), xml.namespaceUri());
      if (!ns || *ns != xml.namespaceUri()) std::abort();
    } else if (token == QXmlStreamReader::EndElement) {
      scopes.close();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const services::RequestReader reader(QStringLiteral("torvex.example"), kSecurity, kGame);
  // The body before this one, on this thread, must change nothing in how this one is read.
  static const QByteArray kPlain =
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header><Trace/></e:Header><e:Body>"
      "<g:GetBoardRq xmlns:g=\"http://torvex.example/services/common-services/2015-01-05/GameEngine\"/>"
      "</e:Body></e:Envelope>";
  if (!reader.read(soap::Service::Game, kPlain).request) std::abort();
  if (size == 0) return 0;
  // The first byte picks the endpoint, the rest is the body.
  const auto service = (data[0] & 1) ? soap::Service::Game : soap::Service::Security;
  const QByteArrayView body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  checkPrescan(body);
  const services::ReadResult read = reader.read(service, body);
  if (!read.request) {
    if (read.fault.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  const services::Request& r = *read.request;
  soap::ReplyWriter w(r.ns, r.name.left(r.name.size() - 2) + QStringLiteral("Rs"));
  for (const char* child : {"UserId", "EmailAddress", "Password", "GameId", "QuestionId",
                            "FullQuestion"}) {
    w.element(QLatin1String(child), r.value(QLatin1String(child)));
  }
  for (const char* record : {"Player", "PlayerScore", "CategoryId"}) {
    for (const services::Node* e : r.records(QLatin1String(record))) {
      w.begin(QLatin1String(record));
      w.element(QStringLiteral("Name"), r.value(*e, QStringLiteral("PlayerName")));
      w.element(QStringLiteral("Text"), e->text);
      w.end();
    }
  }
  w.resultSet(QStringLiteral("R00"), QString());
  const QByteArray reply = w.finish();
  QDomDocument doc;
  QString error;
  if (!soap::parseSafe(reply, doc, &error)) std::abort();
  if (soap::namespaceForPrefix(doc, QStringLiteral("S")) != soap::envelopeNamespace()) std::abort();
  if (soap::payload(doc).namespaceURI() != r.ns) std::abort();
  return 0;
}
