// The in-game menu, the ranking, the score upload and the end of the game.

#include "Scores.h"

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "display/Loader.h"
#include "utils/Trace.h"

#include <algorithm>

namespace torvex {

// ---- the in-game menu -------------------------------------------------------------------------

namespace {
void showMenu(MainTimeline& m, bool open) {
  m.MenuBtn->visible = !open;
  m.PauseGameBtn->visible = open;
  m.StopGameBtn->visible = open;
  m.CancelBtn->visible = open;
  m.InGameOptionsImg->visible = open;
}
}  // namespace

void MainTimeline::MenuBt(rt::MouseEvent&) {
  buttonclick();
  showMenu(*this, true);
}

void MainTimeline::Cancell(rt::MouseEvent&) {
  buttonclick();
  showMenu(*this, false);
}

// Only a notice: nothing is held.
void MainTimeline::Pause(rt::MouseEvent&) {
  buttonclick();
  showMenu(*this, false);
  DisplayResult(QStringLiteral("R00"), QStringLiteral("You have Paused the game"), 0);
}

void MainTimeline::StopGameBt(rt::MouseEvent&) {
  buttonclick();
  showMenu(*this, false);
  if (children) {
    takePictureOff();
    loaderImg->x = -400;
  }
  const int n = std::min<int>(NumberOfPlayers, PlayNames.size());
  for (int i = 0; i < n; ++i) rt::trace(QStringLiteral("Scores:") + PlayNames[i].value(2).toString());
  DisplayHighScores();
}

// ---- the ranking ------------------------------------------------------------------------------

void MainTimeline::DisplayHighScores() {
  // Nothing may undo the ranking or add points after it: an answer's pending end of question
  // and a rating round on screen end here.
  cancelPendingEndQuestion();
  if (Blocker2Img->visible) clearRatingControls();

  ClearAliens();
  AlienHappy->visible = true;
  GameOverImg->visible = true;
  BlockerImg->visible = true;
  BackBtn->visible = true;
  AnswerH->visible = true;
  WinnerH->visible = true;
  Cloud->visible = false;
  Cloud2->visible = false;
  CloudTxt->x = -400;

  const int n = std::clamp<int>(NumberOfPlayers, 0, std::min<int>(PlayNames.size(), 4));
  for (int i = 0; i < n; ++i) {
    rt::trace(QStringLiteral("Before Sort: ") + PlayNames[i].value(0).toString());
    rt::trace(QStringLiteral("Before Sort: ") + PlayNames[i].value(2).toString());
  }
  scores::rankByExchange(PlayNames, n);
  for (int i = 0; i < n; ++i) {
    rt::trace(QStringLiteral("After Sort: ") + PlayNames[i].value(0).toString());
    rt::trace(QStringLiteral("After Sort: ") + PlayNames[i].value(2).toString());
  }

  QuestionBackgroundImg->visible = true;
  loadQuestionImg->visible = true;
  // Lines after the last player's keep what they hold.
  const std::shared_ptr<rt::TextField>* fields[] = {&questionTxt, &option1Txt, &option2Txt, &option3Txt};
  const QStringList lines = scores::rankingLines(PlayNames, n, QuestionsClicks);
  for (int k = 0; k < lines.size(); ++k) (*fields[k])->text = lines[k];
  for (const auto* field : fields) (*field)->x = 150;

  UpdateHighScores();
}

// ---- the score upload -------------------------------------------------------------------------

void MainTimeline::UpdateHighScores() {
  const rt::XML request = UpdateHighScoresRq(LoginUserID);
  rt::trace(QStringLiteral("HS 1"));
  rt::trace(QStringLiteral("HS 2"));
  sendGameRequest(QStringLiteral("UpdateHighScores"), request);
  rt::trace(QStringLiteral("HS 3"));
}

// One score per player, in the ranking's order.
rt::XML MainTimeline::UpdateHighScoresRq(const QString& userId) {
  auto r = exchange::build(QStringLiteral("UpdateHighScoresRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("UserId"), userId);
  const int n = std::min<int>(NumberOfPlayers, PlayNames.size());
  for (int i = 0; i < n; ++i) {
    rt::trace(QStringLiteral("Player Number ") + QString::number(i + 1));
    r.append(QStringLiteral("PlayerScore"), {{QStringLiteral("PlayerName"), PlayNames[i].value(0).toString()},
                                             {QStringLiteral("Score"), PlayNames[i].value(2).toString()}});
    rt::trace(QStringLiteral("Done"));
  }
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::UpdateHighScoresResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("UpdateHighScoresResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("UpdateHighScoresRs"));
  DisplayResultUpdateHighScores(r.code, r.message);
}

// The game is ended on the server whatever became of the scores.
void MainTimeline::DisplayResultUpdateHighScores(const QString&, const QString& message) {
  rt::trace(message);
  EndGame();
}

// ---- the end of the game ----------------------------------------------------------------------

void MainTimeline::EndGame() {
  const rt::XML request = EndGameRq(LoginUserID, GameID);
  sendGameRequest(QStringLiteral("EndGame"), request);
}

rt::XML MainTimeline::EndGameRq(const QString& userId, const QString& gameId) {
  return gameRequest(QStringLiteral("EndGameRq"), {{QStringLiteral("UserId"), userId}, {QStringLiteral("GameId"), gameId}});
}

void MainTimeline::EndGameResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("EndGameResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("EndGameRs"));
  DisplayResultEndGame(r.code, r.message);
}

// Only a confirmed end clears the game: otherwise the back button still ends it.
void MainTimeline::DisplayResultEndGame(const QString& code, const QString& message) {
  rt::trace(message);
  if (code != QLatin1String("R00")) return;
  GameID = QString();
  Actions = false;
  NumberOfPlayers = 1;
  SelectedCategories.clear();
}

}  // namespace torvex
