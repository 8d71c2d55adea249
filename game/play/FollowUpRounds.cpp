// The follow-up round of a turn: a bonus or redemption question, or an action to rate.

#include "PanelColours.h"
#include "Scores.h"

#include "app/MainTimeline.h"

#include "display/Loader.h"
#include "utils/Trace.h"

namespace torvex {

using namespace colours;

void MainTimeline::Checker() {
  // Dispatches on GameState. An empty or unrecognised state does nothing. "Bonus" and
  // "RedemptionAction" open the rating rounds, while "BonusQuestion" and "Redemption" open the
  // three-option follow-up questions.
  if (GameState == QLatin1String("Bonus")) BonusF();
  else if (GameState == QLatin1String("Redemption")) RedemptionFunction();
  else if (GameState == QLatin1String("BonusQuestion")) BonusQuesti();
  else if (GameState == QLatin1String("RedemptionAction")) RedeemAct();
}

// ---- follow-up questions ----------------------------------------------------------------------

void MainTimeline::BonusQuesti() {
  // Column 5 of each Questions row is the bonus question's answer, and the bonus picture traces
  // its step marks.
  followUpQuestion(QStringLiteral("Bonus"), BonusQuestion, BonusQuestionPoints.toString(), 5, ImageTextBonusQuestion,
                   true, AlienHappy);
}

void MainTimeline::RedemptionFunction() {
  // Column 3 of each Questions row is the redemption question's answer. The redemption picture
  // traces no marks.
  followUpQuestion(QStringLiteral("Redemption"), RedemptionQuestion, RedemptionPoints, 3, ImageTextRedemption, false,
                   AlienTsk);
}

void MainTimeline::followUpQuestion(const QString& round, const QString& question, const QString& points,
                                    int answerColumn, const QString& picture, bool bonusSteps,
                                    const std::shared_ptr<rt::MovieClip>& alien) {
  // Replaces the main question's points, so the follow-up question's points are the ones in
  // QuestionPoints from here on.
  QuestionPoints = points;
  PlayerTurnTxt->text = turnLine(QStringLiteral(" ") + round);
  questionTxt->text = question;
  const QString letters[] = {QStringLiteral(" A  "), QStringLiteral(" B  "), QStringLiteral(" C  ")};
  // Each Questions row is [main flag, main answer, redemption flag, redemption answer, bonus flag,
  // bonus answer]. For example, answerColumn 3 on row 0 gives " A  " plus the redemption's first
  // answer. A missing row or column gives just the letter.
  for (int k = 0; k < 3; ++k) optionTxt(k)->text = letters[k] + Questions.value(k).value(answerColumn);
  questionTxt->x = 150;
  for (int k = 0; k < 3; ++k) optionTxt(k)->x = 150;
  AnswerH->visible = true;
  QuestionBackgroundImg->visible = true;
  loadQuestionImg->visible = true;
  // Go stays hidden until the round is settled. rate shows it again after a rating.
  GoBtn->visible = false;
  showFollowUpPicture(picture, bonusSteps);
  // The alien passed in is AlienHappy for the bonus round and AlienTsk for the redemption round.
  alien->visible = true;
}

// ---- actions to rate --------------------------------------------------------------------------

void MainTimeline::BonusF() { actionRound(QStringLiteral("Bonus"), BonusAction, ImageTextBonusQuestion, AlienHappy); }

void MainTimeline::RedeemAct() {
  // Same layout as the bonus action, with the redemption text, picture and alien.
  actionRound(QStringLiteral("Redemption"), RedemptionAction, ImageTextRedemption, AlienTsk);
}

void MainTimeline::actionRound(const QString& round, const QString& action, const QString& picture,
                               const std::shared_ptr<rt::MovieClip>& alien) {
  PlayerTurnTxt->text = turnLine(QStringLiteral(" ") + round);
  questionTxt->x = 150;
  questionTxt->text = action;
  // Option C becomes the prompt, which is no answer.
  option3Txt->x = 230;
  option3Txt->text = QStringLiteral("Rate the response above.");
  // Stays deaf to taps after the round. startgame turns it back on.
  option3Txt->mouseEnabled = false;
  option3Txt->setTextColor(kQuestion);
  Blocker2Img->visible = true;
  Blocker2Img->x = 230;
  // The five x positions of the rating buttons. n1 to n5 and n6 to n10 share them in turn (n1 and
  // n6 at 236, n5 and n10 at 472), and their y is left as it is.
  const double xs[] = {236, 288, 350, 410, 472};
  const std::shared_ptr<rt::SimpleButton>* buttons[] = {&n1, &n2, &n3, &n4, &n5, &n6, &n7, &n8, &n9, &n10};
  for (int i = 0; i < 10; ++i) (*buttons[i])->x = xs[i % 5];
  QuestionBackgroundImg->visible = true;
  loadQuestionImg->visible = true;
  GoBtn->visible = false;
  showFollowUpPicture(picture, false);
  alien->visible = true;
}

// ---- the picture --------------------------------------------------------------------------------

void MainTimeline::showFollowUpPicture(const QString& base64, bool bonusSteps) {
  // Traces the whole encoded picture text before showing it.
  rt::trace(base64);
  // Traced at showPicture's five steps. The last step repeats "b3".
  static const QStringList bonusMarks = {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"),
                                         QStringLiteral("b4"), QStringLiteral("b3")};
  showPicture(base64, bonusSteps ? bonusMarks : QStringList());
}

void MainTimeline::takePictureOff() {
  // Detaches the picture only if it is attached, so calling this again, or before any picture is
  // shown, does nothing.
  if (loaderImg && loaderImg->parent()) loaderImg->parent()->removeChild(loaderImg);
  // Pairs with showPicture, which sets the flag when it attaches the picture.
  children = false;
}

// ---- ratings ------------------------------------------------------------------------------------

void MainTimeline::tn1(rt::MouseEvent&) { rate(1); }
// Buttons n1 to n10 give ratings 1 to 10, each of which becomes the points added.
void MainTimeline::tn2(rt::MouseEvent&) { rate(2); }
void MainTimeline::tn3(rt::MouseEvent&) { rate(3); }
void MainTimeline::tn4(rt::MouseEvent&) { rate(4); }
void MainTimeline::tn5(rt::MouseEvent&) { rate(5); }
void MainTimeline::tn6(rt::MouseEvent&) { rate(6); }
void MainTimeline::tn7(rt::MouseEvent&) { rate(7); }
void MainTimeline::tn8(rt::MouseEvent&) { rate(8); }
void MainTimeline::tn9(rt::MouseEvent&) { rate(9); }
void MainTimeline::tn10(rt::MouseEvent&) { rate(10); }

// The rating is the points: the question set's points for the action play no part.
void MainTimeline::rate(int points) {
  buttonclick();
  // Only the two rating rounds score a tap. In any other state the tap only plays the click and
  // clears GameState.
  if (GameState == QLatin1String("RedemptionAction") || GameState == QLatin1String("Bonus")) {
    ClearAliens();
    // The tapped rating is added directly. For example, n7 adds 7 to the current player's score.
    addToScore(points);
    // Redraws the score panel with the new total.
    PlPoints();
    takePictureOff();
    QuestionBackgroundImg->visible = false;
    loadQuestionImg->visible = false;
    GoBtn->visible = true;
    questionTxt->text = QString();
    // Moves the text to -400, off the stage, where the other cleared controls are also parked.
    questionTxt->x = -400;
    PlayerTurnTxt->text = QString();
    clearRatingControls();
  }
  // Cleared in every case, so a second tap on a rating button does nothing until Checker runs
  // again with a new state.
  GameState = QString();
}

void MainTimeline::clearRatingControls() {
  // Undoes actionRound's layout by parking all ten buttons off stage and returning option C to its
  // option colour.
  for (auto* button : {&n1, &n2, &n3, &n4, &n5, &n6, &n7, &n8, &n9, &n10}) (*button)->x = -400;
  option3Txt->text = QString();
  option3Txt->setTextColor(kOption);
  option3Txt->x = -400;
  Blocker2Img->visible = false;
  Blocker2Img->x = -400;
}

}  // namespace torvex
