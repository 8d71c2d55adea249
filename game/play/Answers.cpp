// Answers: judging a tap on an option, points, feedback, and the end of the question.

#include "PanelColours.h"
#include "Scores.h"

#include "app/MainTimeline.h"

#include "display/Loader.h"
#include "utils/Random.h"
#include "utils/Timer.h"
#include "utils/Trace.h"

#include <cmath>

namespace torvex {

using namespace colours;

namespace {

const QString kTrue = QStringLiteral("true");

// A text drawn from the first `count` entries: ceil(r * count), with a draw of 0 taken as 1.
QString drawn(const QStringList& texts, int count) {
  // With rt::random() at 0.3 and count 4, ceil(1.2) is 2, so texts[1] is picked. A draw of exactly
  // 0 would give index -1 without the next line, and value() yields an empty string for any index
  // out of range.
  int n = int(std::ceil(rt::random() * count));
  if (n == 0) n = 1;
  return texts.value(n - 1);
}

}  // namespace

void MainTimeline::option1(rt::MouseEvent&) {
  // Option A alone traces the Actions flag first, and option C traces the game state.
  rt::trace(QStringLiteral("Actions : ") + (Actions ? QStringLiteral("true") : QStringLiteral("false")));
  answer(0);
}

void MainTimeline::option2(rt::MouseEvent&) { answer(1); }

void MainTimeline::option3(rt::MouseEvent&) {
  rt::trace(GameState);
  answer(2);
}

// Any k other than 0 or 1 gives option C's field; the reference lets callers restyle the field in
// place.
std::shared_ptr<rt::TextField>& MainTimeline::optionTxt(int k) {
  return k == 0 ? option1Txt : k == 1 ? option2Txt : option3Txt;
}

// An empty GameState marks a question's first answer. A right answer scores and moves to Bonus or
// BonusQuestion; a wrong one moves to RedemptionAction or Redemption, with the Action forms chosen
// when Actions is set. In every state the blocker goes up and EndQuestion runs three seconds
// later.
void MainTimeline::answer(int k) {
  ClearAliens();
  // Only the exact text "true" marks the right option.
  const auto isRight = [&](int row, int column) { return Questions.value(row).value(column) == kTrue; };

  if (GameState.isEmpty()) {
    ++QuestionsClicks;
    if (k == 1) rt::trace(QStringLiteral("Option2"));
    rt::trace(QStringLiteral("Question Clicks : ") + QString::number(QuestionsClicks));
    // Row k of Questions is option k. Column 0 judges the first answer, 2 the redemption and 4 the
    // bonus; a missing row or column reads as empty and so is never right.
    if (isRight(k, 0)) {
      praise(k);
      addToScore(QuestionPoints);
      GameState = Actions ? QStringLiteral("Bonus") : QStringLiteral("BonusQuestion");
    } else {
      consolation(0);
      GameState = Actions ? QStringLiteral("RedemptionAction") : QStringLiteral("Redemption");
    }
  } else if (GameState == QLatin1String("BonusQuestion") || GameState == QLatin1String("Redemption")) {
    // A second answer judges column 4 in BonusQuestion and column 2 in Redemption. The state is
    // cleared first, so the next tap is judged as a new question's first answer.
    const int column = GameState == QLatin1String("BonusQuestion") ? 4 : 2;
    GameState = QString();
    if (isRight(k, column)) {
      praise(k);
      addToScore(QuestionPoints);
    } else {
      consolation(column);
    }
  } else if (GameState == QLatin1String("Bonus") || GameState == QLatin1String("RedemptionAction")) {
    // The Action states are cleared without judging the tap or awarding points.
    GameState = QString();
  }

  BlockerImg->visible = true;
  delayedFunctionCall(3000, rt::Listener([this](rt::Event&) { EndQuestion(); }, this, QByteArrayLiteral("EndQuestion")));
}

void MainTimeline::praise(int k) {
  optionTxt(k)->setTextColor(kRight);
  questionTxt->text = drawn(CorrectReply, 4);
  questionTxt->setTextColor(kRight);
  RandomCorrect();
  right();
}

void MainTimeline::consolation(int column) {
  // The first option flagged right turns green; the search ends after option C, so a set with
  // no flag turns none green.
  for (int p = 0; p < 3; ++p) {
    if (Questions.value(p).value(column) == kTrue) {
      optionTxt(p)->setTextColor(kRight);
      break;
    }
    // Only column 0 traces the flag of each option checked before the right one.
    if (column == 0) rt::trace(Questions.value(p).value(column));
  }
  // Six is the number of incorrect texts and four the number of correct ones, so drawn can pick
  // any of them.
  questionTxt->text = drawn(IncorrectReply, 6);
  questionTxt->setTextColor(kConsolation);
  RandomIncorrect();
  wrong();
}

void MainTimeline::addToScore(const QVariant& points) {
  // A CurrentPlayer outside PlayNames gets nothing, and a short row is padded so the score at
  // index 2 exists.
  if (CurrentPlayer < 0 || CurrentPlayer >= PlayNames.size()) return;
  Row& row = PlayNames[CurrentPlayer];
  while (row.size() < 3) row.append(QVariant());
  row[2] = scores::add(row[2], points);
}

void MainTimeline::RandomCorrect() {
  const std::shared_ptr<rt::MovieClip>* happy[] = {&AlienSparkles, &AlienHappy, &AlienSuperHappy,
                                                   &AlienJumping, &AlienWand, &AlienJumping2};
  // qBound keeps the index inside the six clips even if the draw reached 1.
  const int m = qBound(0, int(rt::random() * 6), 5);
  (*happy[m])->visible = true;
}

void MainTimeline::RandomIncorrect() {
  const int m = qBound(0, int(rt::random() * 2), 1);
  (m == 0 ? General : Incorrect1)->visible = true;
}

void MainTimeline::ClearAliens() {
  for (auto* alien : {&AlienHappy, &AlienSuperHappy, &Alien1, &General, &AlienTsk, &AlienJumping, &AlienWand,
                      &AlienJumping2, &Incorrect1, &AlienSparkles})
    (*alien)->visible = false;
}

void MainTimeline::delayedFunctionCall(int delayMs, const rt::Listener& callback) {
  // Kept, so that the end of a game and leaving the board can stop it; finished ones go here.
  delayedCalls_.removeIf([](const std::shared_ptr<rt::Timer>& t) { return !t->running(); });
  auto timer = std::make_shared<rt::Timer>(delayMs, 1);
  timer->addEventListener(rt::TimerEvent::TIMER, callback);
  delayedCalls_.push_back(timer);
  timer->start();
}

void MainTimeline::cancelPendingEndQuestion() {
  // Every kept delayed call is stopped, not only the ones for EndQuestion.
  for (const auto& timer : delayedCalls_) timer->stop();
  delayedCalls_.clear();
}

void MainTimeline::EndQuestion() {
  QuestionBackgroundImg->visible = false;
  loadQuestionImg->visible = false;
  GoBtn->visible = true;
  AnswerH->visible = false;
  BlockerImg->visible = false;
  ClearAliens();
  questionTxt->setTextColor(kQuestion);
  for (int k = 0; k < 3; ++k) optionTxt(k)->setTextColor(kOption);
  questionTxt->text = QString();
  for (int k = 0; k < 3; ++k) optionTxt(k)->text = QString();
  PlayerTurnTxt->text = QString();
  questionTxt->x = -400;
  for (int k = 0; k < 3; ++k) optionTxt(k)->x = -400;
  PlPoints();
  // loaderImg is checked because it may not have been made yet.
  if (loaderImg) loaderImg->x = -400;
  children = false;
  Checker();
}

}  // namespace torvex
