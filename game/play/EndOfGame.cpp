// The in-game menu, the ranking, the score upload and the end of the game.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::MenuBt(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: MenuBt")); }
void MainTimeline::Cancell(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Cancell")); }
void MainTimeline::Pause(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Pause")); }
void MainTimeline::StopGameBt(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: StopGameBt")); }
void MainTimeline::DisplayHighScores() { rt::trace(QStringLiteral("Not yet playable: DisplayHighScores")); }
void MainTimeline::UpdateHighScores() { rt::trace(QStringLiteral("Not yet playable: UpdateHighScores")); }
rt::XML MainTimeline::UpdateHighScoresRq(const QString& userId) {
  auto r = exchange::build(QStringLiteral("UpdateHighScoresRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("UserId"), userId);
  for (const auto& row : PlayNames)
    if (!row.isEmpty())
      r.append(QStringLiteral("PlayerScore"), {{QStringLiteral("PlayerName"), row.value(0).toString()},
                                               {QStringLiteral("Score"), row.value(2).toString()}});
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::UpdateHighScoresResponse(const rt::XML&) { rt::trace(QStringLiteral("UpdateHighScoresResponse Function")); }
void MainTimeline::DisplayResultUpdateHighScores(const QString&, const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultUpdateHighScores")); }
void MainTimeline::EndGame() { rt::trace(QStringLiteral("Not yet playable: EndGame")); }
rt::XML MainTimeline::EndGameRq(const QString& userId, const QString& gameId) {
  return gameRequest(QStringLiteral("EndGameRq"), {{QStringLiteral("UserId"), userId}, {QStringLiteral("GameId"), gameId}});
}

void MainTimeline::EndGameResponse(const rt::XML&) { rt::trace(QStringLiteral("EndGameResponse Function")); }
void MainTimeline::DisplayResultEndGame(const QString&, const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultEndGame")); }

}  // namespace torvex
