// Answers: judging a tap on an option, points, feedback, and the end of the question.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::option1(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: option1")); }
void MainTimeline::option2(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: option2")); }
void MainTimeline::option3(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: option3")); }
void MainTimeline::RandomCorrect() { rt::trace(QStringLiteral("Not yet playable: RandomCorrect")); }
void MainTimeline::RandomIncorrect() { rt::trace(QStringLiteral("Not yet playable: RandomIncorrect")); }
void MainTimeline::ClearAliens() { rt::trace(QStringLiteral("Not yet playable: ClearAliens")); }
void MainTimeline::delayedFunctionCall(int, const rt::Listener&) { rt::trace(QStringLiteral("Not yet playable: delayedFunctionCall")); }
void MainTimeline::EndQuestion() { rt::trace(QStringLiteral("Not yet playable: EndQuestion")); }

}  // namespace torvex
