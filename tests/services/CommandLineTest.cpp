// The torvex-services program as a user starts it.

#include "ServiceHarness.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace svc {
namespace {

// Starts the built services binary as a separate process and checks its help text, its refusal of
// bad arguments with exit code 2, a served request and a clean exit on SIGTERM, the per-hour
// limits set by options, and exit code 1 with "cannot listen" when the port is taken. Program,
// Harness, RawClient, envelope and httpPost come from the test harness; a Program gives the
// running instance's pid, port and output.
TEST(CommandLine, HelpNamesTheOptions) {
  QProcess p;
  p.start(TORVEX_SERVICES_BINARY, {"--help"});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString out = p.readAllStandardOutput();
  for (const char* option :
       {"--listen", "--data-dir", "--content-dir", "--signups-per-hour", "--password-mails-per-hour",
        "--sign-ins-per-hour", "--games-per-hour", "--slow-requests-per-address", "--help"})
    EXPECT_TRUE(out.contains(option)) << option;
}

// Refused with exit code 2: an address that doesn't parse, port 99999 (beyond 65535), an unknown
// option, a stray word, and limits given as zero, negative, non-numeric or empty.
TEST(CommandLine, BadArgumentsAreRefused) {
  for (const QStringList& args : {QStringList{"--listen", "nonsense"}, QStringList{"--listen", "1.2.3.4:99999"},
                                  QStringList{"--no-such-option"}, QStringList{"stray"},
                                  QStringList{"--signups-per-hour", "0"}, QStringList{"--password-mails-per-hour", "x"},
                                  QStringList{"--sign-ins-per-hour", "-1"}, QStringList{"--games-per-hour", ""},
                                  QStringList{"--slow-requests-per-address", "0"}}) {
    QProcess p;
    p.start(TORVEX_SERVICES_BINARY, args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}

// A GetBoardRq sent with no values succeeds, and the database file appears in the data directory.
// SIGTERM then ends the process normally with code 0.
TEST(CommandLine, ServesOnTheGivenAddressAndStopsCleanlyOnSigterm) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data");
  ASSERT_GT(p.port(), 0) << p.output().toStdString();

  const auto [status, body] = p.post(Service::Game, soap::requestTemplate(Service::Game, "GetBoardRq", {}).toUtf8());
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find(">R00<"), std::string::npos);
  EXPECT_TRUE(QFile::exists(dir.path() + "/data/torvex-services.sqlite3"));

  ::kill(p.pid(), SIGTERM);
  ASSERT_TRUE(p.process().waitForFinished(10000));
  EXPECT_EQ(p.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.process().exitCode(), 0);
}

// Password is added to every request except ForgotPasswordRq.
TEST(CommandLine, TheLimitsAreOptions) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data", {"--signups-per-hour", "1", "--password-mails-per-hour", "2", "--sign-ins-per-hour",
                                   "2", "--games-per-hour", "1"});
  ASSERT_GT(p.port(), 0) << p.output().toStdString();
  const auto call = [&](Service service, const char* request, const Values& values) {
    const auto [status, body] = p.post(service, envelope(service, request, values));
    return Harness::read(service, {status, QByteArray::fromStdString(body)});
  };
  const auto code = [&](const char* request, const char* email) {
    Values values{{"EmailAddress", email}};
    if (QLatin1String(request) != QLatin1String("ForgotPasswordRq")) values.push_back({"Password", "secret-1"});
    return call(Service::Security, request, values).code();
  };
  // With one signup an hour, the second RegisterRq gets R12; with two mails, the third
  // ForgotPasswordRq does. The R02 sign-in for bob counts toward the two sign-ins, so ann's second
  // LoginRq gets R12. With one game an hour, a new game is refused even after the first has ended.
  EXPECT_EQ(code("RegisterRq", "ann@example.org"), "R00");
  EXPECT_EQ(code("RegisterRq", "bob@example.org"), "R12");
  EXPECT_EQ(code("ForgotPasswordRq", "ann@example.org"), "R00");
  EXPECT_EQ(code("ForgotPasswordRq", "bob@example.org"), "R00");
  EXPECT_EQ(code("ForgotPasswordRq", "cy@example.org"), "R12");
  EXPECT_EQ(code("LoginRq", "bob@example.org"), "R02");
  const QString token = call(Service::Security, "LoginRq", {{"EmailAddress", "ann@example.org"}, {"Password", "secret-1"}})
                            .text({"UserId"});
  EXPECT_EQ(code("LoginRq", "ann@example.org"), "R12");
  const SoapReply game = call(Service::Game, "StartNewGameRq", {{"UserId", token}});
  EXPECT_EQ(game.code(), "R00");
  EXPECT_EQ(call(Service::Game, "EndGameRq", {{"UserId", token}, {"GameId", game.text({"GameId"})}}).code(), "R00");
  EXPECT_EQ(call(Service::Game, "StartNewGameRq", {{"UserId", token}}).code(), "R12");

  // One slow request at a time from an address: of sign-ins sent together, those that find
  // its one place taken are told busy.
  QTemporaryDir other;
  Program q(other.path() + "/data", {"--slow-requests-per-address", "1"});
  ASSERT_GT(q.port(), 0) << q.output().toStdString();
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<RawClient>(q.port()));
    ASSERT_TRUE(clients.back()->send(httpPost(
        Service::Security, envelope(Service::Security, "LoginRq", {{"EmailAddress", "ann@example.org"}, {"Password", "guess-1"}}),
        "Connection: close\r\n")));
  }
  int busy = 0, checked = 0;
  for (auto& c : clients) {
    c->readUntilClosed(std::chrono::seconds(20));
    busy += c->status() == "500" && c->received().find("busy") != std::string::npos;
    checked += c->received().find(">R02<") != std::string::npos;
  }
  EXPECT_GE(busy, 1);
  EXPECT_GE(checked, 1);
  EXPECT_EQ(busy + checked, 8);
}

// Harness already holds the port, so the binary asked to listen there must exit normally with code
// 1 and print "cannot listen".
TEST(CommandLine, ABusyPortIsReportedNotCrashedOn) {
  Harness running;
  QTemporaryDir dir;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TORVEX_SERVICES_BINARY, {"--listen", QString("127.0.0.1:%1").arg(running.port()), "--data-dir",
                                   dir.path() + "/data"});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(QString(p.readAll()).contains("cannot listen"));
}

}  // namespace
}  // namespace svc
