// The envelope helpers that the game and the services share (soap/).

#include "envelope/Envelope.h"
#include "envelope/ReplyWriter.h"
#include "xml/SafeXml.h"

#include <gtest/gtest.h>

namespace {

// The SOAP 1.1 envelope namespace that parsed documents must map the soapenv and S prefixes to,
// and the namespace used to find the Body and Fault of a fault reply.
const QString kEnv = "http://schemas.xmlsoap.org/soap/envelope/";

// The namespace is the given domain plus a fixed path for each service, while the endpoint path
// depends only on the service and takes no domain.
TEST(SoapHelpers, NamespacesAndPathsFollowTheDomain) {
  EXPECT_EQ(soap::serviceNamespace(soap::Service::Security, "games.example"),
            "http://games.example/services/security-services/2015-01-05/SecurityManager");
  EXPECT_EQ(soap::serviceNamespace(soap::Service::Game, "games.example"),
            "http://games.example/services/common-services/2015-01-05/GameEngine");
  EXPECT_EQ(soap::endpointPath(soap::Service::Game), "/GameEngine20150105/GameEngine20150105");
  EXPECT_EQ(soap::endpointPath(soap::Service::Security), "/SecurityManager20150105/SecurityManager20150105");
}

TEST(SoapHelpers, ARequestFromItsTemplateRoundTripsItsValuesEscaped) {
  const QString ns = soap::serviceNamespace(soap::Service::Game);
  // The name list repeats CategoryId, so the template holds two CategoryId elements: index 0 and
  // index 1 exist and index 2 does not, which the indexed setText calls below check.
  QDomDocument doc = soap::fromTemplate(
      soap::requestTemplate(soap::Service::Game, "StartGameSessionRq", {"UserId", "CategoryId", "CategoryId"}));
  ASSERT_FALSE(doc.isNull());
  QDomElement rq = soap::payload(doc);
  EXPECT_EQ(rq.prefix(), "gam");
  // The value holds every character that XML must escape, so reading it back unchanged after
  // serialising and parsing shows that setText stores it as text and not as markup.
  EXPECT_TRUE(soap::setText(rq, ns, "UserId", "a<b>&\"c'"));
  EXPECT_TRUE(soap::setText(rq, ns, "CategoryId", "7", 1));
  EXPECT_FALSE(soap::setText(rq, ns, "CategoryId", "8", 2));  // no third one
  QDomElement record = soap::appendRecord(rq, ns, "Player", {"PlayerNumber", "PlayerName"});
  soap::setText(record, ns, "PlayerName", "Ann");

  QDomDocument back;
  // toByteArray(-1) writes no indentation, so no whitespace text nodes are added that could change
  // the text read back.
  ASSERT_TRUE(soap::parseSafe(doc.toByteArray(-1), back));
  const QDomElement again = soap::payload(back);
  EXPECT_EQ(soap::namespaceForPrefix(back, "soapenv"), kEnv);
  EXPECT_EQ(soap::text(again, ns, {"UserId"}), "a<b>&\"c'");
  EXPECT_EQ(soap::child(again, ns, "CategoryId", 1).text(), "7");
  EXPECT_EQ(soap::text(again, ns, {"Player", "PlayerName"}), "Ann");
  // Four counts only the direct child elements: UserId, the two CategoryId and Player, without
  // Player's own two children.
  EXPECT_EQ(soap::elementCount(again), 4);
  EXPECT_EQ(again.lastChildElement().localName(), "Player");
}

TEST(SoapHelpers, ReadingMissingThingsGivesEmptyText) {
  QDomDocument doc;
  // Not a SOAP envelope, so each lookup below shows how the helpers fail softly on the wrong
  // names.
  ASSERT_TRUE(soap::parseSafe("<a:E xmlns:a='urn:e'><a:B><x:R xmlns:x='urn:x'/></a:B></a:E>", doc));
  EXPECT_EQ(soap::namespaceForPrefix(doc, "a"), "urn:e");
  EXPECT_EQ(soap::namespaceForPrefix(doc, "x"), "urn:x");  // found on a nested element
  EXPECT_EQ(soap::namespaceForPrefix(doc, "S"), "");
  // Nothing matches the SOAP namespace, because every element here is in urn:e or urn:x.
  EXPECT_TRUE(soap::body(doc, kEnv).isNull());
  const QDomElement b = soap::body(doc, "urn:e");
  // A path whose last step is missing gives an empty string, not an error.
  EXPECT_EQ(soap::text(b, "urn:x", {"R", "Missing"}), "");
  EXPECT_EQ(soap::text(b, "urn:other", {"R"}), "");  // matched by namespace, not by prefix
  // A negative index gives a null element rather than the first match.
  EXPECT_TRUE(soap::child(b, "urn:x", "R", -1).isNull());
}

TEST(SoapHelpers, ReplyWriterUsesPrefixSAndTheServiceNamespace) {
  const QString ns = soap::serviceNamespace(soap::Service::Game);
  soap::ReplyWriter w(ns, "GetHighScoresRs");
  // begin opens a nested record and end closes it; element returns the writer, so calls chain. The
  // name's & and < check that the writer escapes values.
  w.begin("PlayerScore").element("PlayerName", "A&B <x>").element("Score", "12").end();
  w.resultSet("R00", "");
  QDomDocument doc;
  ASSERT_TRUE(soap::parseSafe(w.finish(), doc));
  // The replies use the S prefix for the envelope, unlike the soapenv prefix of the request
  // templates.
  EXPECT_EQ(doc.documentElement().prefix(), "S");
  const QString env = soap::namespaceForPrefix(doc, "S");
  EXPECT_EQ(env, kEnv);
  const QDomElement rs = soap::body(doc, env).firstChildElement();
  EXPECT_EQ(rs.namespaceURI(), ns);
  EXPECT_EQ(rs.localName(), "GetHighScoresRs");
  EXPECT_EQ(soap::text(rs, ns, {"PlayerScore", "PlayerName"}), "A&B <x>");
  EXPECT_EQ(soap::text(rs, ns, {"ResultSet", "ResultCode"}), "R00");

  QDomDocument fault;
  ASSERT_TRUE(soap::parseSafe(soap::fault("Client", "bad"), fault));
  const QDomElement f = soap::child(soap::body(fault, kEnv), kEnv, "Fault");
  // The fault code is read as plain text with its S prefix, and faultcode is looked up by tag name
  // without a namespace.
  EXPECT_EQ(f.firstChildElement("faultcode").text(), "S:Client");
}

}  // namespace
