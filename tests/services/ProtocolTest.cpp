// What both services share: the envelope and namespaces of every reply, and the SOAP Faults for
// bodies that are not a request at all.

#include "ServiceHarness.h"

#include <QRegularExpression>

#include <thread>

namespace svc {
namespace {

// The SOAP 1.1 envelope namespace. Replies must bind it to the prefix S.
const QString kEnv = "http://schemas.xmlsoap.org/soap/envelope/";

// Each test gets its own started server through the Harness member.
class Protocol : public ::testing::Test {
 protected:
  Harness h;

  // A fault as the game would meet it: HTTP 500 with a Client fault in the envelope.
  void expectClientFault(const std::pair<int, QByteArray>& posted, const char* what) {
    // A fault must come with HTTP 500, not 200 and not a dropped connection (postRaw's status 0).
    EXPECT_EQ(posted.first, 500) << what;
    QDomDocument doc;
    // The fault reply itself must be well-formed XML that the safe parser accepts.
    ASSERT_TRUE(soap::parseSafe(posted.second, doc)) << what;
    // Looks for Fault directly under the SOAP 1.1 Body.
    const QDomElement fault = soap::child(soap::body(doc, kEnv), kEnv, "Fault");
    ASSERT_FALSE(fault.isNull()) << what;
    // The code must be Client, written with the same S prefix the replies use for the envelope.
    EXPECT_EQ(fault.firstChildElement("faultcode").text(), "S:Client") << what;
    EXPECT_FALSE(fault.firstChildElement("faultstring").text().isEmpty()) << what;
  }
};

// Sends each operation once, most with placeholder values such as "x" or "1", so many are refused.
// Only the shape of each reply is checked.
TEST_F(Protocol, EveryOperationRepliesInTheServiceNamespaceWithPrefixS) {
  const QString token = h.signedInUser("ann@example.org");
  const QString game = h.gameWithPlayers(token, {"Ann"});
  struct Op {
    Service service;
    const char* request;
    Values values;
  } ops[] = {
      {Service::Security, "LoginRq", {{"EmailAddress", "ann@example.org"}, {"Password", "x"}}},
      {Service::Security, "LogoutRq", {{"UserId", "x"}}},
      {Service::Security, "RegisterRq", {{"EmailAddress", "bob@example.org"}, {"Password", "secret-2"}}},
      {Service::Security, "ForgotPasswordRq", {{"EmailAddress", "bob@example.org"}}},
      {Service::Game, "GameInProgressRq", {{"UserId", token}}},
      {Service::Game, "StartNewGameRq", {{"UserId", token}}},
      {Service::Game, "LoadPlayersRq", {{"GameId", game}}},
      {Service::Game, "GetUserAvailablePackRq", {{"UserId", token}}},
      {Service::Game, "StartGameSessionRq", {{"UserId", token}, {"GameId", game}, {"FullQuestion", "1"}}},
      {Service::Game, "GetBoardRq", {}},
      {Service::Game, "GetQuestionRq", {{"QuestionId", "1"}}},
      {Service::Game, "EndGameRq", {{"UserId", token}, {"GameId", game}}},
      {Service::Game, "UpdateHighScoresRq", {{"UserId", token}}},
      {Service::Game, "GetHighScoresRq", {{"UserId", token}}},
  };
  for (const Op& op : ops) {
    const SoapReply r = h.call(op.service, op.request, op.values);
    EXPECT_EQ(r.status, 200) << op.request;
    // The envelope's root element must carry the prefix S.
    EXPECT_EQ(r.doc.documentElement().prefix(), "S") << op.request;
    EXPECT_EQ(soap::namespaceForPrefix(r.doc, "S"), kEnv) << op.request;
    ASSERT_FALSE(r.element.isNull()) << op.request << ": " << r.raw.constData();
    // Example: "GetBoardRq" becomes "GetBoardRs".
    QString expected = op.request;
    expected.replace("Rq", "Rs");
    EXPECT_EQ(r.element.localName(), expected);
    // Any two-digit code passes, because a refusal is still a well-formed reply.
    EXPECT_TRUE(QRegularExpression("^R\\d\\d$").match(r.code()).hasMatch()) << op.request;
    // ResultSet must be the last child element of every reply.
    EXPECT_EQ(r.element.lastChildElement().localName(), "ResultSet") << op.request;
  }
}

// One reply from each service: GetBoardRq needs no values, and a login with empty fields needs no
// account.
TEST_F(Protocol, RepliesFollowTheNamespaceDomainOfTheBuild) {
  const SoapReply r = h.board();
  EXPECT_EQ(r.element.namespaceURI(),
            "http://" + soap::defaultDomain() + "/services/common-services/2015-01-05/GameEngine");
  const SoapReply s = h.login("", "");
  EXPECT_EQ(s.element.namespaceURI(),
            "http://" + soap::defaultDomain() + "/services/security-services/2015-01-05/SecurityManager");
}

TEST_F(Protocol, BodiesThatAreNoRequestGetAClientFault) {
  const QString sec = soap::serviceNamespace(Service::Security);
  const QString gam = soap::serviceNamespace(Service::Game);
  // Wraps an inner element in an envelope with the prefix e for any envelope namespace, so one
  // case can use the SOAP 1.2 namespace.
  const auto envelope = [](const QString& envNs, const QString& inner) {
    return QStringLiteral("<e:Envelope xmlns:e=\"%1\"><e:Body>%2</e:Body></e:Envelope>").arg(envNs, inner).toUtf8();
  };
  // Notes on the cases: "unclosed" cuts the envelope to its first 60 bytes. "binary" passes length
  // 5, because a QByteArray made from the pointer alone would stop at the leading NUL. "nested too
  // deeply" puts 5000 nested a elements inside the request.
  struct Case {
    const char* what;
    Service service;
    QByteArray body;
  } cases[] = {
      {"empty body", Service::Game, ""},
      {"not XML", Service::Game, "GetBoardRq please"},
      {"unclosed", Service::Game, envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\">").left(60)},
      {"doctype", Service::Game, "<!DOCTYPE e [<!ENTITY x \"y\">]>" + envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\"/>")},
      {"billion laughs", Service::Security,
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]><lolz>&lol2;</lolz>"},
      {"external entity", Service::Security,
       "<!DOCTYPE foo [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><foo>&xxe;</foo>"},
      {"not an envelope", Service::Game, "<GetBoardRq xmlns=\"" + gam.toUtf8() + "\"/>"},
      {"SOAP 1.2 envelope", Service::Game,
       envelope("http://www.w3.org/2003/05/soap-envelope", "<g:GetBoardRq xmlns:g=\"" + gam + "\"/>")},
      {"no Body", Service::Game, "<e:Envelope xmlns:e=\"" + kEnv.toUtf8() + "\"><e:Header/></e:Envelope>"},
      {"empty Body", Service::Game, envelope(kEnv, "")},
      {"two requests", Service::Game,
       envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\"/><g:GetBoardRq xmlns:g=\"" + gam + "\"/>")},
      {"unknown request", Service::Game, envelope(kEnv, "<g:CheatRq xmlns:g=\"" + gam + "\"/>")},
      {"reply sent as request", Service::Game, envelope(kEnv, "<g:GetBoardRs xmlns:g=\"" + gam + "\"/>")},
      {"request in no namespace", Service::Game, envelope(kEnv, "<GetBoardRq/>")},
      {"other service's request", Service::Game, envelope(kEnv, "<s:LoginRq xmlns:s=\"" + sec + "\"/>")},
      {"game request at security", Service::Security, envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\"/>")},
      {"wrong domain", Service::Game,
       envelope(kEnv, "<g:GetBoardRq xmlns:g=\"http://evil.example/services/common-services/2015-01-05/GameEngine\"/>")},
      {"binary", Service::Security, QByteArray("\x00\xff\xfe<\x01", 5)},
      {"nested too deeply", Service::Game,
       envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\">" + QString("<a>").repeated(5000) +
                            QString("</a>").repeated(5000) + "</g:GetBoardRq>")},
      {"an attribute on a request value", Service::Security,
       envelope(kEnv, "<s:LogoutRq xmlns:s=\"" + sec + "\"><s:UserId s:as=\"admin\">x</s:UserId></s:LogoutRq>")},
      // The XML reader checks attributes for duplicates pairwise: thousands must not reach it.
      {"attributes by the ten thousand", Service::Game, [&] {
         // Builds 26000 attributes, a0='0' through a25999='25999', on the one request element.
         QString attributes;
         for (int i = 0; i < 26000; ++i) attributes += QString(" a%1='%1'").arg(i);
         return envelope(kEnv, "<g:GetBoardRq xmlns:g=\"" + gam + "\"" + attributes + "/>");
       }()},
  };
  // All cases go to the same server in turn, so a case that crashed or hung it would also fail
  // every case after it.
  for (const Case& c : cases) expectClientFault(h.postRaw(c.service, c.body), c.what);
  EXPECT_EQ(h.board().code(), "R00");  // and the server answers on
}

TEST_F(Protocol, BodiesUpTo256KiBAreReadAndLargerOnesRefused) {
  const QString gam = soap::serviceNamespace(Service::Game);
  // The head is a complete GetBoardRq envelope followed by an opened XML comment. The padding goes
  // inside the comment, so the body stays valid at any size.
  const QByteArray head = "<e:Envelope xmlns:e=\"" + kEnv.toUtf8() + "\"><e:Body><g:GetBoardRq xmlns:g=\"" +
                          gam.toUtf8() + "\"/></e:Body></e:Envelope><!--";
  const QByteArray tail = "-->";
  // Example: sized(262144) pads with 262144 - head.size() - 3 bytes of 'x', so the whole body is
  // exactly 256 KiB.
  const auto sized = [&](int total) { return head + QByteArray(total - head.size() - tail.size(), 'x') + tail; };

  // Harness::read parses the raw reply the same way call does.
  const SoapReply fits = Harness::read(Service::Game, h.postRaw(Service::Game, sized(256 * 1024)));
  EXPECT_EQ(fits.status, 200);
  EXPECT_EQ(fits.code(), "R00");
  // 262145 bytes, one past the limit.
  expectClientFault(h.postRaw(Service::Game, sized(256 * 1024 + 1)), "one byte over");
  expectClientFault(h.postRaw(Service::Game, sized(4 * 1024 * 1024)), "megabytes over");
  // After the oversized bodies, the same server must still give a normal answer.
  EXPECT_EQ(h.board().code(), "R00");
}

// 16 threads each register 5 different addresses over their own connection, so all 80
// registrations must succeed while running at the same time.
TEST_F(Protocol, ManyClientsAtOnceAllGetAnswers) {
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int t = 0; t < 16; ++t) {
    clients.emplace_back([&, t] {
      // Each thread makes its own httplib::Client instead of sharing the harness client.
      httplib::Client c("127.0.0.1", h.port());
      // The template is built once per thread, and each pass of the loop makes a new document from
      // it.
      const QString body = soap::requestTemplate(Service::Security, "RegisterRq", {"EmailAddress", "Password"});
      for (int i = 0; i < 5; ++i) {
        QDomDocument doc = soap::fromTemplate(body);
        const QString ns = soap::serviceNamespace(Service::Security);
        soap::setText(soap::payload(doc), ns, "EmailAddress", QString("u%1-%2@example.org").arg(t).arg(i));
        soap::setText(soap::payload(doc), ns, "Password", "secret-1");
        const QByteArray bytes = doc.toByteArray(-1);
        const auto res = c.Post(soap::endpointPath(Service::Security).toStdString(), bytes.constData(),
                                std::size_t(bytes.size()), "text/xml");
        // Success means HTTP 200 and ">R00<" in the raw body, that is, an element whose whole text
        // is R00.
        if (res && res->status == 200 && res->body.find(">R00<") != std::string::npos) {
          ++ok;
        } else {
          // On failure, reports the reply body, or httplib's error text when no reply came.
          ADD_FAILURE() << (res ? res->body : "no reply: " + httplib::to_string(res.error()));
        }
      }
    });
  }
  for (auto& c : clients) c.join();
  // 16 threads times 5 requests.
  EXPECT_EQ(ok.load(), 80);
}

}  // namespace
}  // namespace svc
