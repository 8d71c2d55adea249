// The player-name screen: coins, names and the players request.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

#include <algorithm>
#include <array>
#include <utility>

namespace torvex {

using rt::listen;
using rt::MouseEvent;

namespace {
// Collects one name and one coin per player and sends the names to the server. frame8 resets the
// four name rows, the count and the request state, and hooks up the coins and the insert button.
// Each coin press goes through pickCoin, which records CoinName unless that coin's used marker
// shows. Each insert click checks the coin and the name, fills the next row and marks the coin
// used. The click that brings PlayerCount to NumberOfPlayers sends the list. playersRequest_ goes
// to UnderWay on send, to Unanswered through playersUnanswered, and back to None on any reply.
const QString kSelectCoin = QStringLiteral("Please Select a Coin");
const QString kEnterName = QStringLiteral("Please Enter a Name");
const QString kNameExists = QStringLiteral("Player name already exists");
// The prompt texts are written into the name field itself, so LoadPlayers must refuse them as
// names.
const QString kInsertName = QStringLiteral("Insert Player Name Here");
}  // namespace

void MainTimeline::frame8() {
  __setProp_InsertPlayerNameLbl_Scene1_Text_7();
  // Four empty rows, one per possible player; each row gets a name and then a coin when its player
  // is added.
  PlayNames = Rows{Row{}, Row{}, Row{}, Row{}};
  PlayerCount = 0;
  playersRequest_ = PlayersRequest::None;
  InsertPlayerNameLbl->setStyle(QStringLiteral("textFormat"), myFormat);
  CoinName = QString();
  BigGreenImg->addEventListener(MouseEvent::MOUSE_DOWN, listen(this, &MainTimeline::MouseDownHandlerGreenImg));
  BigBlueImg->addEventListener(MouseEvent::MOUSE_DOWN, listen(this, &MainTimeline::MouseDownHandlerBlueImg));
  BigRedImg->addEventListener(MouseEvent::MOUSE_DOWN, listen(this, &MainTimeline::MouseDownHandlerRedImg));
  BigYellowImg->addEventListener(MouseEvent::MOUSE_DOWN, listen(this, &MainTimeline::MouseDownHandlerYellowImg));
  InsertPlayerNameBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::LoadPlayers));
}

void MainTimeline::__setProp_InsertPlayerNameLbl_Scene1_Text_7() {
  // The input settings are applied only when firstTimeOn returns true for this label on frame 8.
  if (firstTimeOn(__setPropDict, InsertPlayerNameLbl, 8)) applyInputSettings(*InsertPlayerNameLbl, false, 5);
}

// ---- the coins ----------------------------------------------------------------------------------

namespace {
struct Coin {
  QString colour;
  std::shared_ptr<rt::SimpleButton> highlight;
  std::shared_ptr<rt::MovieClip> used;
};

// The order is fixed as Yellow, Red, Blue, Green; each entry ties a colour name to its highlight
// and its used marker.
std::array<Coin, 4> coinsOf(const MainTimeline& m) {
  return {Coin{QStringLiteral("Yellow"), m.Yellowh, m.UsedYellowImg}, Coin{QStringLiteral("Red"), m.Redh, m.UsedRedImg},
          Coin{QStringLiteral("Blue"), m.Blueh, m.UsedBlueImg}, Coin{QStringLiteral("Green"), m.Greenh, m.UsedGreenImg}};
}
}  // namespace

void MainTimeline::pickCoin(const QString& colour) {
  buttonclick();
  const auto coins = coinsOf(*this);
  // Callers pass only the four colours above, so picked always finds an entry.
  const auto picked = std::find_if(coins.begin(), coins.end(), [&](const Coin& c) { return c.colour == colour; });
  // A coin already taken by an earlier player stays theirs.
  if (picked->used->visible) return;
  CoinName = colour;
  // Only one highlight shows at a time: picking Blue after Red shows Blueh and hides Redh.
  for (const Coin& c : coins) c.highlight->visible = c.colour == colour;
  rt::trace(QStringLiteral("Temp Select :") + colour);
}

void MainTimeline::MouseDownHandlerGreenImg(MouseEvent&) { pickCoin(QStringLiteral("Green")); }
void MainTimeline::MouseDownHandlerBlueImg(MouseEvent&) { pickCoin(QStringLiteral("Blue")); }
void MainTimeline::MouseDownHandlerRedImg(MouseEvent&) { pickCoin(QStringLiteral("Red")); }
void MainTimeline::MouseDownHandlerYellowImg(MouseEvent&) { pickCoin(QStringLiteral("Yellow")); }

// ---- the insert button and the players request ------------------------------------------------

void MainTimeline::LoadPlayers(MouseEvent&) {
  buttonclick();
  const auto coins = coinsOf(*this);
  // The highlights go on every click, even one refused below; CoinName itself is cleared only when
  // a player is added.
  for (const Coin& c : coins) c.highlight->visible = false;
  // Every player is in: the list has gone, or is on its way. It goes again only when its
  // request ended with no reply the game could read; one request at a time.
  if (PlayerCount >= NumberOfPlayers) {
    if (playersRequest_ == PlayersRequest::Unanswered) {
      rt::trace(QString::number(PlayerCount));
      sendPlayers();
    }
    return;
  }

  const QString name = InsertPlayerNameLbl->text();
  if (CoinName.isEmpty()) {
    InsertPlayerNameLbl->setText(kSelectCoin);
    return;
  }
  // The duplicate message stays in the field until the name is edited, and pressing again
  // meanwhile does nothing.
  if (name == kNameExists) return;
  if (name.isEmpty() || name == kInsertName || name == kEnterName || name == kSelectCoin) {
    InsertPlayerNameLbl->setText(kEnterName);
    return;
  }
  // Rows fill in order, so the scan stops at the first empty name.
  for (int i = 0; i < 4 && i < PlayNames.size(); ++i) {
    const Row& row = PlayNames[i];
    if (row.isEmpty() || row.value(0).toString().isEmpty()) break;
    if (row.value(0).toString() == name) {
      InsertPlayerNameLbl->setText(kNameExists);
      return;
    }
  }

  // With NumberOfPlayers 2, the first accepted click fills row 0 and marks its coin used; the
  // second fills row 1, reaches the count and sends.
  ++PlayerCount;
  rt::trace(QString::number(PlayerCount));
  Row& row = PlayNames[PlayerCount - 1];
  while (row.size() < 2) row.append(QVariant());
  row[0] = name;
  row[1] = CoinName;
  const QString coin = std::exchange(CoinName, QString());  // the next player picks their own

  // On the last player the field keeps the name, the coin is not marked used, and the list goes
  // out at once.
  if (PlayerCount == NumberOfPlayers) {
    sendPlayers();
    return;
  }
  InsertPlayerNameLbl->setText(QString());
  for (const Coin& c : coins)
    if (c.colour == coin) c.used->visible = true;
}

void MainTimeline::sendPlayers() {
  for (int i = 0; i < PlayerCount; ++i) {
    rt::trace(PlayNames[i].value(0).toString());
    rt::trace(PlayNames[i].value(1).toString());
  }
  const rt::XML request = LoadPlayersRq(QString::number(PlayerCount), GameID);
  // The state is set before sending, so a reply or failure handled during the send already finds
  // it UnderWay.
  playersRequest_ = PlayersRequest::UnderWay;
  sendGameRequest(QStringLiteral("LoadPlayers"), request);
}

void MainTimeline::playersUnanswered() {
  // Only a request still under way becomes Unanswered; after a reply, or when none was sent, the
  // notice is ignored.
  if (playersRequest_ == PlayersRequest::UnderWay) playersRequest_ = PlayersRequest::Unanswered;
}

rt::XML MainTimeline::LoadPlayersRq(const QString& count, const QString& gameId) {
  auto r = exchange::build(QStringLiteral("LoadPlayersRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("GameId"), gameId);
  // count.toInt() gives 0 for a non-number, which sends no players, and the number of rows also
  // bounds the loop; players are numbered from 1, and only their names go out.
  const int n = count.toInt();
  for (int i = 0; i < n && i < PlayNames.size(); ++i)
    r.append(QStringLiteral("Player"), {{QStringLiteral("PlayerNumber"), QString::number(i + 1)},
                                        {QStringLiteral("PlayerName"), PlayNames[i].value(0).toString()}});
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::LoadPlayersResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("LoadPlayersResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("LoadPlayersRs"));
  DisplayResultLoadPlayers(r.code);
}

void MainTimeline::DisplayResultLoadPlayers(const QString& code) {
  playersRequest_ = PlayersRequest::None;  // answered: a refused list is not sent again
  // On success the entry widgets give way to the notification, without its close button, and the
  // available packs are requested next.
  if (code != QLatin1String("R00")) {
    InsertPlayerNameLbl->setText(QStringLiteral("Function not successful"));
    return;
  }
  InsertPlayerNameLbl->visible = false;
  InsertPlayerNameBtn->visible = false;
  PlayerNameImg->visible = false;
  NotificationImg->visible = true;
  CloseNotificationBtn->visible = false;
  GetUserAvailablePack();
}

}  // namespace torvex
