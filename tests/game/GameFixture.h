#pragma once
// Reaches the game board without the setup screens: the game's settings are put where setup
// leaves them, frame 6 is entered (its set-up sends the board request) and play is started.
// Against the real services, RealGame first signs up and in through the real screens and makes
// the game on the server by posting setup's own requests directly.
//
// Free of GoogleTest, so benchmarks can use it too: a step that fails throws.

#include "Person.h"
#include "Pump.h"
#include "StageDriver.h"

#include "app/MainTimeline.h"
#include "display/Loader.h"
#include "envelope/Envelope.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace torvex::testing {

struct Player {
  QString name;
  QString colour;  // "Blue", "Yellow", "Green" or "Red"
};

struct GameSpec {
  QList<Player> players;
  bool tenques = false;
  bool actions = false;
  QString gameId = QStringLiteral("game-1");
  QStringList questionIds;
};

// As setup leaves the game: settings, players [name, colour, score], the session's ids; then
// the board screen, play started, and the board reply read.
inline void enterBoard(StageDriver& d, const GameSpec& g) {
  MainTimeline& m = d.main();
  m.GameID = g.gameId;
  m.NumberOfPlayers = int(g.players.size());
  m.tenques = g.tenques;
  m.Actions = g.actions;
  while (m.PlayNames.size() < 4) m.PlayNames.append(Row{});
  for (int i = 0; i < g.players.size(); ++i)
    m.PlayNames[i] = Row{g.players[i].name, g.players[i].colour, QStringLiteral("0")};
  m.QuestionId = g.questionIds;
  m.BackBtn->visible = false;  // as the players' screen leaves it
  m.gotoAndStop(6);
  m.StartUp();
  require(d.pumpUntil([&] { return !busy(m); }, 10000), "the board reply never came");
  m.InsertPackBtn->visible = false;  // as closing the category list leaves it
}

// The Go button, tapped.
inline void goPress(StageDriver& d) { require(d.tap(QStringLiteral("GoBtn")), "the Go button cannot be tapped"); }

// The message cloud beside the coin, tapped; false when neither cloud can be.
inline bool cloudTap(StageDriver& d) { return d.tap(QStringLiteral("Cloud")) || d.tap(QStringLiteral("Cloud2")); }

// The reply element of a game request posted at once, past the game's own loader.
inline rt::XML postNow(MainTimeline& m, const rt::XML& request, const QString& replyName) {
  QNetworkAccessManager net;
  QNetworkRequest r{QUrl(m.GameEngineURL)};
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
  std::unique_ptr<QNetworkReply> reply(net.post(r, request.toXMLString().toUtf8()));
  require(pumpUntil([&] { return reply->isFinished(); }), "no reply to " + replyName.toStdString());
  const rt::XML envelope = rt::XML::parse(QString::fromUtf8(reply->readAll()));
  const QString ns = soap::serviceNamespace(soap::Service::Game, m.settings().namespaceDomain);
  const rt::XML element = envelope.child(soap::envelopeNamespace(), QStringLiteral("Body")).child(ns, replyName);
  const QString code = element.child(ns, QStringLiteral("ResultSet")).child(ns, QStringLiteral("ResultCode")).text();
  require(code == QLatin1String("R00"), replyName.toStdString() + " answered " + code.toStdString());
  return element;
}

// A user signed in through the real screens, with a game on the real services.
class RealGame {
 public:
  explicit RealGame(StageDriver& d) : d_(d) {}

  MainTimeline& m() { return d_.main(); }
  QString ns() const { return soap::serviceNamespace(soap::Service::Game, d_.main().settings().namespaceDomain); }

  // From the start: a new account signed in through the screens, and a new game on the server
  // with these players.
  GameSpec begin(const QString& email, const QList<Player>& players, bool tenques) {
    d_.start();
    d_.toSignIn();
    signIn(email);
    GameSpec g;
    g.players = players;
    g.tenques = tenques;
    startGame(g);
    return g;
  }

  // From the sign-in screen: a new account, signed in, on the main menu.
  void signIn(const QString& email, const QString& password = QStringLiteral("secret-1")) {
    Person p(d_);
    p.signUp(email, password);
    p.signIn(email, password);
    require(p.waitFor([&] { return m().currentFrame() == 5 && !busy(m()); }, 10000), "not signed in");
  }

  // The ids of the categories the user may choose, in the service's order.
  QStringList categories() {
    const rt::XML packs =
        postNow(m(), m().GetUserAvailablePackRq(m().LoginUserID), QStringLiteral("GetUserAvailablePackRs"));
    QStringList ids;
    for (const rt::XML& pack : packs.children(ns(), QStringLiteral("AvailablePack")))
      ids << pack.child(ns(), QStringLiteral("CategoryId")).text();
    return ids;
  }

  // A new game on the server with these players; fills in g's game id.
  void startGame(GameSpec& g) {
    const rt::XML game = postNow(m(), m().StartNewGameRq(m().LoginUserID), QStringLiteral("StartNewGameRs"));
    g.gameId = game.child(ns(), QStringLiteral("GameId")).text();
    m().GameID = g.gameId;
    for (int i = 0; i < g.players.size(); ++i)
      m().PlayNames[i] = Row{g.players[i].name, g.players[i].colour, QStringLiteral("0")};
    postNow(m(), m().LoadPlayersRq(QString::number(g.players.size()), g.gameId), QStringLiteral("LoadPlayersRs"));
  }

  // The session's question ids for one category, as the game's length asks.
  QStringList session(const GameSpec& g, const QString& category) {
    m().GameID = g.gameId;
    m().tenques = g.tenques;
    m().SelectedCategories = {category};
    const rt::XML reply = postNow(m(), m().StartGameSessionRq(), QStringLiteral("StartGameSessionRs"));
    QStringList ids;
    for (const rt::XML& id : reply.descendants(ns(), QStringLiteral("QuestionId"))) ids << id.text();
    return ids;
  }

 private:
  StageDriver& d_;
};

}  // namespace torvex::testing
