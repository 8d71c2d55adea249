// torvex-services against request bodies made to cost it memory or time in the XML reader, on
// loopback against the real program, with its memory read from /proc.

#include "ServiceHarness.h"

namespace svc {
namespace {

// What services/README.md promises the server stays within.
constexpr long kReadmeMemoryKiB = 50 * 1024;

const QString kEnv = soap::envelopeNamespace();
const QString kGame = soap::serviceNamespace(Service::Game);

// GetBoardRq in an Envelope, after `header`.
QString board(const QString& header = {}) {
  return "<e:Envelope xmlns:e=\"" + kEnv + "\">" + header + "<e:Body><g:GetBoardRq xmlns:g=\"" + kGame +
         "\"/></e:Body></e:Envelope>";
}

// A header element declares a long default namespace for thousands of empty elements: the
// reader keeps one copy of the URI, not one for each element (1.9 GiB for the 130 KB body
// and 7 GiB and 40 s for the 252 KB one before).
TEST(HostileXml, ALongNamespaceDeclaredOnceIsKeptOnceHoweverManyElementsUseIt) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data");
  ASSERT_GT(p.port(), 0) << p.output().toStdString();
  for (const auto& [uriLength, elements] : {std::pair{50'000, 20'000}, std::pair{100'000, 38'000}}) {
    const QString header = "<e:Header><h xmlns=\"urn:" + QString(uriLength - 4, 'x') + "\">" +
                           QString("<a/>").repeated(elements) + "</h></e:Header>";
    const QByteArray body = board(header).toUtf8();
    const auto [status, reply] = p.post(Service::Game, body);
    EXPECT_EQ(status, 200) << body.size() << " bytes";
    EXPECT_NE(reply.find(">R00<"), std::string::npos) << body.size() << " bytes: " << reply.substr(0, 300);
  }
  EXPECT_LT(p.statusKiB("VmHWM"), kReadmeMemoryKiB);
  EXPECT_EQ(p.post(Service::Game, board().toUtf8()).first, 200);
}

}  // namespace
}  // namespace svc
