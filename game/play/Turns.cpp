// The turn engine: the Go button, the cloud tap, coin moves and the score panel.

#include "app/MainTimeline.h"

#include "display/Stage.h"
#include "utils/Trace.h"

namespace torvex {

// A coin colour's pieces on the board screen; none for a colour no player can have.
MainTimeline::CoinPieces MainTimeline::coinPieces(const QString& colour) {
  if (colour == QLatin1String("Blue")) return {BlueB, BlueM, BlueS};
  if (colour == QLatin1String("Yellow")) return {YellowB, YellowM, YellowS};
  if (colour == QLatin1String("Green")) return {GreenB, GreenM, GreenS};
  if (colour == QLatin1String("Red")) return {RedB, RedM, RedS};
  return {};
}

void MainTimeline::startgame(rt::MouseEvent&) {
  buttonclick();
  CloudClick = false;
  Cloud->visible = true;
  Cloud2->visible = true;
  GoBtn->visible = false;
  GameStart();
  // A rating round leaves option C as its prompt, deaf to taps.
  if (!option3Txt->mouseEnabled) option3Txt->mouseEnabled = true;
}

void MainTimeline::CloudD(rt::MouseEvent&) {
  buttonclick();
  CloudClick = true;
  GameStart();
}

void MainTimeline::CloudD2(rt::MouseEvent&) {
  buttonclick();
  CloudClick = true;
  GameStart();
}

void MainTimeline::GameStart() {
  const bool over = tenques ? QuestionsClicks == NumberOfPlayers * 10 : QuestionsClicks == QuestionId.size();
  // A session with fewer ids than the game's length runs out before the end test says so.
  const bool noQuestionLeft = CloudClick && qOrder >= QuestionId.size();
  if (over || noQuestionLeft) {
    DisplayHighScores();
    return;
  }
  PlPoints();
  rt::trace(QStringLiteral("Points Updated: starting loop"));
  CurrentPlayer = ic;
  rt::trace(QStringLiteral("CloudClick : ") + (CloudClick ? QStringLiteral("true") : QStringLiteral("false")));

  if (!CloudClick) {
    PointCounter = PointCounter + 1 < Points.size() ? PointCounter + 1 : 0;
    Bead(PointCounter, PlayNames.value(ic).value(1).toString());
    return;
  }
  Cloud->visible = false;
  Cloud2->visible = false;
  Cloud->x = -400;
  Cloud2->x = -400;
  CloudTxt->x = -400;
  GetQuestion(QuestionId.at(qOrder));
  ++qOrder;
  rt::trace(QStringLiteral("ic : ") + QString::number(ic) + QStringLiteral(" Number: ") +
            QString::number(NumberOfPlayers));
  ic = ic == NumberOfPlayers - 1 ? 0 : ic + 1;
}

void MainTimeline::Bead(int point, const QString& colour) {
  const CoinPieces pieces = coinPieces(colour);
  if (!pieces.coin) return;
  rt::DisplayObject& coin = *pieces.coin;
  QString message;
  if (point >= 0 && point < shuffledPoints.size()) {
    const Row& at = shuffledPoints[point];
    coin.x = at.value(0).toDouble();
    coin.y = at.value(1).toDouble();
    message = at.value(2).toString();
  }
  // Without a board the coin stays and its cloud shows beside it, empty, so the turn goes on. A
  // coin not yet on the board counts as standing mid-stage, where its cloud can be tapped.
  QPointF place(coin.x, coin.y);
  if (coin.parked() && stage()) place = QPointF(stage()->stageWidth() / 2.0, stage()->stageHeight() / 2.0);

  if (place.x() >= 650) {
    Cloud2->x = place.x() - 150;
    Cloud2->y = place.y() - 100;
    CloudTxt->text = message;
    CloudTxt->x = Cloud2->x - 95;
    CloudTxt->y = Cloud2->y - 60;
  } else {
    Cloud->x = place.x() + 100;
    Cloud->y = place.y() - 100;
    CloudTxt->text = message;
    CloudTxt->x = Cloud->x - 45;
    CloudTxt->y = Cloud->y - 25;
  }
}

void MainTimeline::PlPoints() {
  for (int i = 0; i < NumberOfPlayers && i < playpoints.size(); ++i) {
    const Row player = PlayNames.value(i);
    const CoinPieces pieces = coinPieces(player.value(1).toString());
    if (!pieces.coin) continue;
    const QList<double>& line = playpoints[i];
    pieces.marker->x = line.value(0);
    pieces.marker->y = line.value(1);
    pieces.label->x = line.value(2);
    pieces.label->y = line.value(3) - 7;
    pieces.label->text = player.value(2).toString();
  }
}

void MainTimeline::StartUp() {
  qOrder = 0;
  PlPoints();
}

}  // namespace torvex
