// The new-game button, the game-in-progress check, the new game on the server, and the panel.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

using rt::MouseEvent;

namespace {
// Starts a game in two server round trips and then sets up the configuration panel. A click on the
// new-game button asks the server whether the user has a game in progress, and an R00 reply sends
// the start-new-game request. That request's R00 reply carries the GameId and opens the panel. The
// panel's buttons keep NumberOfPlayers, Actions and tenques in step with one visible highlight per
// group, and ConfigClick moves on to frame 8, the player-name screen.
const QString kR00 = QStringLiteral("R00");
}  // namespace

// ---- the game-in-progress check -------------------------------------------------------------

void MainTimeline::GameInProgress(MouseEvent&) {
  buttonclick();
  const rt::XML request = GameInProgressRq(LoginUserID);
  sendGameRequest(QStringLiteral("GameInProgress"), request);
}

rt::XML MainTimeline::GameInProgressRq(const QString& userId) {
  return gameRequest(QStringLiteral("GameInProgressRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GameInProgressResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("GameInProgressResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("GameInProgressRs"));
  DisplayResultGameInProgress(r.code, r.value({QStringLiteral("IsGameInProgress")}));
}

void MainTimeline::DisplayResultGameInProgress(const QString& code, const QString& isGameInProgress) {
  // Only the result code decides; the flag is for whoever reads the log.
  rt::trace(isGameInProgress);
  // R00 leads straight to the start-new-game request; the alien picture and web link are hidden
  // while that request is out.
  if (code == kR00) {
    StartNewGame();
    SurfingAlienImg->visible = false;
    BtnWeblink->visible = false;
    return;
  }
  // Every code other than R00 ends here with the in-progress message, and no new game is
  // requested.
  DisplayResult(kR00, QStringLiteral("A game is currently in progress."), 0);
}

// ---- the new game -----------------------------------------------------------------------------

void MainTimeline::StartNewGame() {
  const rt::XML request = StartNewGameRq(LoginUserID);
  sendGameRequest(QStringLiteral("StartNewGame"), request);
}

rt::XML MainTimeline::StartNewGameRq(const QString& userId) {
  return gameRequest(QStringLiteral("StartNewGameRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::StartNewGameResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("StartNewGameResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("StartNewGameRs"));
  DisplayResultStartNewGame(r.code, r.value({QStringLiteral("GameId")}));
}

void MainTimeline::DisplayResultStartNewGame(const QString& code, const QString& gameId) {
  // On a refusal nothing on screen changes and GameID keeps whatever value it had before.
  if (code != kR00) {
    rt::trace(QStringLiteral("'New Game Start' is not successful."));
    return;
  }
  rt::trace(QStringLiteral("A new game is starting."));
  // The four menu buttons and the world image go. The panel frame, player images, mode and length
  // buttons, and close and back buttons come up, with p1hImg, QuizH and OneHourH as the shown
  // highlights.
  for (auto* menu : {&HighScoresBtn, &CreditsBtn, &NewGameBtn, &LogOutBtn}) (*menu)->visible = false;
  BigWorldImg->visible = false;
  for (auto* part : {&GameConfigurationImg, &Player1Img, &Player2Img, &Player3Img, &Player4Img, &p1hImg, &QuizBtn,
                     &QuizH, &ActionBtn, &OneHourBtn, &TenQuestionsBtn, &GameConfigurationCloseBtn, &BackBtn})
    (*part)->visible = true;
  OneHourH->visible = true;
  // GameID is kept for the players request sent from the player-name screen.
  GameID = gameId;
  // The panel opens on one player, quiz game, one-hour game: the settings say the same, and no
  // other highlight is left over from an earlier panel.
  NumberOfPlayers = 1;
  Actions = false;
  tenques = false;
  for (auto* other : {&p2hImg, &p3hImg, &p4hImg, &ActionH}) (*other)->visible = false;
  TenQuestionsH->visible = false;
}

// ---- the panel's buttons ------------------------------------------------------------------------

namespace {
// Shows the chosen highlight of a group and hides the others.
template <class T>
void highlight(const std::shared_ptr<T>& chosen, std::initializer_list<std::shared_ptr<T>> group) {
  // Each member's visibility is set to whether it is the chosen one, so a chosen object outside
  // the group leaves the whole group hidden.
  for (const auto& h : group) h->visible = h == chosen;
}
}  // namespace

void MainTimeline::Player1Click(MouseEvent&) { choosePlayers(1); }
void MainTimeline::Player2Click(MouseEvent&) { choosePlayers(2); }
void MainTimeline::Player3Click(MouseEvent&) { choosePlayers(3); }
void MainTimeline::Player4Click(MouseEvent&) { choosePlayers(4); }

// players must be 1 to 4, as the four click handlers pass, and it indexes the highlights from
// zero: choosePlayers(3) shows p3hImg, hides the other three and sets NumberOfPlayers to 3.
void MainTimeline::choosePlayers(int players) {
  buttonclick();
  const std::shared_ptr<rt::SimpleButton> highlights[] = {p1hImg, p2hImg, p3hImg, p4hImg};
  highlight(highlights[players - 1], {p1hImg, p2hImg, p3hImg, p4hImg});
  NumberOfPlayers = players;
}

void MainTimeline::QuizBtnClick(MouseEvent&) {
  buttonclick();
  highlight(QuizH, {QuizH, ActionH});
  // The trace runs only on a real change, so clicking Quiz twice leaves Actions false and logs
  // nothing the second time.
  if (Actions) {
    Actions = false;
    rt::trace(QStringLiteral("Actions : false"));
  }
}

void MainTimeline::ActionBtnClick(MouseEvent&) {
  buttonclick();
  highlight(ActionH, {QuizH, ActionH});
  if (!Actions) {
    Actions = true;
    rt::trace(QStringLiteral("Actions : true"));
  }
}

void MainTimeline::OneHourBtnClick(MouseEvent&) {
  buttonclick();
  // tenques false means the one-hour game; in these handlers and in the panel reset, the highlight
  // and the flag change together.
  highlight(OneHourH, {OneHourH, TenQuestionsH});
  tenques = false;
}

void MainTimeline::TenQuestionsBtnClick(MouseEvent&) {
  buttonclick();
  highlight(TenQuestionsH, {OneHourH, TenQuestionsH});
  tenques = true;
}

void MainTimeline::ConfigClick(MouseEvent&) {
  buttonclick();
  // BackBtn is hidden only after the move to frame 8.
  gotoAndStop(8);
  BackBtn->visible = false;
}

}  // namespace torvex
