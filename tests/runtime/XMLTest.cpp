// The XML layer: replies read by namespace whatever prefixes they use, missing elements read as
// empty text, hostile input refused, requests built from templates.

#include "utils/Errors.h"
#include "xml/SafeXml.h"
#include "xml/XML.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using rt::Namespace;
using rt::XML;

// Checks the XML wrapper. Lookups are namespace-aware: a child is found by URI and local name,
// repeats by index, all matches through descendants, and a URI through a prefix. A missing child
// yields a null XML whose own lookups stay null and whose text is empty, so a chain of lookups
// needs no check between steps. parse refuses DTDs, entities, malformed text, too-deep nesting and
// long attribute lists with rt::TypeError. Requests are built with setText, addNamespace and
// appendChild, written with toXMLString, then parsed back for comparison.
const QString env = "http://schemas.xmlsoap.org/soap/envelope/";
const QString svc = "http://torvex.example/services/security-services/2015-01-05/SecurityManager";

// The same LoginRs reply written the ways a SOAP stack may write it.
struct ReplyCase {
  const char* name;
  QString text;
};

class ReplyForms : public ::testing::TestWithParam<ReplyCase> {};

// The envelope is found by the URI that prefix S maps to. The reply is found by URI alone, so a
// prefix of ns2, sec or none reads the same.
TEST_P(ReplyForms, ReadsTheEnvelopeByPrefixAndTheReplyByNamespaceUri) {
  const XML reply = XML::parse(GetParam().text);
  const Namespace s = reply.namespaceForPrefix("S");
  EXPECT_EQ(s.uri, env);
  EXPECT_EQ(s.prefix, "S");
  // Namespace built from a URI alone, with no prefix, matches elements whatever prefix they were
  // written with.
  const Namespace service(svc);  // by URI alone, as the readers make it
  const XML rs = reply.child(s.uri, "Body").child(service, "LoginRs");
  ASSERT_FALSE(rs.isNull());
  EXPECT_EQ(rs.child(service, "ResultSet").child(service, "ResultCode").text(), "R00");
  EXPECT_EQ(rs.child(service, "ResultSet").child(service, "ResultMessage").text(), "Welcome to Torvex.");
  EXPECT_EQ(rs.child(service, "UserId").text(), "ab12");
}

// The three forms are: the service prefix declared on the root; a default namespace on LoginRs,
// with an XML declaration and whitespace; and an envelope written as soap: with S declared but
// never used.
INSTANTIATE_TEST_SUITE_P(
    XML, ReplyForms,
    ::testing::Values(
        ReplyCase{"ServicePrefixOnRoot",
                  "<S:Envelope xmlns:S=\"" + env + "\" xmlns:ns2=\"" + svc + "\"><S:Body><ns2:LoginRs>"
                  "<ns2:ResultSet><ns2:ResultCode>R00</ns2:ResultCode><ns2:ResultMessage>Welcome to Torvex.</ns2:ResultMessage></ns2:ResultSet>"
                  "<ns2:UserId>ab12</ns2:UserId></ns2:LoginRs></S:Body></S:Envelope>"},
        ReplyCase{"DefaultNamespaceOnReply",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S:Envelope xmlns:S=\"" + env + "\">\n  <S:Body>\n"
                  "    <LoginRs xmlns=\"" + svc + "\">\n      <ResultSet><ResultCode>R00</ResultCode>"
                  "<ResultMessage>Welcome to Torvex.</ResultMessage></ResultSet>\n      <UserId>ab12</UserId>\n"
                  "    </LoginRs>\n  </S:Body>\n</S:Envelope>"},
        ReplyCase{"EnvelopeWrittenWithAnotherPrefixAndSOnlyDeclared",
                  "<soap:Envelope xmlns:soap=\"" + env + "\" xmlns:S=\"" + env + "\"><soap:Body>"
                  "<sec:LoginRs xmlns:sec=\"" + svc + "\"><sec:ResultSet><sec:ResultCode>R00</sec:ResultCode>"
                  "<sec:ResultMessage>Welcome to Torvex.</sec:ResultMessage></sec:ResultSet><sec:UserId>ab12</sec:UserId>"
                  "</sec:LoginRs></soap:Body></soap:Envelope>"}),
    [](const auto& info) { return std::string(info.param.name); });

// GetBoardRs has no ResultSet, so the lookup is null and a lookup on that null reads "". Point
// under another URI is also null.
TEST(XML, MissingElementsReadAsEmptyTextAndLookupsOnThemStayNull) {
  const XML reply = XML::parse("<S:Envelope xmlns:S=\"" + env + "\"><S:Body><r:GetBoardRs xmlns:r=\"" + svc +
                               "\"><r:Point><r:X>1</r:X></r:Point><r:Point><r:X>2</r:X></r:Point></r:GetBoardRs>"
                               "</S:Body></S:Envelope>");
  const XML rs = reply.child(env, "Body").child(svc, "GetBoardRs");
  EXPECT_TRUE(rs.child(svc, "ResultSet").isNull());
  EXPECT_EQ(rs.child(svc, "ResultSet").child(svc, "ResultCode").text(), "");  // no ResultSet: empty code
  EXPECT_TRUE(rs.child("urn:other", "Point").isNull());                         // right name, wrong namespace
  // Repeated records by index until the first missing one.
  QStringList xs;
  // Records are read by index until the first null; here indexes 0 and 1 exist and index 2 stops
  // the loop.
  for (int i = 0; !rs.child(svc, "Point", i).isNull(); ++i) xs << rs.child(svc, "Point", i).child(svc, "X").text();
  EXPECT_EQ(xs, QStringList({"1", "2"}));
  EXPECT_EQ(rs.elementCount(), 2);
  // descendants searches all levels, so both X elements, one under each Point, are found from the
  // root.
  EXPECT_EQ(reply.descendants(svc, "X").size(), 2u);
  EXPECT_TRUE(reply.namespaceForPrefix("nope").isNull());
  EXPECT_EQ(XML().child(env, "Body").text(), "");
  EXPECT_EQ(XML().toXMLString(), "");
}

// Refused: an internal entity that expands another entity, a DTD that names an external file, an
// undeclared entity, an unclosed element, plain text and the empty string.
TEST(XML, RefusesWhatIsNotPlainWellFormedXml) {
  const char* bad[] = {
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
      "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
      "<r>&undeclared;</r>",
      "<r><unclosed></r>",
      "Could not reach the server",
      "",
  };
  for (const char* text : bad) EXPECT_THROW(XML::parse(text), rt::TypeError) << text;
}

// nestedText(2) gives "<a><a></a></a>", so depth counts the root.
QString nestedText(int depth) { return QString("<a>").repeated(depth) + QString("</a>").repeated(depth); }

// Real replies are under 10 deep; a hostile one is refused at once, however deep, in one linear
// pass (a reader that walks up the tree for every element takes 42 s for 100,000 levels).
TEST(XML, NestingDeeperThanTheCapIsRefused) {
  // At exactly kMaxXmlDepth levels the text is accepted. descendants excludes the element it
  // starts from, so it finds one fewer than the depth.
  EXPECT_EQ(XML::parse(nestedText(rt::kMaxXmlDepth)).descendants("", "a").size(), std::size_t(rt::kMaxXmlDepth - 1));
  for (int depth : {rt::kMaxXmlDepth + 1, 12'000, 100'000}) {
    try {
      XML::parse(nestedText(depth));
      ADD_FAILURE() << depth << " levels were read";
    } catch (const rt::TypeError& e) {
      EXPECT_TRUE(QString(e.what()).contains("nested deeper")) << e.what();
    }
  }
}

// Reads VmRSS from /proc/self/status in KiB, and returns -1 when the file can't be opened or holds
// no such line.
long residentKiB() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const auto m = QRegularExpression("VmRSS:\\s+(\\d+) kB").match(QString::fromLatin1(f.readAll()));
  return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// A reply whose header declares a 50,000-character namespace for 20,000 empty elements: the
// reader keeps one copy of the URI, not one for each element (1.9 GiB for these 130 KB).
TEST(XML, ALongNamespaceDeclaredOnceIsKeptOnceHoweverManyElementsUseIt) {
  // "urn:" plus 49,996 characters makes a URI of 50,000 characters, and with 20,000 "<a/>" of 4
  // characters the text is about 130,000 characters. Growth must stay under 64 MiB, written as 64
  // * 1024 KiB.
  const QString uri = "urn:" + QString(50'000 - 4, 'x');
  const QString text = "<S:Envelope xmlns:S=\"" + env + "\"><S:Header><h xmlns=\"" + uri + "\">" +
                       QString("<a/>").repeated(20'000) + "</h></S:Header><S:Body><ns2:LoginRs xmlns:ns2=\"" + svc +
                       "\"><ns2:UserId>ab12</ns2:UserId></ns2:LoginRs></S:Body></S:Envelope>";
  const long before = residentKiB();
  const XML reply = XML::parse(text);
  EXPECT_LT(residentKiB() - before, 64 * 1024);
  const std::vector<XML> elements = reply.child(env, "Header").child(uri, "h").children();
  ASSERT_EQ(elements.size(), 20'000u);
  EXPECT_EQ(elements.back().namespaceURI(), uri);
  EXPECT_EQ(reply.child(env, "Body").child(svc, "LoginRs").child(svc, "UserId").text(), "ab12");
}

// attributes(2) gives " a0='' a1=''"; form takes the index through %1.
QString attributes(int count, const char* form = " a%1=''") {
  QString out;
  for (int i = 0; i < count; ++i) out += QString::fromLatin1(form).arg(i);
  return out;
}

// The stream reader checks an element's attributes for duplicates pairwise (a reply may have
// 16 MiB), so more than 16 are refused before it reads them, counted on markup split exactly
// as the reader splits it; and the reader reads UTF-8 whatever the reply declares.
TEST(XML, AnElementWithMoreThanSixteenAttributesIsRefusedWhereverItHides) {
  const auto reply = [](const QString& attributes) {
    return "<S:Envelope xmlns:S=\"" + env + "\"" + attributes + "><S:Body/></S:Envelope>";
  };
  // With "=" and the quote written in UTF-7, the 2000 attributes exist only for a reader that
  // decodes UTF-7. This reader reads UTF-8 and fails on the first line instead.
  QString utf7 = reply(attributes(2000, " a%1=\"\""));
  utf7.replace("=", "+AD0-").replace("\"", "+ACI-");
  // "seventeen" is 16 generated attributes plus xmlns:S on the Envelope. The declaration case puts
  // 2000 namespace declarations inside the XML declaration itself.
  const struct {
    const char* what;
    QString text;
    const char* error;
  } refused[] = {
      {"in plain sight", reply(attributes(2000)), "more than 16 attributes"},
      {"after a comment opened by <!-->", "<!--> <z ' -->" + reply(attributes(2000)), "more than 16 attributes"},
      {"in the XML declaration", "<?xml version=\"1.0\"" + attributes(2000, " xmlns:p%1=\"urn:p\"") + "?>" + reply({}),
       "more than 16 attributes"},
      {"in UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7, "line 1"},
      {"seventeen", reply(attributes(16)), "more than 16 attributes"},
      // The reader takes this declaration for the whole document; XML allows none there.
      {"a namespace from the XML declaration", "<?xml version=\"1.0\" xmlns:p=\"urn:p\"?><p:a/>",
       "a namespace declared outside any element"},
  };
  for (const auto& c : refused) {
    try {
      XML::parse(c.text);
      ADD_FAILURE() << c.what << " was read";
    } catch (const rt::TypeError& e) {
      EXPECT_TRUE(QString(e.what()).contains(c.error)) << c.what << ": " << e.what();
    }
  }
  // Twenty attribute-like pairs inside a comment, a processing instruction and CDATA are not
  // element attributes, so they are not counted. The CDATA content becomes the root's text
  // unchanged.
  const QString equals = attributes(20, " a%1='1'");
  // 15 generated attributes plus xmlns:S make 16, the most allowed; the Envelope's one child is
  // Body.
  EXPECT_EQ(XML::parse(reply(attributes(15))).children().size(), 1u);
  const XML marked = XML::parse("<?xml version=\"1.0\"?><!-- it's <x" + equals + "> --><r><?note" + equals +
                                "?><![CDATA[<x" + equals + ">]]></r>");
  EXPECT_EQ(marked.text(), "<x" + equals + ">");
}

// A reply refused for what its XML declaration declared leaves nothing for the next one.
TEST(XML, EachReplyIsReadAsByAFreshReaderWhateverCameBefore) {
  // Trace has no prefix and no declaration of its own, so its namespace is "" only if nothing
  // declared by the refused input before it carries over. The xmlns:S case likewise must not
  // rebind S, or Header would not be found under env.
  const QString reply = "<S:Envelope xmlns:S=\"" + env + "\"><S:Header><Trace/></S:Header><S:Body/></S:Envelope>";
  for (const char* declaration : {"<?xml version=\"1.0\" xmlns=\"u\"?>", "<?xml version=\"1.0\" xmlns:S=\"u\"?>"}) {
    EXPECT_THROW(XML::parse(declaration + reply), rt::TypeError) << declaration;
    const XML next = XML::parse(reply);
    const XML header = next.child(env, "Header");
    ASSERT_EQ(header.children().size(), 1u) << declaration;
    EXPECT_EQ(header.children().front().namespaceURI(), "") << declaration;
  }
}

// setText escapes &, <, > and the quote, including the > of "]]>", and parsing the output reads
// back the original string. setText on a null child throws TypeError.
TEST(XML, SetTextEscapesMarkupAndReadsBackTheSame) {
  XML doc = XML::parse("<a:Rq xmlns:a=\"urn:a\"><a:Name/></a:Rq>");
  const QString name = "Tom & Jerry <b>\"bold\"</b> ]]> done";
  doc.child("urn:a", "Name").setText(name);
  const QString out = doc.toXMLString();
  EXPECT_TRUE(out.contains("Tom &amp; Jerry &lt;b&gt;&quot;bold&quot;&lt;/b&gt; ]]&gt; done")) << out.toStdString();
  EXPECT_EQ(XML::parse(out).child("urn:a", "Name").text(), name);
  EXPECT_THROW(doc.child("urn:a", "Missing").setText("x"), rt::TypeError);
}

// The root already declares gam, so addNamespace with the same prefix and URI adds nothing. Each
// Player record is parsed with its own gam declaration, yet the written output declares gam once
// and has no XML declaration.
TEST(XML, BuildsARequestFromTemplatesWithEachNamespaceDeclaredOnce) {
  const QString gam = "http://torvex.example/services/common-services/2015-01-05/GameEngine";
  XML rq = XML::parse("<soapenv:Envelope xmlns:soapenv=\"" + env + "\" xmlns:gam=\"" + gam +
                      "\"><soapenv:Header/><soapenv:Body><gam:LoadPlayersRq><gam:GameId/>"
                      "</gam:LoadPlayersRq></soapenv:Body></soapenv:Envelope>");
  const Namespace soapenv = rq.namespaceForPrefix("soapenv");
  const Namespace g("gam", gam);
  rq.addNamespace(g);
  XML request = rq.child(soapenv.uri, "Body").child(gam, "LoadPlayersRq");
  request.child(gam, "GameId").setText("g-1");
  for (const char* player : {"Ann", "Bob"}) {
    XML record = XML::parse("<gam:Player xmlns:gam=\"" + gam + "\"><gam:Name/><gam:Coin/></gam:Player>");
    record.child(gam, "Name").setText(player);
    request.appendChild(record);
  }

  const QString out = rq.toXMLString();
  EXPECT_EQ(out.count("xmlns:gam="), 1) << out.toStdString();
  EXPECT_EQ(out.count("xmlns:soapenv="), 1) << out.toStdString();
  EXPECT_FALSE(out.contains("<?xml"));

  const XML back = XML::parse(out);
  EXPECT_EQ(back.localName(), "Envelope");
  EXPECT_EQ(back.namespaceURI(), env);
  EXPECT_EQ(back.children().size(), 2u);  // Header, then Body
  EXPECT_EQ(back.children()[0].localName(), "Header");
  const XML backRq = back.child(env, "Body").child(gam, "LoadPlayersRq");
  EXPECT_EQ(backRq.child(gam, "GameId").text(), "g-1");
  // Index 1 is the second Player appended, Bob; Coin was never set, so it reads "".
  EXPECT_EQ(backRq.child(gam, "Player", 1).child(gam, "Name").text(), "Bob");
  EXPECT_EQ(backRq.child(gam, "Player", 1).child(gam, "Coin").text(), "");
  EXPECT_EQ(back.namespaceForPrefix("gam").uri, gam);
}

// Each declaration stays on the element that made it, including the unused u prefix and the empty
// default on b, and the comment is kept. Output of the same length as the input shows nothing was
// added.
TEST(XML, WritesEachDeclarationWhereItWasMadeAndNothingElse) {
  const QString text =
      "<a xmlns=\"urn:a\" xmlns:u=\"urn:unused\"><b xmlns=\"\"><c k=\"1\"/></b>"
      "<x:d xmlns:x=\"urn:x\" x:k=\"v\">t<!--note--></x:d></a>";
  const QString out = XML::parse(text).toXMLString();
  // Attributes come in any order; what each element declares does not.
  for (const char* part : {"<a ", " xmlns=\"urn:a\"", " xmlns:u=\"urn:unused\"", "<b xmlns=\"\"><c k=\"1\"/></b>",
                           " xmlns:x=\"urn:x\"", " x:k=\"v\"", ">t<!--note--></x:d></a>"})
    EXPECT_EQ(out.count(part), 1) << part << " in " << out.toStdString();
  EXPECT_EQ(out.size(), text.size()) << out.toStdString();
  const XML back = XML::parse(out);
  EXPECT_EQ(back.namespaceForPrefix("u").uri, "urn:unused");
  EXPECT_EQ(back.child("", "b").child("", "c").localName(), "c");
  EXPECT_EQ(back.child("urn:x", "d").text(), "t");
}

// An element with text only converts to that text; one with element children converts to its
// markup.
TEST(XML, ToStringShowsTextForSimpleContentAndMarkupOtherwise) {
  const XML x = XML::parse("<r xmlns=\"urn:r\"><c>R00</c></r>");
  EXPECT_EQ(x.child("urn:r", "c").toString(), "R00");
  EXPECT_EQ(x.toString(), "<r xmlns=\"urn:r\"><c>R00</c></r>");
}

}  // namespace
