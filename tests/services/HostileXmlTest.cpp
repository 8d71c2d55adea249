// torvex-services against request bodies made to cost it memory or time in the XML reader, on
// loopback against the real program, with its memory read from /proc.

#include "ServiceHarness.h"

#include "soap/RequestReader.h"

#include <QStringEncoder>

namespace svc {
namespace {

using namespace std::chrono_literals;

// What services/README.md promises the server stays within.
constexpr long kReadmeMemoryKiB = 50 * 1024;

const QString kEnv = soap::envelopeNamespace();
const QString kGame = soap::serviceNamespace(Service::Game);

// GetBoardRq in an Envelope that carries `attributes` besides its own namespace declaration.
QString board(const QString& attributes = {}, const QString& header = {}) {
  return "<e:Envelope xmlns:e=\"" + kEnv + "\"" + attributes + ">" + header + "<e:Body><g:GetBoardRq xmlns:g=\"" +
         kGame + "\"/></e:Body></e:Envelope>";
}

// `count` distinct attributes, or namespace declarations, as written in a tag.
QString attributes(int count, const char* form = " a%1=''") {
  QString out;
  for (int i = 0; i < count; ++i) out += QString::fromLatin1(form).arg(i);
  return out;
}

std::string faultOf(const std::pair<int, std::string>& reply) {
  const auto start = reply.second.find("<faultstring>"), end = reply.second.find("</faultstring>");
  if (reply.first != 500 || start == std::string::npos || end == std::string::npos) return "no fault: " + reply.second.substr(0, 200);
  return reply.second.substr(start + 13, end - start - 13);
}

// Each test against a program of its own, with a fresh data directory.
class HostileXml : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(p.port(), 0) << p.output().toStdString(); }
  QTemporaryDir dir;
  Program p{dir.path() + "/data"};
};

// A header element declares a long default namespace for thousands of empty elements: the
// reader keeps one copy of the URI, not one for each element (1.9 GiB for the 130 KB body
// and 7 GiB and 40 s for the 252 KB one before).
TEST_F(HostileXml, ALongNamespaceDeclaredOnceIsKeptOnceHoweverManyElementsUseIt) {
  for (const auto& [uriLength, elements] : {std::pair{50'000, 20'000}, std::pair{100'000, 38'000}}) {
    const QString header = "<e:Header><h xmlns=\"urn:" + QString(uriLength - 4, 'x') + "\">" +
                           QString("<a/>").repeated(elements) + "</h></e:Header>";
    const QByteArray body = board({}, header).toUtf8();
    const auto [status, reply] = p.post(Service::Game, body);
    EXPECT_EQ(status, 200) << body.size() << " bytes";
    EXPECT_NE(reply.find(">R00<"), std::string::npos) << body.size() << " bytes: " << reply.substr(0, 300);
  }
  EXPECT_LT(p.statusKiB("VmHWM"), kReadmeMemoryKiB);
  EXPECT_EQ(p.post(Service::Game, board().toUtf8()).first, 200);
}

// Qt's clear() keeps the namespace declarations of the elements a document left open: a reader
// used again after it kept them for good and searched them at every element after (3,000 such
// refusals took the server from 13 to 87 MiB for good, 12,000 to 304 MiB in 52 s).
TEST_F(HostileXml, ARefusedRequestLeavesNothingBehindInTheReader) {
  // 40 levels that each declare 16 namespaces: refused at the 33rd, with all of them in scope.
  const std::string request =
      httpPost(Service::Game, QString("<a" + attributes(16, " xmlns:p%1='u'") + ">").repeated(40).toUtf8());
  for (int i = 0; i < 3000; ++i) {
    RawClient c(p.port());
    ASSERT_TRUE(c.send(request));
    ASSERT_TRUE(c.readUntil("</S:Envelope>", 5s)) << "request " << i << ": " << c.received();
    if (i % 200 == 0) {
      EXPECT_NE(c.received().find("The request is nested too deeply."), std::string::npos) << c.received();
      p.process().waitForReadyRead(0);  // the log of each refusal, so that the server never waits to write it
      p.output();
    }
  }
  EXPECT_LT(p.statusKiB("VmRSS"), kReadmeMemoryKiB);
  EXPECT_EQ(p.post(Service::Game, board().toUtf8()).first, 200);
}

// The XML reader checks an element's attributes for duplicates pairwise, so a body whose tag
// carries more than 16 is refused before the reader sees it, by a count that must split the
// body into markup exactly as the reader does. Each of these hid 2,000 attributes from it.
TEST_F(HostileXml, NoMarkupHidesAttributesFromTheCount) {
  const std::string tooMany = "An element carries too many attributes.";
  const std::string notXml = "The request is not well-formed XML.";
  const QString crowded = board(attributes(2000));
  const QString declarations = attributes(2000, " xmlns:p%1=\"urn:p\"");
  // U+3E00 is a letter, and one of its bytes in UTF-16 is ">"; UTF-7 writes "=" and '"' in Base64.
  const QByteArray utf16 = QStringEncoder(QStringEncoder::Utf16LE)(board(" \u3E00=''" + attributes(2000)));
  QString utf7 = board(attributes(2000, " a%1=\"\""));
  utf7.replace("=", "+AD0-").replace("\"", "+ACI-");
  const struct {
    const char* what;
    QByteArray body;
    std::string fault;
  } refused[] = {
      {"a comment opened by <!-->", ("<!--> <z ' -->" + crowded).toUtf8(), tooMany},
      {"a comment opened by <!--->", ("<!---> <z ' -->" + crowded).toUtf8(), tooMany},
      {"namespaces declared in the XML declaration", ("<?xml version=\"1.0\"" + declarations + "?>" + board()).toUtf8(), tooMany},
      {"an XML declaration with ?> in a value", ("<?xml version=\"1.0\" xmlns:q=\"?>\"" + declarations + "?>" + board()).toUtf8(), tooMany},
      {"UTF-16 with a > byte in an attribute's name", utf16, notXml},
      {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7.toUtf8(), notXml},
      {"seventeen attributes", board(attributes(16)).toUtf8(), tooMany},
  };
  for (const auto& c : refused) EXPECT_EQ(faultOf(p.post(Service::Game, c.body)), c.fault) << c.what;

  // What a count of any other markup would see as attributes is none.
  const QString equals = attributes(20, " a%1='1'");
  const struct {
    const char* what;
    QByteArray body;
  } read[] = {
      {"sixteen attributes", board(attributes(15)).toUtf8()},
      {"comments, processing instructions and CDATA",
       ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- it's <x" + equals + "> --><?note" + equals + "?>" +
        board({}, "<e:Header><h><![CDATA[<x" + equals + ">]]><!----></h></e:Header>"))
           .toUtf8()},
  };
  for (const auto& c : read) {
    const auto [status, reply] = p.post(Service::Game, c.body);
    EXPECT_EQ(status, 200) << c.what;
    EXPECT_NE(reply.find(">R00<"), std::string::npos) << c.what << ": " << reply.substr(0, 300);
  }
}

// An element costs the request tree far more than its few bytes in the body, and sign-ins wait
// for a hashing worker with their tree: the Body holds at most 1,024 elements, and what lies in
// the Header is not kept (64 sign-ins of 40,000 elements each held 438 MiB before).
TEST_F(HostileXml, ElementsCostTheServerNoMoreThanTheBodyTheyCameIn) {
  const std::string tooMany = "The request holds too many elements.";
  const QString junk = QString("<j/>").repeated(40'000);
  // Sign-ins with the elements in the request: refused before they wait for a worker. Board
  // requests with them in the Header: read, none kept.
  const auto crowded = [&](int i, bool inHeader) {
    if (inHeader) return httpPost(Service::Game, board({}, "<e:Header>" + junk + "</e:Header>").toUtf8());
    const QString login = "<e:Envelope xmlns:e=\"" + kEnv + "\"><e:Body><s:LoginRq xmlns:s=\"" +
                          soap::serviceNamespace(Service::Security) + "\"><s:EmailAddress>crowd-" + QString::number(i) +
                          "@example.org</s:EmailAddress><s:Password>wrong-password</s:Password>" + junk +
                          "</s:LoginRq></e:Body></e:Envelope>";
    return httpPost(Service::Security, login.toUtf8());
  };
  for (const bool inHeader : {false, true}) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 64; ++i) {
      clients.push_back(std::make_unique<RawClient>(p.port(), 2 + i));
      ASSERT_TRUE(clients.back()->send(crowded(i, inHeader))) << i;
    }
    for (int i = 0; i < 64; ++i) {
      ASSERT_TRUE(clients[i]->readUntil("</S:Envelope>", 20s)) << i << ": " << clients[i]->received();
      const std::string expected = inHeader ? ">R00<" : tooMany;
      EXPECT_NE(clients[i]->received().find(expected), std::string::npos) << clients[i]->received().substr(0, 300);
    }
    p.process().waitForReadyRead(0);  // drain the log, so that the server never waits to write it
    p.output();
  }
  EXPECT_LT(p.statusKiB("VmHWM"), kReadmeMemoryKiB);

  // Up to 1,024 in the Body are read.
  const auto boardWith = [](int children) {
    return "<e:Envelope xmlns:e=\"" + kEnv + "\"><e:Body><g:GetBoardRq xmlns:g=\"" + kGame + "\">" +
           QString("<g:x/>").repeated(children) + "</g:GetBoardRq></e:Body></e:Envelope>";
  };
  EXPECT_NE(p.post(Service::Game, boardWith(1023).toUtf8()).second.find(">R00<"), std::string::npos);
  EXPECT_EQ(faultOf(p.post(Service::Game, boardWith(1024).toUtf8())), tooMany);
}

// Elements beside the Body are read and dropped as the Header's are: eight requests of 65,000
// of them at once took the server from 32 to 99 MiB for good before.
TEST_F(HostileXml, ElementsBesideTheBodyAreReadButNotKept) {
  const QString beside = QString("<j/>").repeated(65'000);
  const QString gameNs = "xmlns:g=\"" + kGame + "\"";
  const QString bodies[] = {
      "<e:Envelope xmlns:e=\"" + kEnv + "\" " + gameNs + "><e:Body><g:GetBoardRq/></e:Body>" + beside + "</e:Envelope>",
      "<e:Envelope xmlns:e=\"" + kEnv + "\" " + gameNs + ">" + beside + "<e:Body><g:GetBoardRq/></e:Body></e:Envelope>",
  };
  EXPECT_EQ(p.post(Service::Game, board().toUtf8()).first, 200);
  const long startKiB = p.statusKiB("VmHWM");
  for (const QString& body : bodies) {
    ASSERT_LE(body.size(), 256 * 1024);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 8; ++i) {
      clients.push_back(std::make_unique<RawClient>(p.port()));
      ASSERT_TRUE(clients.back()->send(httpPost(Service::Game, body.toUtf8()))) << i;
    }
    for (auto& c : clients) {
      ASSERT_TRUE(c->readUntil("</S:Envelope>", 20s)) << c->received();
      EXPECT_NE(c->received().find(">R00<"), std::string::npos) << c->received().substr(0, 300);
    }
  }
  // Within a few MiB of the start-up peak.
  EXPECT_LT(p.statusKiB("VmHWM") - startKiB, 4 * 1024) << "from " << startKiB << " KiB";
  // A second Body is beside the first: not kept either, and the first is the request.
  const QString twoBodies = "<e:Envelope xmlns:e=\"" + kEnv + "\" " + gameNs +
                            "><e:Body><g:GetBoardRq/></e:Body><e:Body><g:Nonsense/></e:Body></e:Envelope>";
  EXPECT_NE(p.post(Service::Game, twoBodies.toUtf8()).second.find(">R00<"), std::string::npos);
}

// Qt's reader takes a namespace declared in the XML declaration, which XML does not allow, and
// its clear() keeps it: on that thread, a later request's unprefixed Header element was read in
// it, and the request refused as not well-formed (64 of 256 good requests after a run of them).
TEST(RequestReader, EachRequestIsReadAsByAFreshReaderWhateverCameBefore) {
  const services::RequestReader reader("torvex.example", {"LoginRq"}, {"GetBoardRq"});
  const QString envelope = "<e:Envelope xmlns:e=\"" + kEnv + "\">";
  const QString good = envelope + "<e:Header><Trace/><p:Trace xmlns:p=\"urn:p\"/></e:Header><e:Body><g:GetBoardRq xmlns:g=\"" +
                       kGame + "\"/></e:Body></e:Envelope>";
  const char* declarations[] = {
      "<?xml version=\"1.0\" xmlns=\"u\"?>",
      "<?xml version=\"1.0\" xmlns:p=\"u\"?>",
      "<?xml version='1.0' encoding='UTF-8' xmlns = 'u'?>",
  };
  for (const char* declaration : declarations) {
    const QString poison = declaration + envelope.chopped(1) + "/>";
    EXPECT_EQ(reader.read(Service::Game, poison.toUtf8()).fault.toStdString(), "The request is not well-formed XML.") << declaration;
    const services::ReadResult next = reader.read(Service::Game, good.toUtf8());
    EXPECT_TRUE(next.request) << declaration << ": " << next.fault.toStdString();
  }
}

}  // namespace
}  // namespace svc
