// Questions: the request, the question set, the question on screen and its picture.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::GetQuestion(const QString&) { rt::trace(QStringLiteral("Not yet playable: GetQuestion")); }
rt::XML MainTimeline::GetQuestionRq(const QString& questionId) {
  return gameRequest(QStringLiteral("GetQuestionRq"), {{QStringLiteral("QuestionId"), questionId}});
}

void MainTimeline::GetQuestionResponse(const rt::XML&) { rt::trace(QStringLiteral("GetQuestionResponse Function")); }
void MainTimeline::DisplayResultGetQuestion(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&) { rt::trace(QStringLiteral("Not yet playable: DisplayResultGetQuestion")); }
QByteArray MainTimeline::decodeToByteArray(const QString&) {
  return {};
}


}  // namespace torvex
