// The new-game button, the game-in-progress check, the new game on the server, and the panel.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::GameInProgress(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: GameInProgress")); }
rt::XML MainTimeline::GameInProgressRq(const QString& userId) {
  return gameRequest(QStringLiteral("GameInProgressRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GameInProgressResponse(const rt::XML&) { rt::trace(QStringLiteral("GameInProgressResponse Function")); }
void MainTimeline::DisplayResultGameInProgress(const QString&, const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultGameInProgress")); }
void MainTimeline::StartNewGame() { rt::trace(QStringLiteral("Not yet playable: StartNewGame")); }
rt::XML MainTimeline::StartNewGameRq(const QString& userId) {
  return gameRequest(QStringLiteral("StartNewGameRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::StartNewGameResponse(const rt::XML&) { rt::trace(QStringLiteral("StartNewGameResponse Function")); }
void MainTimeline::DisplayResultStartNewGame(const QString&, const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultStartNewGame")); }
void MainTimeline::Player1Click(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Player1Click")); }
void MainTimeline::Player2Click(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Player2Click")); }
void MainTimeline::Player3Click(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Player3Click")); }
void MainTimeline::Player4Click(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: Player4Click")); }
void MainTimeline::QuizBtnClick(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: QuizBtnClick")); }
void MainTimeline::ActionBtnClick(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: ActionBtnClick")); }
void MainTimeline::OneHourBtnClick(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: OneHourBtnClick")); }
void MainTimeline::TenQuestionsBtnClick(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: TenQuestionsBtnClick")); }
void MainTimeline::ConfigClick(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: ConfigClick")); }

}  // namespace torvex
