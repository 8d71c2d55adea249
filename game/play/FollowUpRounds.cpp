// The follow-up round of a turn: a bonus or redemption question, or an action to rate.

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "utils/Trace.h"

namespace torvex {

// Not built yet: each of these only says so in the debug log.
void MainTimeline::Checker() { rt::trace(QStringLiteral("Not yet playable: Checker")); }
void MainTimeline::BonusQuesti() { rt::trace(QStringLiteral("Not yet playable: BonusQuesti")); }
void MainTimeline::RedemptionFunction() { rt::trace(QStringLiteral("Not yet playable: RedemptionFunction")); }
void MainTimeline::BonusF() { rt::trace(QStringLiteral("Not yet playable: BonusF")); }
void MainTimeline::RedeemAct() { rt::trace(QStringLiteral("Not yet playable: RedeemAct")); }
void MainTimeline::tn1(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn1")); }
void MainTimeline::tn2(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn2")); }
void MainTimeline::tn3(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn3")); }
void MainTimeline::tn4(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn4")); }
void MainTimeline::tn5(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn5")); }
void MainTimeline::tn6(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn6")); }
void MainTimeline::tn7(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn7")); }
void MainTimeline::tn8(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn8")); }
void MainTimeline::tn9(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn9")); }
void MainTimeline::tn10(rt::MouseEvent&) { rt::trace(QStringLiteral("Not yet playable: tn10")); }

}  // namespace torvex
