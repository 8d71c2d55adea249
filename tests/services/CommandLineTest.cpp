// The torvex-services program as a user starts it.

#include "ServiceHarness.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace svc {
namespace {

TEST(CommandLine, HelpNamesTheOptions) {
  QProcess p;
  p.start(TORVEX_SERVICES_BINARY, {"--help"});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString out = p.readAllStandardOutput();
  for (const char* option : {"--listen", "--data-dir", "--content-dir", "--help"})
    EXPECT_TRUE(out.contains(option)) << option;
}

TEST(CommandLine, BadArgumentsAreRefused) {
  for (const QStringList& args : {QStringList{"--listen", "nonsense"}, QStringList{"--listen", "1.2.3.4:99999"},
                                  QStringList{"--no-such-option"}, QStringList{"stray"}}) {
    QProcess p;
    p.start(TORVEX_SERVICES_BINARY, args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}

TEST(CommandLine, ServesOnTheGivenAddressAndStopsCleanlyOnSigterm) {
  QTemporaryDir dir;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TORVEX_SERVICES_BINARY, {"--listen", "127.0.0.1:0", "--data-dir", dir.path() + "/data"});
  QString out;
  int port = 0;
  const QRegularExpression listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
  for (int i = 0; i < 100 && port == 0 && p.state() != QProcess::NotRunning; ++i) {
    p.waitForReadyRead(100);
    out += p.readAll();
    if (const auto m = listening.match(out); m.hasMatch()) port = m.captured(1).toInt();
  }
  ASSERT_GT(port, 0) << out.toStdString();

  httplib::Client c("127.0.0.1", port);
  const QByteArray body = soap::requestTemplate(Service::Game, "GetBoardRq", {}).toUtf8();
  const auto res = c.Post(soap::endpointPath(Service::Game).toStdString(), body.constData(),
                          std::size_t(body.size()), "text/xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find(">R00<"), std::string::npos);
  EXPECT_TRUE(QFile::exists(dir.path() + "/data/torvex-services.sqlite3"));

  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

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
