// The category list over the board, and the game session.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "touchlist/events/ListItemEvent.h"
#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::GetUserAvailablePack() { rt::trace(QStringLiteral("Not yet playable: GetUserAvailablePack")); }
rt::XML MainTimeline::GetUserAvailablePackRq(const QString& userId) {
  return gameRequest(QStringLiteral("GetUserAvailablePackRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GetUserAvailablePackResponse(const rt::XML&) { rt::trace(QStringLiteral("GetUserAvailablePackResponse Function")); }
void MainTimeline::DisplayResultGetUserAvailablePack(const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultGetUserAvailablePack")); }
void MainTimeline::handlelistItemSelected(touchlist::ListItemEvent&) { rt::trace(QStringLiteral("Not yet playable: handlelistItemSelected")); }
void MainTimeline::LoadCategories(const QString&) { rt::trace(QStringLiteral("Not yet playable: LoadCategories")); }
void MainTimeline::InsertPackClose(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: InsertPackClose")); }
void MainTimeline::StartGameSession() { rt::trace(QStringLiteral("Not yet playable: StartGameSession")); }
rt::XML MainTimeline::StartGameSessionRq() {
  return gameRequest(QStringLiteral("StartGameSessionRq"),
                     {{QStringLiteral("UserId"), LoginUserID},
                      {QStringLiteral("GameId"), GameID},
                      {QStringLiteral("FullQuestion"), tenques ? QStringLiteral("0") : QStringLiteral("1")}});
}

void MainTimeline::StartGameSessionResponse(const rt::XML&) { rt::trace(QStringLiteral("StartGameSessionResponse Function")); }
void MainTimeline::DisplayResultStartGameSession(const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultStartGameSession")); }

}  // namespace torvex
