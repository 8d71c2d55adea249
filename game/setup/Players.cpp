// The player-name screen: coins, names and the players request.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::frame8() { rt::trace(QStringLiteral("Not yet playable: frame8")); }
void MainTimeline::__setProp_InsertPlayerNameLbl_Scene1_Text_7() { rt::trace(QStringLiteral("Not yet playable: __setProp_InsertPlayerNameLbl_Scene1_Text_7")); }
void MainTimeline::MouseDownHandlerGreenImg(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: MouseDownHandlerGreenImg")); }
void MainTimeline::MouseDownHandlerBlueImg(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: MouseDownHandlerBlueImg")); }
void MainTimeline::MouseDownHandlerRedImg(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: MouseDownHandlerRedImg")); }
void MainTimeline::MouseDownHandlerYellowImg(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: MouseDownHandlerYellowImg")); }
void MainTimeline::LoadPlayers(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: LoadPlayers")); }
rt::XML MainTimeline::LoadPlayersRq(const QString& count, const QString& gameId) {
  auto r = exchange::build(QStringLiteral("LoadPlayersRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("GameId"), gameId);
  const int n = count.toInt();
  for (int i = 0; i < n && i < PlayNames.size(); ++i)
    r.append(QStringLiteral("Player"), {{QStringLiteral("PlayerNumber"), QString::number(i + 1)},
                                        {QStringLiteral("PlayerName"), PlayNames[i].value(0).toString()}});
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::LoadPlayersResponse(const rt::XML&) { rt::trace(QStringLiteral("LoadPlayersResponse Function")); }
void MainTimeline::DisplayResultLoadPlayers(const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultLoadPlayers")); }

}  // namespace torvex
