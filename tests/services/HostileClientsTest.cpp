// torvex-services against hostile clients, on loopback: floods, slow and idle connections,
// stopping with them connected, pipelining and framing tricks, password guessing (from many
// client addresses too), sign-ups in bulk, old sessions, forged scores and files others could
// read. Each test is bounded in time and in what it sends; memory is read from /proc of the
// program.

#include "ServiceHarness.h"

#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <csignal>
#include <mutex>
#include <thread>

namespace svc {
namespace {

using namespace std::chrono_literals;

constexpr long kMemoryLimitKiB = 100 * 1024;

QByteArray boardBody() { return envelope(Service::Game, "GetBoardRq"); }

std::string requestStart(const std::string& method = "POST") {
  return method + " " + soap::endpointPath(Service::Game).toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
}

// A chunked body of `size` bytes in 4 KiB chunks, with its last chunk.
std::string chunked(std::size_t size) {
  std::string out;
  for (; size >= 4096; size -= 4096) out += "1000\r\n" + std::string(4096, 'x') + "\r\n";
  return out + "0\r\n\r\n";
}

// Sends `head`, then `filler` again and again until the server answers (or 64 MiB have gone,
// which would be a failure); returns the status of the answer.
std::string flood(int port, const std::string& head, const std::string& filler) {
  RawClient c(port);
  if (!c.connected() || !c.send(head)) return "no connection";
  for (std::size_t sent = 0; sent < (std::size_t(64) << 20); sent += filler.size()) {
    pollfd p{c.fd(), POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 5000) <= 0 || (p.revents & (POLLIN | POLLERR | POLLHUP))) break;
    if (!c.send(filler)) break;
  }
  c.readUntil("\r\n\r\n", 5s);
  return c.status();
}

QByteArray loginBody(const QString& email, const QString& password) {
  return envelope(Service::Security, "LoginRq", {{"EmailAddress", email}, {"Password", password}});
}

// The reply to the request sent on `c` with "Connection: close" (`untilClosed`), or the one
// that has arrived.
SoapReply replyOn(RawClient& c, Service service, bool untilClosed = true) {
  if (untilClosed) c.readUntilClosed(30s);
  const std::string& got = c.received();
  const std::size_t at = got.find("\r\n\r\n");
  if (at == std::string::npos) return {};
  return Harness::read(service, {std::atoi(c.status().c_str()), QByteArray::fromStdString(got.substr(at + 4))});
}

// One request from the client address 127.0.0.`from`, on a connection of its own.
SoapReply postFrom(int port, int from, Service service, const QByteArray& body) {
  RawClient c(port, from);
  if (!c.send(httpPost(service, body, "Connection: close\r\n"))) return {};
  return replyOn(c, service);
}

TEST(HostileClients, FloodsAreRefusedAsTheyAreReadAndMemoryStaysBounded) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data");
  ASSERT_GT(p.port(), 0) << p.output().toStdString();
  const std::string post = requestStart() + "Content-Type: text/xml\r\n";
  const struct {
    const char* what;
    std::string head, filler, status;
  } floods[] = {
      {"a chunked body that never ends", post + "Transfer-Encoding: chunked\r\n\r\n",
       "1000\r\n" + std::string(4096, 'x') + "\r\n", "500"},
      {"a body with neither length nor chunking", post + "\r\n", std::string(65536, 'x'), "411"},
      {"header lines without end", post, "X-Filler: " + std::string(1000, 'x') + "\r\n", "431"},
  };
  for (const auto& f : floods) {
    std::string statuses[3];  // three connections at once
    std::vector<std::thread> clients;
    for (std::string& s : statuses) clients.emplace_back([&] { s = flood(p.port(), f.head, f.filler); });
    for (std::thread& t : clients) t.join();
    for (const std::string& s : statuses) EXPECT_EQ(s, f.status) << f.what;
  }
  EXPECT_LT(p.statusKiB("VmHWM"), kMemoryLimitKiB);
  EXPECT_EQ(p.post(Service::Game, boardBody()).first, 200);
}

TEST(HostileClients, SlowAndIdleConnectionsNeitherHoldUpOthersNorStayOpen) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data");
  ASSERT_GT(p.port(), 0) << p.output().toStdString();
  std::vector<std::unique_ptr<RawClient>> idle, slow;
  for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<RawClient>(p.port()));
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(p.port()));
    ASSERT_TRUE(slow.back()->send(requestStart()));
  }
  // A header byte to each slow connection every 250 ms, for 15 s at most.
  std::atomic<int> cutOff{0};
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string line = "X-Slow: yes\r\n";
    std::vector<bool> open(slow.size(), true);
    for (std::size_t step = 0; step < 60 && !done; ++step) {
      for (std::size_t i = 0; i < slow.size(); ++i) {
        if (open[i] && !slow[i]->send(line.substr(step % line.size(), 1))) {
          open[i] = false;
          ++cutOff;
        }
      }
      std::this_thread::sleep_for(250ms);
    }
  });

  // Meanwhile a normal client is served, again and again.
  for (int i = 0; i < 20; ++i) {
    const auto [status, body] = p.post(Service::Game, boardBody());
    EXPECT_EQ(status, 200);
    EXPECT_NE(body.find(">R00<"), std::string::npos);
    std::this_thread::sleep_for(100ms);
  }
  // An idle connection is closed after a few seconds; trickling keeps no request open past 10 s.
  for (auto& c : idle) EXPECT_TRUE(c->readUntilClosed(10s));
  for (int i = 0; i < 100 && cutOff < int(slow.size()); ++i) std::this_thread::sleep_for(100ms);
  done = true;
  trickle.join();
  EXPECT_EQ(cutOff.load(), int(slow.size()));
  EXPECT_LT(p.statusKiB("VmHWM"), kMemoryLimitKiB);
}

TEST(HostileClients, SigtermAnswersTheRequestInHandAndExitsWhoeverIsConnected) {
  QTemporaryDir dir;
  Program p(dir.path() + "/data");
  ASSERT_GT(p.port(), 0) << p.output().toStdString();
  std::vector<std::unique_ptr<RawClient>> others;
  for (int i = 0; i < 50; ++i) others.push_back(std::make_unique<RawClient>(p.port()));  // idle
  for (int i = 0; i < 50; ++i) {
    others.push_back(std::make_unique<RawClient>(p.port()));
    others.back()->send(requestStart() + "X-Half: a header line and no more");
  }
  // Twenty sign-ups in one go: each is hashed in turn, so some are in hand when the signal comes.
  RawClient c(p.port());
  std::string signUps;
  for (int i = 0; i < 20; ++i) {
    signUps += httpPost(Service::Security, envelope(Service::Security, "RegisterRq",
                                                    {{"EmailAddress", QString("u%1@example.org").arg(i)},
                                                     {"Password", "secret-1"}}));
  }
  ASSERT_TRUE(c.send(signUps));
  ASSERT_TRUE(c.readUntil("</S:Envelope>", 10s));

  ::kill(p.pid(), SIGTERM);
  ASSERT_TRUE(p.process().waitForFinished(5000)) << "still running 5 s after SIGTERM";
  EXPECT_EQ(p.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.process().exitCode(), 0);
  ASSERT_TRUE(c.readUntilClosed(1s));
  // Every reply that began was finished; the last one said the connection closes.
  const std::string& got = c.received();
  const QString text = QString::fromStdString(got);
  const int replies = int(text.count("HTTP/1.1 200 OK"));
  EXPECT_GE(replies, 2) << got;
  EXPECT_EQ(text.count("</S:Envelope>"), replies) << got;
  EXPECT_NE(got.rfind("Connection: close"), std::string::npos);
  EXPECT_GT(got.rfind("Connection: close"), got.rfind("HTTP/1.1 200 OK"));
}

TEST(HostileClients, PipelinedRequestsAreAnsweredInOrderAfterAHalfClose) {
  Harness h;
  RawClient c(h.port());
  const std::string requests =
      httpPost(Service::Game, envelope(Service::Game, "GetQuestionRq", {{"QuestionId", "1"}})) +
      httpPost(Service::Security, envelope(Service::Security, "RegisterRq",
                                           {{"EmailAddress", "ann@example.org"}, {"Password", "secret-1"}})) +
      httpPost(Service::Game, boardBody()) +
      httpPost(Service::Security, envelope(Service::Security, "LoginRq",
                                           {{"EmailAddress", "ann@example.org"}, {"Password", "secret-1"}})) +
      httpPost(Service::Game, envelope(Service::Game, "GetHighScoresRq", {{"UserId", "none"}}));
  ASSERT_TRUE(c.send(requests));
  c.shutdownWrite();
  ASSERT_TRUE(c.readUntilClosed(10s));
  QStringList replies;
  const QRegularExpression name("<ns2:(\\w+Rs)[ >]");
  for (auto it = name.globalMatch(QString::fromStdString(c.received())); it.hasNext();)
    replies.append(it.next().captured(1));
  EXPECT_EQ(replies, QStringList({"GetQuestionRs", "RegisterRs", "GetBoardRs", "LoginRs", "GetHighScoresRs"}));
}

TEST(HostileClients, FramingTricksAndOversizeGetTheirStatusAndTheConnectionCloses) {
  Harness h;
  const std::string start = requestStart();
  const std::string path = soap::endpointPath(Service::Game).toStdString();
  const std::string board = boardBody().toStdString();
  const struct {
    const char* what;
    std::string request, status;
  } cases[] = {
      {"Content-Length and chunked", start + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400"},
      {"chunked and Content-Length", start + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", "400"},
      {"two lengths", start + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", "400"},
      {"a length with letters", start + "Content-Length: 12abc\r\n\r\n", "400"},
      {"a folded header line", start + "X-Note: a\r\n b\r\nContent-Length: 0\r\n\r\n", "400"},
      {"an encoding other than chunked", start + "Transfer-Encoding: gzip\r\n\r\n", "400"},
      {"an encoding before chunked", start + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "400"},
      {"encodings on two lines", start + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400"},
      {"lines ended by LF alone", "POST " + path + " HTTP/1.1\nHost: 127.0.0.1\nContent-Length: 0\n\n", "400"},
      {"a header line ended by LF alone", start + "Content-Length: 0\n", "400"},
      {"no Host", "POST " + path + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "400"},
      {"two Hosts", start + "Host: 127.0.0.2\r\nContent-Length: 0\r\n\r\n", "400"},
      {"neither length nor chunking", start + "\r\n" + board, "411"},
      {"headers over 16 KiB", start + "X-Big: " + std::string(16 * 1024, 'x') + "\r\nContent-Length: 0\r\n\r\n", "431"},
      {"a length over 256 KiB", start + "Content-Length: 262145\r\n\r\n", "500"},
      {"a chunked body over 256 KiB", start + "Transfer-Encoding: chunked\r\n\r\n" + chunked(260 * 1024), "500"},
      {"GET", requestStart("GET") + "\r\n", "405"},
      {"an unknown path", "POST /admin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", "404"},
  };
  for (const auto& c : cases) {
    RawClient client(h.port());
    client.send(c.request);
    EXPECT_TRUE(client.readUntil("\r\n\r\n", 5s)) << c.what;
    EXPECT_EQ(client.status(), c.status) << c.what;
    EXPECT_TRUE(client.readUntilClosed(5s)) << c.what;
  }
  // A chunked request within the limits is read whole and answered.
  RawClient fine(h.port());
  std::string body = board;
  fine.send(start + "Transfer-Encoding: chunked\r\n\r\n" + [&] {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    return size + body + "\r\n0\r\n\r\n";
  }());
  EXPECT_TRUE(fine.readUntil("</S:Envelope>", 5s));
  EXPECT_EQ(fine.status(), "200");
  // HTTP/1.0 needs no Host.
  RawClient old(h.port());
  old.send("POST " + path + " HTTP/1.0\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(board.size()) +
           "\r\n\r\n" + board);
  EXPECT_TRUE(old.readUntil("</S:Envelope>", 5s));
  EXPECT_EQ(old.status(), "200");
}

TEST(HostileClients, SlowRequestsWaitOnABoundedPoolAndPastItAreRefusedAtOnce) {
  // One worker and room for one request: the third of several sign-ins at once is refused.
  Harness h({}, kDefaultContent, [](services::Config& c) {
    c.passwordCost = services::security::PasswordCost::standard();
    c.workers = 1;
    c.workQueue = 1;
  });
  std::vector<std::pair<int, QByteArray>> answers(8);
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    clients.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", h.port());
      c.set_read_timeout(20, 0);
      const QByteArray body = envelope(Service::Security, "LoginRq",
                                       {{"EmailAddress", QString("n%1@example.org").arg(i)}, {"Password", "guess-1"}});
      const auto res = c.Post(soap::endpointPath(Service::Security).toStdString(), body.constData(),
                              std::size_t(body.size()), "text/xml");
      if (res) answers[i] = {res->status, QByteArray::fromStdString(res->body)};
    });
  }
  EXPECT_EQ(h.board().code(), "R00");  // the I/O threads never wait for a hash
  for (std::thread& t : clients) t.join();
  int refused = 0, answered = 0;
  for (const auto& [status, body] : answers) {
    refused += status == 500 && body.contains("S:Server") && body.contains("busy");
    answered += status == 200 && body.contains(">R02<");
  }
  EXPECT_GE(answered, 1);
  EXPECT_GE(refused, 1);
  EXPECT_EQ(answered + refused, 8);
}

TEST(HostileClients, GuessedPasswordsLockTheAccountAndThenTheAddress) {
  Harness h;
  h.registerUser("ann@example.org", "right-password");
  for (const QString& account : {QStringLiteral("ann@example.org"), QStringLiteral("nobody@example.org")}) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.login(account, "wrong-guess").code(), "R02");
    // Locked, registered or not, and the password is no longer looked at.
    const SoapReply locked = h.login(account, "right-password");
    EXPECT_EQ(locked.code(), "R12");
    EXPECT_TRUE(locked.message().contains("this account")) << locked.message().toStdString();
  }
  EXPECT_EQ(h.login("bob@example.org", "anything").code(), "R02");  // other accounts are open
  h.now += 15 * 60;
  EXPECT_EQ(h.login("ann@example.org", "right-password").code(), "R00");

  // One guess at each of many accounts: the address is locked, even for a right password.
  h.now += 15 * 60;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(h.login(QString("n%1@example.org").arg(i), "guess").code(), "R02");
  const SoapReply fromHere = h.login("ann@example.org", "right-password");
  EXPECT_EQ(fromHere.code(), "R12");
  EXPECT_TRUE(fromHere.message().contains("this address")) << fromHere.message().toStdString();
  h.now += 15 * 60;
  EXPECT_EQ(h.login("ann@example.org", "right-password").code(), "R00");
}

TEST(HostileClients, AWrongSignInCostsOneHashWhateverTheAccountHolds) {
  // The work a refusal took must not tell whether the address has an account, nor whether a
  // temporary password is pending for it.
  Harness h;
  h.registerUser("plain@example.org", "secret-1");
  h.registerUser("pending@example.org", "secret-1");
  h.forgotPassword("pending@example.org");
  for (const char* account : {"plain@example.org", "pending@example.org", "nobody@example.org"}) {
    const auto before = h.server().passwords().computations();
    EXPECT_EQ(h.login(account, "wrong-password").code(), "R02");
    EXPECT_EQ(h.server().passwords().computations() - before, 1u) << account;
  }
}

class Sessions : public ::testing::Test {
 protected:
  int sessionRows() {
    services::store::Connection db(h.dataDir() + "/torvex-services.sqlite3");
    auto s = db.prepare("SELECT count(*) FROM sessions");
    return s.step() ? int(s.integer(0)) : -1;
  }
  Harness h;
  const QString ann = h.signedInUser("ann@example.org");
};

TEST_F(Sessions, EndAfterADayIdleAndAMonthAtMostAndAreThenRemoved) {
  constexpr std::int64_t hour = 60 * 60, day = 24 * hour;
  h.now += day - 60;
  EXPECT_EQ(h.gameInProgress(ann).code(), "R00");  // a request keeps the session going
  h.now += day - 60;
  EXPECT_EQ(h.gameInProgress(ann).code(), "R00");
  h.now += day + 1;
  EXPECT_EQ(h.gameInProgress(ann).code(), "R05");

  const QString bob = h.signedInUser("bob@example.org");
  EXPECT_EQ(sessionRows(), 1);  // a sign-in clears out the sessions that ended
  const std::int64_t signedIn = h.now;
  for (h.now += 20 * hour; h.now < signedIn + 30 * day; h.now += 20 * hour)
    ASSERT_EQ(h.gameInProgress(bob).code(), "R00") << (h.now - signedIn) / day << " days";
  EXPECT_EQ(h.gameInProgress(bob).code(), "R05");
}

TEST_F(Sessions, AGameEndsWithTheSessionThatStartedItSoANewSignInIsNeverBlocked) {
  const QString game = h.gameWithPlayers(ann, {"Ann"});
  // The window closed mid-game; Ann signs in again.
  const QString again = h.signedInUser("ann@example.org");
  EXPECT_EQ(h.gameInProgress(ann).code(), "R05");
  EXPECT_EQ(h.gameInProgress(again).code(), "R00");
  EXPECT_EQ(h.loadPlayers(game, {"Ann"}).code(), "R07");
  EXPECT_EQ(h.endGame(again, game).code(), "R06");  // the old session's game is not this one's

  const QString second = h.gameWithPlayers(again, {"Ann"});
  EXPECT_EQ(h.logout(again).code(), "R00");
  EXPECT_EQ(h.loadPlayers(second, {"Ann"}).code(), "R07");

  const QString third = h.signedInUser("ann@example.org");
  const QString thirdGame = h.gameWithPlayers(third, {"Ann"});
  h.now += 25 * 60 * 60;
  EXPECT_EQ(h.loadPlayers(thirdGame, {"Ann"}).code(), "R07");  // expired with its session
  EXPECT_EQ(h.startNewGame(h.signedInUser("ann@example.org")).code(), "R00");
}

TEST_F(Sessions, ATemporaryPasswordChangeEndsEverySession) {
  h.forgotPassword("ann@example.org");
  const QStringList mails = QDir(h.dataDir() + "/outbox").entryList({"*.eml"}, QDir::Files);
  ASSERT_EQ(mails.size(), 1);
  QFile mail(h.dataDir() + "/outbox/" + mails.first());
  ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
  const QString temporary =
      QRegularExpression("password is:\\s+(\\S+)").match(QString::fromUtf8(mail.readAll())).captured(1);
  ASSERT_FALSE(temporary.isEmpty());

  const SoapReply changed = h.login("ann@example.org", temporary);
  ASSERT_EQ(changed.code(), "R00");
  EXPECT_EQ(h.gameInProgress(ann).code(), "R05");
  EXPECT_EQ(h.gameInProgress(changed.text({"UserId"})).code(), "R00");
  EXPECT_EQ(h.login("ann@example.org", "secret-1").code(), "R02");
}

class Scores : public ::testing::Test {
 protected:
  // The most a player could earn on these questions, read from the questions themselves: the
  // question's points, then the best of its bonus question, its redemption question and 10.
  std::int64_t mostAwardable(const QStringList& ids) {
    std::int64_t total = 0;
    for (const QString& id : ids) {
      const SoapReply q = h.question(id);
      const QDomElement set = soap::child(q.element, q.ns, "QuestionSet");
      const auto points = [&](const QString& part) {
        return std::int64_t(soap::text(part.isEmpty() ? set : soap::child(set, q.ns, part), q.ns, {"QuestionPoints"}).toLongLong());
      };
      total += points({}) + std::max({points("BonusQuestion"), points("Redemption"), std::int64_t(10)});
    }
    return total;
  }
  Harness h;
  const QString ann = h.signedInUser("ann@example.org");
};

TEST_F(Scores, OneForEachPlayerOfTheGameByNameAndNoMoreThanItCouldAward) {
  for (const QString full : {"0", "1"}) {
    const QString game = h.gameWithPlayers(ann, {"Ann", "Bob"});
    const SoapReply session = h.startSession(ann, game, {h.categoryIds(ann).first()}, full);
    const QStringList ids = Harness::questionIds(session);
    ASSERT_EQ(ids.size(), full == "0" ? 20 : 12);
    const QString most = QString::number(mostAwardable(ids));
    const QString over = QString::number(mostAwardable(ids) + 1);
    const std::vector<std::pair<QString, QString>> refused[] = {
        {},
        {{"Ann", "1"}},  // a player left out
        {{"Ann", "1"}, {"Bob", "2"}, {"Cy", "3"}},
        {{"Ann", "1"}, {"Zed", "1"}},
        {{"Ann", "1"}, {"Ann", "2"}},
        {{"Ann", "-5"}, {"Bob", "1"}},
        {{"Ann", "1.5"}, {"Bob", "1"}},
        {{"Ann", ""}, {"Bob", "1"}},
        {{"Ann", over}, {"Bob", "0"}},
    };
    const auto stored = h.highScores(ann).records("PlayerScore").size();
    for (const auto& scores : refused) {
      const SoapReply r = h.updateHighScores(ann, scores);
      EXPECT_EQ(r.code(), "R13") << full.toStdString() << " " << scores.size();
      EXPECT_FALSE(r.message().isEmpty());
    }
    EXPECT_EQ(h.highScores(ann).records("PlayerScore").size(), stored) << "nothing stored";
    EXPECT_EQ(h.updateHighScores(ann, {{"Bob", most}, {"Ann", "0"}}).code(), "R00");
    EXPECT_EQ(h.updateHighScores(ann, {{"Bob", "5"}, {"Ann", "5"}}).code(), "R08");
    ASSERT_EQ(h.endGame(ann, game).code(), "R00");
    // A game that never asked a question awards nothing.
    const QString idle = h.gameWithPlayers(ann, {"Ann"});
    EXPECT_EQ(h.updateHighScores(ann, {{"Ann", "1"}}).code(), "R13");
    EXPECT_EQ(h.updateHighScores(ann, {{"Ann", "0"}}).code(), "R00");
    ASSERT_EQ(h.endGame(ann, idle).code(), "R00");
  }
  EXPECT_EQ(h.highScores(ann).records("PlayerScore").size(), 6);
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

TEST(Files, OursAreTheOwnersAloneAndAnExistingDirectoryIsLeftAsItIs) {
  QTemporaryDir dir;
  {
    Harness h(dir.path() + "/new/data");
    h.signedInUser("ann@example.org");
    h.forgotPassword("ann@example.org");
    for (const char* made : {"/new", "/new/data", "/new/data/outbox"})
      EXPECT_EQ(modeOf(dir.path() + made), 0700u) << made;
    for (const char* file : {"", "-wal", "-shm"})
      EXPECT_EQ(modeOf(h.dataDir() + "/torvex-services.sqlite3" + file), 0600u) << file;
  }
  const QString shared = dir.path() + "/shared";
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  Harness h(shared);
  EXPECT_EQ(modeOf(shared), 01777u);
  EXPECT_TRUE(h.logLines().join('\n').contains("others can write to the data directory"));
  EXPECT_EQ(modeOf(shared + "/torvex-services.sqlite3"), 0600u);
}

TEST(Files, ADatabaseDeletedWhileRunningTakesNoMoreWrites) {
  QTemporaryDir dir;
  const QString data = dir.path() + "/data";
  {
    Harness h(data);
    const QString ann = h.signedInUser("ann@example.org");
    for (const char* file : {"", "-wal", "-shm"}) QFile::remove(data + "/torvex-services.sqlite3" + file);
    EXPECT_EQ(h.registerUser("bob@example.org", "secret-1").code(), "R99");
    EXPECT_EQ(h.startNewGame(ann).code(), "R99");
    EXPECT_TRUE(h.logLines().join('\n').contains("deleted or moved"));
  }
  Harness h(data);  // a fresh database: nothing was acknowledged that it lacks
  EXPECT_EQ(h.registerUser("bob@example.org", "secret-1").code(), "R00");
}

TEST(HostileClients, SignInsFromManyAddressesNeitherGrowTheThrottleNorLiftALock) {
  {
    // Addresses too long for any account, from forty client addresses: none is kept.
    QTemporaryDir dir;
    Program p(dir.path() + "/data");
    ASSERT_GT(p.port(), 0) << p.output().toStdString();
    for (int i = 0; i < 5; ++i) postFrom(p.port(), 2, Service::Security, loginBody("ann@example.org", "guess"));
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
      clients.emplace_back([&, t] {
        for (int from = 10 + t; from < 50; from += 8) {
          for (int i = 0; i < 30; ++i) {
            const QString email = QString("%1-%2-%3@example.org").arg(from).arg(i).arg(QString(120000, 'x'));
            refused += postFrom(p.port(), from, Service::Security, loginBody(email, "guess")).code() == "R02";
          }
        }
      });
    }
    for (std::thread& c : clients) c.join();
    EXPECT_EQ(refused.load(), 40 * 30);
    EXPECT_LT(p.statusKiB("VmHWM"), kMemoryLimitKiB);
    EXPECT_EQ(postFrom(p.port(), 3, Service::Security, loginBody("ann@example.org", "guess")).code(), "R12");
  }
  // A table filled up by an attacker keeps the lock, and the account nearest to one.
  Harness h({}, kDefaultContent, [](services::Config& c) { c.limitEntries = 64; });
  const auto guess = [&](int from, const QString& email) {
    return postFrom(h.port(), from, Service::Security, loginBody(email, "guess")).code();
  };
  for (int i = 0; i < 5; ++i) guess(2, "ann@example.org");
  for (int i = 0; i < 4; ++i) guess(2, "bob@example.org");
  for (int from = 10; from < 18; ++from) {
    for (int i = 0; i < 25; ++i) ASSERT_EQ(guess(from, QString("n%1-%2@example.org").arg(from).arg(i)), "R02");
  }
  EXPECT_EQ(guess(3, "ann@example.org"), "R12");
  EXPECT_EQ(guess(3, "bob@example.org"), "R02");  // his fifth
  EXPECT_EQ(guess(3, "bob@example.org"), "R12");
}

TEST(HostileClients, ClientsThatSendNoBodyHoldNoneOfTheBodyBudget) {
  Harness h;
  const std::string post = requestStart() + "Content-Type: text/xml\r\n";
  {
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 130; ++i) {
      silent.push_back(std::make_unique<RawClient>(h.port()));
      ASSERT_TRUE(silent.back()->send(post + "Content-Length: 262144\r\n\r\n"));
    }
    for (int i = 0; i < 128; ++i) {
      silent.push_back(std::make_unique<RawClient>(h.port()));
      ASSERT_TRUE(silent.back()->send(post + "Transfer-Encoding: chunked\r\n\r\n1000\r\nx"));
    }
    std::this_thread::sleep_for(500ms);  // for the server to read them all
    const SoapReply r = h.board();
    EXPECT_EQ(r.status, 200) << r.raw.constData();
    EXPECT_EQ(r.code(), "R00");
  }
  // Bodies that do arrive still count: 32 MiB of them at most, the rest are refused as busy.
  std::vector<std::unique_ptr<RawClient>> flood;
  const std::string most(255 * 1024, 'x');
  for (int i = 0; i < 132; ++i) {
    flood.push_back(std::make_unique<RawClient>(h.port()));
    flood.back()->send(post + "Content-Length: 262144\r\n\r\n" + most);
  }
  for (const auto end = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < end;) {
    for (auto& c : flood) c->receive(1ms);
  }
  int busy = 0;
  for (auto& c : flood) busy += c->status() == "500" && c->received().find("busy") != std::string::npos;
  EXPECT_GE(busy, 132 - 128);
  flood.clear();
  bool served = false;
  for (int i = 0; i < 50 && !(served = h.board().code() == "R00"); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(served);
}

TEST(HostileClients, WrongSignInsAtOnceReachThePasswordCheckNoMoreOftenThanTheLimit) {
  Harness h({}, kDefaultContent, [](services::Config& c) {
    c.passwordCost = services::security::PasswordCost::standard();  // slow enough for guesses to overlap
    c.workers = 16;
    c.workQueue = 64;
  });
  h.registerUser("ann@example.org", "right-password");
  h.registerUser("bob@example.org", "right-password");
  // The right password of the account guessed at, then of one that was not, from the address.
  const struct {
    const char* what;
    int from;
    bool oneAccount;
    int limit;
    QString right;
    QString locked;
  } bursts[] = {
      {"one account", 2, true, 5, "ann@example.org",
       "Too many failed sign-ins to this account. Please wait 15 minutes and try again."},
      {"one address", 3, false, 30, "bob@example.org",
       "Too many failed sign-ins from this address. Please wait 15 minutes and try again."},
  };
  for (const auto& b : bursts) {
    const auto hashesBefore = h.server().passwords().computations();
    QStringList codes;
    std::mutex mutex;
    std::atomic<int> sent{0};
    std::vector<std::thread> guesses;
    for (int i = 0; i < 40; ++i) {
      guesses.emplace_back([&, i] {
        RawClient c(h.port(), b.from);
        const QString account = b.oneAccount ? QString("ann@example.org") : QString("n%1@example.org").arg(i);
        c.send(httpPost(Service::Security, loginBody(account, "wrong-guess"), "Connection: close\r\n"));
        ++sent;
        const QString code = replyOn(c, Service::Security).code();
        std::lock_guard lock(mutex);
        codes.append(code);
      });
    }
    // The right password in the same burst, once the guesses are out.
    while (sent < 40) std::this_thread::yield();
    const SoapReply right = postFrom(h.port(), b.from, Service::Security, loginBody(b.right, "right-password"));
    for (std::thread& g : guesses) g.join();
    EXPECT_EQ(codes.count("R02"), b.limit) << b.what;
    EXPECT_EQ(codes.count("R12"), 40 - b.limit) << b.what;
    EXPECT_EQ(h.server().passwords().computations() - hashesBefore, std::uint64_t(b.limit)) << b.what;
    EXPECT_EQ(right.code(), "R12") << b.what;
    EXPECT_EQ(right.message(), b.locked) << b.what;
  }
  // Sign-ins that work are no failures: once the locks are over, any number of them pass.
  h.now += 15 * 60;
  for (int i = 0; i < 31; ++i)
    ASSERT_EQ(postFrom(h.port(), 2, Service::Security, loginBody("ann@example.org", "right-password")).code(), "R00")
        << i;
}

TEST(HostileClients, OneClientAddressMakesSoManyAccountsAndPasswordRequestsAnHour) {
  Harness h({}, kDefaultContent, [](services::Config& c) {
    c.limits.signupsPerHour = services::kSignupsPerHour;
    c.limits.passwordMailsPerHour = services::kPasswordRequestsPerHour;
  });
  const auto signUp = [&](int i) { return h.registerUser(QString("u%1@example.org").arg(i), "secret-1"); };
  // Ten accounts made, then ten probes of who has an account: R03 counts as much as R00, and
  // past the limit a taken address gets the same R12 as a free one.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(signUp(i % 10).code(), i < 10 ? "R00" : "R03") << i;
  for (const int i : {0, 20}) {
    const SoapReply tooMany = signUp(i);
    EXPECT_EQ(tooMany.code(), "R12") << i;
    EXPECT_EQ(tooMany.message(), "Too many new accounts from this address. Please try again later.") << i;
  }
  EXPECT_EQ(h.login("u20@example.org", "secret-1").code(), "R02");
  const auto fromElsewhere = [&](int i) {
    return postFrom(h.port(), 2, Service::Security,
                    envelope(Service::Security, "RegisterRq",
                             {{"EmailAddress", QString("u%1@example.org").arg(i)}, {"Password", "secret-1"}}))
        .code();
  };
  EXPECT_EQ(fromElsewhere(0), "R03");
  EXPECT_EQ(fromElsewhere(20), "R00");

  // Forgotten passwords, for addresses registered or not: the same count, the same refusal.
  const auto outbox = [&] { return QDir(h.dataDir() + "/outbox").entryList({"*.eml"}, QDir::Files).size(); };
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(h.forgotPassword(QString(i % 2 ? "u%1@example.org" : "nobody%1@example.org").arg(i)).code(), "R00") << i;
  const auto mails = outbox();
  for (const char* email : {"u1@example.org", "nobody@example.org"}) {
    const SoapReply r = h.forgotPassword(email);
    EXPECT_EQ(r.code(), "R12") << email;
    EXPECT_EQ(r.message(), "Too many password requests from this address. Please try again later.") << email;
  }
  EXPECT_EQ(outbox(), mails);

  h.now += 60 * 60;
  EXPECT_EQ(signUp(21).code(), "R00");
  EXPECT_EQ(h.forgotPassword("u2@example.org").code(), "R00");
}

// One request on a kept-alive connection, and its reply.
SoapReply exchange(RawClient& c, Service service, const QByteArray& body) {
  c.clearReceived();
  if (!c.send(httpPost(service, body)) || !c.readUntil("</S:Envelope>", 30s)) return {};
  return replyOn(c, service, false);
}

// What a reply came to: its code, "busy" for the busy Fault, else "no reply: " and what came.
QString outcome(const SoapReply& r) {
  if (!r.code().isEmpty()) return r.code();
  return r.raw.contains("busy") ? QStringLiteral("busy") : "no reply: " + QString::fromUtf8(r.raw);
}

// Security requests from 127.0.0.`from` on many connections, each sending its next one as soon
// as the last is answered, until stopped or a connection gets no reply. `seen` takes every reply.
class Flood {
 public:
  Flood(int port, int from, std::function<QByteArray(int connection, int n)> body,
        std::function<void(const SoapReply&)> seen, int connections = 64) {
    for (int i = 0; i < connections; ++i) {
      threads_.emplace_back([=, this] {
        RawClient c(port, from);
        for (int n = 0; !stop_; ++n) {
          const SoapReply r = exchange(c, Service::Security, body(i, n));
          seen(r);
          if (outcome(r).startsWith("no reply")) return;
        }
      });
    }
  }
  ~Flood() { stop(); }
  void stop() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Right passwords in bulk from one address fill the hashing workers as wrong ones would: every
// sign-in that reaches the check is charged to its address, and past the limit refused unhashed
// before it waits for a worker.
TEST(HostileClients, RightPasswordsInBulkFromOneAddressLeaveTheWorkersToEveryoneElse) {
  constexpr int kLimit = 12;
  Harness h({}, kDefaultContent, [](services::Config& c) {
    c.passwordCost = services::security::PasswordCost::standard();  // a hash takes its real time
    c.workers = 2;  // room for 16 waiting, fewer than the flood's connections
    c.limits.signInsPerHour = kLimit;
    c.limits.slowPerAddress = services::kSlowRequestsPerAddress;
  });
  h.registerUser("mallory@example.org", "right-password");
  h.registerUser("ann@example.org", "right-password");
  const auto hashesBefore = h.server().passwords().computations();

  std::atomic<int> spent{0};
  std::mutex mutex;
  QStringList attacker;  // what the flood got: codes, R12 with its message, or the fault
  Flood flood(
      h.port(), 2, [](int, int) { return loginBody("mallory@example.org", "right-password"); },
      [&](const SoapReply& r) {
        const QString got = r.code() == "R12" ? r.message() : outcome(r);
        spent += got == "Too many sign-ins from this address. Please try again later.";
        std::lock_guard lock(mutex);
        attacker.append(got);
      });
  // Once the flood is past its limit and the sign-ins it had checked have their replies (till
  // then they hold the workers, as any client's may), another client signs in while it goes on.
  const auto checked = [&] {
    std::lock_guard lock(mutex);
    return attacker.count("R00");
  };
  for (const auto end = std::chrono::steady_clock::now() + 20s;
       (spent < 64 * 4 || checked() < kLimit) && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(1ms);
  EXPECT_GE(spent, 64 * 4);
  QStringList codes;
  for (int i = 0; i < kLimit - 2; ++i)
    codes.append(outcome(postFrom(h.port(), 3, Service::Security, loginBody("ann@example.org", "right-password"))));
  flood.stop();
  EXPECT_EQ(codes.join(' ').toStdString(), QStringList(kLimit - 2, "R00").join(' ').toStdString());
  // Right passwords at the same moment look like guesses to the account's throttle, so some of
  // the flood was refused as such; but every one that was checked is one of the limit.
  EXPECT_EQ(attacker.count("R00"), kLimit);
  EXPECT_EQ(attacker.count("R00") + attacker.count("busy") +
                attacker.count("Too many sign-ins from this address. Please try again later.") +
                attacker.count("Too many failed sign-ins to this account. Please wait 15 minutes and try again."),
            attacker.size());
  EXPECT_EQ(h.server().passwords().computations() - hashesBefore, std::uint64_t(2 * kLimit - 2));

  // A sign-in that works still forgets the account's failures.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(postFrom(h.port(), 4, Service::Security, loginBody("ann@example.org", "wrong-guess")).code(), "R02");
    EXPECT_EQ(postFrom(h.port(), 4, Service::Security, loginBody("ann@example.org", "right-password")).code(), "R00");
  }
}

// From the first request of a flood, before any hourly limit of its address is near, the
// address holds no more than its share of the slow queue: the rest is everyone else's.
TEST(HostileClients, AFloodFromOneAddressHoldsOnlyItsShareOfTheSlowQueueFromItsFirstRequest) {
  Harness h({}, kDefaultContent, [](services::Config& c) {
    c.passwordCost = services::security::PasswordCost::standard();  // a hash takes its real time
    c.workers = 2;  // 16 places, far fewer than the flood's connections
    c.limits.slowPerAddress = services::kSlowRequestsPerAddress;
  });
  h.registerUser("mallory@example.org", "right-password");
  h.registerUser("ann@example.org", "right-password");
  const struct {
    const char* what;
    std::function<QByteArray(int connection, int n)> body;
  } floods[] = {
      {"sign-ins", [](int, int) { return loginBody("mallory@example.org", "right-password"); }},
      {"sign-ups",
       [](int connection, int n) {
         return envelope(Service::Security, "RegisterRq",
                         {{"EmailAddress", QString("m%1-%2@example.org").arg(connection).arg(n)},
                          {"Password", "right-password"}});
       }},
      {"forgotten passwords",
       [](int, int) { return envelope(Service::Security, "ForgotPasswordRq", {{"EmailAddress", "mallory@example.org"}}); }},
  };
  for (const auto& f : floods) {
    std::atomic<int> busy{0};
    Flood flood(h.port(), 2, f.body, [&](const SoapReply& r) { busy += outcome(r) == "busy"; });
    // Once the flood is told busy, it holds all the places it may: another address signs in.
    for (const auto end = std::chrono::steady_clock::now() + 20s; busy == 0 && std::chrono::steady_clock::now() < end;)
      std::this_thread::sleep_for(1ms);
    EXPECT_GT(busy, 0) << f.what;
    QStringList codes;
    for (int i = 0; i < 10; ++i)
      codes.append(outcome(postFrom(h.port(), 3, Service::Security, loginBody("ann@example.org", "right-password"))));
    flood.stop();
    EXPECT_EQ(codes.join(' ').toStdString(), QStringList(10, "R00").join(' ').toStdString()) << f.what;
  }
}

// Each game is rows in the store for good: an account starts so many an hour, and its flood
// past that takes nothing from other accounts.
TEST(HostileClients, OneAccountStartsSoManyGamesAnHour) {
  Harness h({}, kDefaultContent, [](services::Config& c) { c.limits.gamesPerHour = 5; });
  const QString mallory = h.signedInUser("mallory@example.org");
  const QString ann = h.signedInUser("ann@example.org");
  const auto games = [&] {
    services::store::Connection db(h.dataDir() + "/torvex-services.sqlite3");
    auto s = db.prepare("SELECT count(*) FROM games");
    return s.step() ? int(s.integer(0)) : -1;
  };
  QStringList codes;
  for (int i = 0; i < 50; ++i) {
    const SoapReply started = h.startNewGame(mallory);
    codes.append(started.code());
    if (started.code() == "R12") {
      EXPECT_EQ(started.message(), "Too many new games for this account. Please try again later.");
    }
    if (i == 2) {
      EXPECT_EQ(h.startNewGame(mallory).code(), "R10");  // one in progress: none started, none counted
    }
    EXPECT_EQ(h.endGame(mallory, started.text({"GameId"})).code(), started.code() == "R00" ? "R00" : "R06");
  }
  EXPECT_EQ(codes.join(' ').toStdString(), (QStringList(5, "R00") + QStringList(45, "R12")).join(' ').toStdString());
  EXPECT_EQ(games(), 5);
  EXPECT_EQ(h.startNewGame(ann).code(), "R00");  // the limit is the account's
  h.now += 60 * 60;
  EXPECT_EQ(h.startNewGame(mallory).code(), "R00");
}

}  // namespace
}  // namespace svc
