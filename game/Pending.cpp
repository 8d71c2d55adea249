// Game setup and play arrive in their own change; until then their handlers only log, so the
// shell's screens, buttons and reply dispatcher are complete and safe to use.

#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

namespace {
// Each unfinished handler below traces "Not yet playable: " and its own name, so the log shows
// which one was reached; the events passed in are ignored.
void pending(const char* what) { rt::trace(QStringLiteral("Not yet playable: ") + QLatin1String(what)); }
}  // namespace

// The frame entries take no input and do nothing beyond that trace line.
void MainTimeline::frame6() { pending("frame6"); }
void MainTimeline::frame8() { pending("frame8"); }
void MainTimeline::frame10() { pending("frame10"); }
void MainTimeline::Player1Click(rt::MouseEvent&) { pending("Player1Click"); }
void MainTimeline::Player2Click(rt::MouseEvent&) { pending("Player2Click"); }
void MainTimeline::Player3Click(rt::MouseEvent&) { pending("Player3Click"); }
void MainTimeline::Player4Click(rt::MouseEvent&) { pending("Player4Click"); }
void MainTimeline::QuizBtnClick(rt::MouseEvent&) { pending("QuizBtnClick"); }
void MainTimeline::ActionBtnClick(rt::MouseEvent&) { pending("ActionBtnClick"); }
void MainTimeline::TenQuestionsBtnClick(rt::MouseEvent&) { pending("TenQuestionsBtnClick"); }
void MainTimeline::OneHourBtnClick(rt::MouseEvent&) { pending("OneHourBtnClick"); }
void MainTimeline::ConfigClick(rt::MouseEvent&) { pending("ConfigClick"); }
void MainTimeline::GameInProgress(rt::MouseEvent&) { pending("GameInProgress"); }
void MainTimeline::GetHighScores() { pending("GetHighScores"); }
void MainTimeline::EndGame() { pending("EndGame"); }
// The reply handlers trace a fixed "... Function" line without the pending prefix and never read
// the reply they are given.
void MainTimeline::GameInProgressResponse(const rt::XML&) { rt::trace(QStringLiteral("GameInProgressResponse Function")); }
void MainTimeline::StartNewGameResponse(const rt::XML&) { rt::trace(QStringLiteral("StartNewGameResponse Function")); }
void MainTimeline::LoadPlayersResponse(const rt::XML&) { rt::trace(QStringLiteral("LoadPlayersResponse Function")); }
void MainTimeline::StartGameSessionResponse(const rt::XML&) { rt::trace(QStringLiteral("StartGameSessionResponse Function")); }
void MainTimeline::GetBoardResponse(const rt::XML&) { rt::trace(QStringLiteral("GetBoardResponse Function")); }
void MainTimeline::GetUserAvailablePackResponse(const rt::XML&) {
  rt::trace(QStringLiteral("GetUserAvailablePackResponse Function"));
}
void MainTimeline::EndGameResponse(const rt::XML&) { rt::trace(QStringLiteral("EndGameResponse Function")); }
void MainTimeline::GetQuestionResponse(const rt::XML&) { rt::trace(QStringLiteral("GetQuestionResponse Function")); }
void MainTimeline::UpdateHighScoresResponse(const rt::XML&) {
  rt::trace(QStringLiteral("UpdateHighScoresResponse Function"));
}
// Unlike the others, this handler traces "High Scores!" rather than its own name.
void MainTimeline::GetHighScoresResponse(const rt::XML&) { rt::trace(QStringLiteral("High Scores!")); }

}  // namespace torvex
