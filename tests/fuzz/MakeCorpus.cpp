// Writes the exchange fuzzer's seed corpus: the real replies of torvex-services (in this process,
// with its demo content and a fresh data directory) to each of the fourteen operations, asked
// with the game's own requests, a refusal or two among them. Each file is the operation's byte,
// then the reply as it came over the wire.
//   build/tests/fuzz/exchange-fuzz-corpus tests/fuzz/corpus

#include "Operations.h"

#include "Exchange.h"
#include "Services.h"
#include "net/URLLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

using torvex::MainTimeline;
namespace fuzz = torvex::fuzz;

// Keeps the output directory, a MainTimeline that is used only to build the game's requests and to
// read its settings, and a running count of the files written so far.
class Corpus {
 public:
  Corpus(QString dir, torvex::Settings settings) : dir_(std::move(dir)), m_(std::move(settings)) {}

  MainTimeline& game() { return m_; }

  // Posts the request and writes the reply under the operation's name; returns the reply.
  rt::XML ask(const char* operation, const rt::XML& request, bool security = false) {
    // Finds the operation's index in kOperations by name; a name that is not in the table throws,
    // so each file's first byte is a real index.
    int index = 0;
    while (index < fuzz::kOperationCount && qstrcmp(fuzz::kOperations[index].name, operation) != 0) ++index;
    if (index == fuzz::kOperationCount) throw std::runtime_error(std::string("no operation ") + operation);
    rt::URLLoader loader;
    // Account requests (security set) go to the security manager's URL and every other request
    // goes to the game engine's URL.
    rt::URLRequest r(security ? m_.settings().securityManagerUrl() : m_.settings().gameEngineUrl());
    r.method = rt::URLRequestMethod::POST;
    r.contentType = QStringLiteral("text/xml");
    r.data = request.toXMLString();
    // The local loop quits on COMPLETE, on IO_ERROR, or after 10000 ms, so a dead service cannot
    // hang the run; in the last two cases the data stays empty and the check below throws.
    QEventLoop loop;
    const rt::Listener done([&](rt::Event&) { loop.quit(); }, &loop, "done");
    loader.addEventListener(rt::Event::COMPLETE, done);
    loader.addEventListener(rt::IOErrorEvent::IO_ERROR, done);
    loader.load(r);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // The name is the two-digit index, the operation and the running count, for example
    // "00-Login-5", so a second reply to the same operation gets its own file.
    QFile out(QDir(dir_).filePath(QStringLiteral("%1-%2-%3").arg(index, 2, 10, QLatin1Char('0')).arg(operation).arg(++written_)));
    if (loader.data.isEmpty() || !out.open(QIODevice::WriteOnly)) throw std::runtime_error(std::string("no reply to ") + operation);
    // The index byte comes first because the fuzzer picks the operation from data[0] modulo the
    // operation count.
    out.write(QByteArray(1, char(index)) + loader.data.toUtf8());
    std::printf("%s\n", qPrintable(out.fileName()));
    // The parsed reply is returned so that make can take ids from it for the later requests.
    return rt::XML::parse(loader.data);
  }

  // Returns the text of the first element with this name in the Game service namespace, or an
  // empty string when the reply has none.
  QString text(const rt::XML& reply, const char* name) {
    const auto found = reply.descendants(soap::serviceNamespace(soap::Service::Game, m_.settings().namespaceDomain),
                                         QString::fromLatin1(name));
    return found.empty() ? QString() : found.front().text();
  }

 private:
  QString dir_;
  MainTimeline m_;
  int written_ = 0;
};

// The order matters: the login gives the UserId, StartNewGame gives the GameId, and the pack and
// the session give the category and question ids that the later requests use.
void make(Corpus& c) {
  MainTimeline& m = c.game();
  const QString email = QStringLiteral("corpus@torvex.example"), password = QStringLiteral("orbit-42");
  c.ask("Register", m.RegisterRq(email, password), true);
  c.ask("Register", m.RegisterRq(email, password), true);  // taken
  c.ask("ForgotPassword", m.SendPasswordRq(email), true);
  // A wrong password, so the corpus gets a refused login as well as the accepted one below.
  c.ask("Login", m.LoginRq(email, QStringLiteral("wrong")), true);
  const rt::XML login = c.ask("Login", m.LoginRq(email, password), true);
  // The UserId is read from the Security namespace, not from the Game namespace that text
  // searches.
  const QString user = login.descendants(soap::serviceNamespace(soap::Service::Security, m.settings().namespaceDomain),
                                         QStringLiteral("UserId")).front().text();
  m.LoginUserID = user;

  c.ask("GameInProgress", m.GameInProgressRq(user));
  m.GameID = c.text(c.ask("StartNewGame", m.StartNewGameRq(user)), "GameId");
  c.ask("GameInProgress", m.GameInProgressRq(user));  // one is now
  // One name holds '&' and '<', which XML must escape, so the request carries escaped text.
  m.PlayNames = {torvex::Row{QStringLiteral("Zed"), QStringLiteral("Blue"), 30},
                 torvex::Row{QStringLiteral("Ann & Bob <2>"), QStringLiteral("Red"), 12}};
  c.ask("LoadPlayers", m.LoadPlayersRq(QStringLiteral("2"), m.GameID));
  const QString category = c.text(c.ask("GetUserAvailablePack", m.GetUserAvailablePackRq(user)), "CategoryId");
  // StartGameSessionRq is built field by field with exchange::build, setting UserId, GameId, the
  // category and FullQuestion "0".
  auto session = torvex::exchange::build(QStringLiteral("StartGameSessionRq"), m.settings().namespaceDomain);
  for (const auto& [name, value] : {std::pair{"UserId", user}, {"GameId", m.GameID}, {"CategoryId", category},
                                    {"FullQuestion", QStringLiteral("0")}})
    session.set(QString::fromLatin1(name), value);
  const QString question = c.text(c.ask("StartGameSession", session.envelope), "QuestionId");
  c.ask("GetBoard", m.GetBoardRq());
  c.ask("GetQuestion", m.GetQuestionRq(question));
  // An id the service does not know, for a refused question.
  c.ask("GetQuestion", m.GetQuestionRq(QStringLiteral("no-such-question")));
  c.ask("UpdateHighScores", m.UpdateHighScoresRq(user));
  c.ask("GetHighScores", m.GetHighScoresRq(user));
  c.ask("EndGame", m.EndGameRq(user, m.GameID));
  c.ask("Logout", m.LogOutRq(user), true);
  c.ask("GetHighScores", m.GetHighScoresRq(user));  // signed out
}

}  // namespace

// Exits 2 on bad usage or an output directory that cannot be made, 1 when any request fails, and 0
// otherwise.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: exchange-fuzz-corpus OUT_DIR\n");
    return 2;
  }
  // A fresh temporary data directory, so the service starts empty on each run; it is removed when
  // main returns.
  QTemporaryDir data;
  services::Config config;
  config.dataDir = data.path();
  config.contentDir = services::defaultContentDir();
  config.domain = torvex::Settings::fromBuild().namespaceDomain;
  config.passwordCost = services::security::PasswordCost::minimal();
  // The service's log lines are dropped.
  config.logSink = [](const QString&) {};
  services::Services server(config);
  torvex::Settings settings = torvex::Settings::fromBuild();
  settings.serviceHost = QStringLiteral("127.0.0.1");
  // Binding port 0 lets the system pick a free port, which is written into the game's settings.
  settings.servicePort = server.bind("127.0.0.1", 0);
  server.start();
  int status = 0;
  try {
    // The corpus work runs inside the try, so a throw from ask is reported and the server is still
    // stopped.
    Corpus corpus(QString::fromLocal8Bit(argv[1]), settings);
    make(corpus);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exchange-fuzz-corpus: %s\n", e.what());
    status = 1;
  }
  server.stop();
  return status;
}
