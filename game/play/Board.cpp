// The board screen: its set-up on every entry, the board request and reply, and the shuffle.

#include "Shuffle.h"

#include "app/Exchange.h"
#include "app/MainTimeline.h"

#include "display/Loader.h"
#include "net/URLLoader.h"
#include "utils/Random.h"
#include "utils/Trace.h"

namespace torvex {

using rt::listen;
using rt::MouseEvent;

namespace {

// Sixty-four alphabet characters, then '=' at index 64 as the pad that base64::decode expects.
const QString kBase64Chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");

const QStringList kCorrectReply = {
    QStringLiteral("That\u2019s fantastic! You have a bright future!"),
    QStringLiteral("You're Brilliant!"),
    QStringLiteral("Excellent! I see a great path ahead of you."),
    QStringLiteral("That\u2019s Amazing!"),
};

const QStringList kIncorrectReply = {
    QStringLiteral("Oops! I\u2019ll have to learn that another day."),
    QStringLiteral("Here\u2019s a chance to redeem some points!"),
    QStringLiteral("Don\u2019t worry! You\u2019re sure to get it right the next time!"),
    QStringLiteral("Better luck next time!"),
    QStringLiteral("We\u2019ll have to read about it."),
    QStringLiteral("Why not teach me something simpler?"),
};

// Score panel, one line per player slot: marker x, marker y, score x, score y.
const QList<QList<double>> kPlayPoints = {
    {350, 540, 375, 535},
    {350, 560, 375, 555},
    {350, 580, 375, 575},
    {350, 600, 375, 595},
};

// Writes the texts at their indexes; entries beyond them stay.
void writeAt(QStringList& list, const QStringList& texts) {
  while (list.size() < texts.size()) list.append(QString());
  // A list already holding six entries keeps its last two when four are written.
  for (int i = 0; i < texts.size(); ++i) list[i] = texts[i];
}

}  // namespace

// Each entry to the board screen resets the state for a new game. GameState, the redemption texts
// and the bonus texts are cleared, with their points set to the string "0". A fresh loaderImg is
// made, every rating button and question field is moved to x -400, and then the board is
// requested.
void MainTimeline::frame6() {
  loaderImg = std::make_shared<rt::Loader>();
  GameState = QString();
  RedemptionQuestion = QString();
  RedemptionPoints = QStringLiteral("0");
  RedemptionAction = QString();
  RedemptionActionPoints = QStringLiteral("0");
  BonusQuestion = QString();
  BonusQuestionPoints = QStringLiteral("0");
  BonusAction = QString();
  BonusPoints = QStringLiteral("0");
  children = false;
  CloudClick = false;
  qOrder = 0;
  BASE64_CHARS = kBase64Chars;
  PointCounter = 0;
  shuffledPoints = {};

  for (auto* text : {&questionTxt, &option1Txt, &option2Txt, &option3Txt}) (*text)->x = -400;
  for (auto* button : {&n1, &n2, &n3, &n4, &n5, &n6, &n7, &n8, &n9, &n10}) (*button)->x = -400;

  // Every player slot starts at "0", whether it holds a player or not.
  while (PlayNames.size() < 4) PlayNames.append(Row{});
  // All four slots are padded to three entries so that index 2, the score, can be written.
  for (int i = 0; i < 4; ++i) {
    Row& row = PlayNames[i];
    while (row.size() < 3) row.append(QVariant());
    row[2] = QStringLiteral("0");
  }
  QuestionPoints = QStringLiteral("0");
  ic = 0;
  QuestionsClicks = 0;
  InsertPackBtn->visible = true;

  writeAt(CorrectReply, kCorrectReply);
  writeAt(IncorrectReply, kIncorrectReply);
  playpoints = kPlayPoints;
  rt::trace(QStringLiteral("scores mapped out"));

  // A continuation left over from an earlier visit is dropped before the new board request.
  afterBoard_ = nullptr;
  GetBoard();

  // Adding a listener that is already there does nothing, so entering again adds none.
  Cloud->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::CloudD));
  Cloud2->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::CloudD2));
  InsertPackBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::InsertPackClose));
  option1Txt->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::option1));
  option2Txt->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::option2));
  option3Txt->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::option3));
  GoBtn->addEventListener(MouseEvent::CLICK, listen(this, &MainTimeline::startgame));
  MenuBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::MenuBt));
  CancelBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::Cancell));
  PauseGameBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::Pause));
  StopGameBtn->addEventListener(MouseEvent::MOUSE_UP, listen(this, &MainTimeline::StopGameBt));
  // Each rating button n1 to n10 is paired with its handler tn1 to tn10, so one loop adds all the
  // listeners.
  const std::pair<std::shared_ptr<rt::SimpleButton>*, void (MainTimeline::*)(MouseEvent&)> ratings[] = {
      {&n1, &MainTimeline::tn1}, {&n2, &MainTimeline::tn2}, {&n3, &MainTimeline::tn3}, {&n4, &MainTimeline::tn4},
      {&n5, &MainTimeline::tn5}, {&n6, &MainTimeline::tn6}, {&n7, &MainTimeline::tn7}, {&n8, &MainTimeline::tn8},
      {&n9, &MainTimeline::tn9}, {&n10, &MainTimeline::tn10}};
  for (const auto& [button, handler] : ratings) (*button)->addEventListener(MouseEvent::MOUSE_UP, listen(this, handler));
}

// ---- the board ------------------------------------------------------------------------------

void MainTimeline::GetBoard() {
  const rt::XML request = GetBoardRq();
  rt::trace([&] { return QStringLiteral(" User RQ: ") + exchange::forLog(request); });
  sendGameRequest(QStringLiteral("GetBoard"), request);
  // A request that could not start gets no reply: nothing may wait for it.
  boardPending_ = loader->busy();
}

rt::XML MainTimeline::GetBoardRq() { return gameRequest(QStringLiteral("GetBoardRq"), {}); }

void MainTimeline::GetBoardResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("GetBoardResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("GetBoardRs"));
  // Points is emptied before the reply code is checked, so a failed board leaves no points.
  Points = {};
  PointCount = 0;
  // Board elements are read by index until the first missing one, so Points and PointCount always
  // agree.
  for (int i = 0;; ++i) {
    const rt::XML board = r.element.child(r.service, QStringLiteral("Board"), i);
    if (board.isNull()) break;
    const QString x = board.child(r.service, QStringLiteral("X")).text();
    const QString y = board.child(r.service, QStringLiteral("Y")).text();
    const QString message = board.child(r.service, QStringLiteral("Message")).text();
    rt::trace(x);
    rt::trace(y);
    rt::trace(message);
    // Each Row holds x, y and message in that order, and randomize keeps just these three.
    Points.append(Row{x, y, message});
    ++PointCount;
  }
  rt::trace(QStringLiteral("GetBoard Response: ") + r.code);
  DisplayResultGetBoard(r.code);
}

void MainTimeline::DisplayResultGetBoard(const QString& code) {
  // Only R00 shuffles the points and resets PointCounter; any other code leaves them in reply
  // order and only traces.
  if (code == QLatin1String("R00")) {
    rt::trace(QStringLiteral("ENTER RANDOMIZE"));
    randomize();
    rt::trace(QStringLiteral("EXIT RANDOMIZE"));
    PointCounter = 0;
    rt::trace(QStringLiteral("Points on map generated"));
    return;
  }
  rt::trace(QStringLiteral("UNABLE TO ENTER RANDOMIZE FUNCTION"));
  rt::trace(QStringLiteral("'Get Board' is not successful."));
}

void MainTimeline::randomize() {
  rt::trace(QStringLiteral("Enter RANDOMISE"));
  const int n = int(Points.size());
  // Point j goes to slot positions[j]. With three points and positions {2, 0, 1}, the first point
  // lands in slot 2, the second in slot 0 and the third in slot 1.
  const QList<int> positions = board::shufflePositions(n, rt::random);
  // Rows(n) makes n empty rows, which the loop below fills.
  shuffledPoints = Rows(n);
  for (int j = 0; j < n; ++j) {
    const Row& point = Points[j];
    shuffledPoints[positions[j]] = Row{point.value(0), point.value(1), point.value(2)};
  }
  // The shuffled rows are then written back over Points, and each row is padded to three entries
  // first.
  for (int m = 0; m < shuffledPoints.size(); ++m) {
    const Row& point = shuffledPoints[m];
    Row& row = Points[m];
    while (row.size() < 3) row.append(QVariant());
    for (int c = 0; c < 3; ++c) row[c] = point[c];
    rt::trace(point[0].toString() + QStringLiteral(" ,") + point[1].toString());
    rt::trace(QStringLiteral("Can I see this?"));
  }
}

// ---- the board and the session share the loader ---------------------------------------------

void MainTimeline::afterBoard(std::function<void()> next) {
  // With no board reply awaited, next runs at once; otherwise it is stored until boardSettled,
  // replacing any earlier one.
  if (!boardPending_) {
    next();
    return;
  }
  afterBoard_ = std::move(next);
}

void MainTimeline::boardSettled() {
  boardPending_ = false;
  // std::exchange empties afterBoard_ before the call, so a next that calls afterBoard again runs
  // at once instead of being overwritten.
  if (auto next = std::exchange(afterBoard_, nullptr)) next();
}

}  // namespace torvex
