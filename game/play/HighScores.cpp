// The high-score screen: the table of the best scores.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::frame10() { rt::trace(QStringLiteral("Not yet playable: frame10")); }
void MainTimeline::GetHighScores() { rt::trace(QStringLiteral("Not yet playable: GetHighScores")); }
rt::XML MainTimeline::GetHighScoresRq(const QString& userId) {
  return gameRequest(QStringLiteral("GetHighScoresRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GetHighScoresResponse(const rt::XML&) { rt::trace(QStringLiteral("High Scores!")); }
void MainTimeline::DisplayResultGetHighScores(const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultGetHighScores")); }

}  // namespace torvex
